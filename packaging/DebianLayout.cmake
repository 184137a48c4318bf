# SPDX-License-Identifier: MIT
# Run by CPack on the staged package before it is packed (CPACK_PRE_BUILD_SCRIPTS):
# the programs go from usr/bin to usr/games, where Debian keeps the programs of
# its games section, and they and the chart module are stripped as dh_strip
# strips them.
set(staged ${CPACK_TEMPORARY_DIRECTORY}/usr)
file(GLOB programs ${staged}/bin/*)
if(NOT programs)
  message(FATAL_ERROR "no programs staged in ${staged}/bin")
endif()
file(MAKE_DIRECTORY ${staged}/games)
foreach(program IN LISTS programs)
  get_filename_component(name ${program} NAME)
  file(RENAME ${program} ${staged}/games/${name})
  execute_process(COMMAND ${CPACK_TARVENOL_STRIP} --remove-section=.comment --remove-section=.note
                          ${staged}/games/${name}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${name}")
  endif()
endforeach()
file(REMOVE_RECURSE ${staged}/bin)
file(GLOB modules ${staged}/lib/games/q3a-tarvenol/*.so)
foreach(module IN LISTS modules)
  execute_process(COMMAND ${CPACK_TARVENOL_STRIP} --strip-unneeded --remove-section=.comment
                          --remove-section=.note ${module}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot strip ${module}")
  endif()
endforeach()

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a staging folder with DESTDIR and checks what a
# desktop needs from it, the programs' command lines without a display, the
# manual pages, the licence and the changelog; then packs the build with CPack,
# reads the Debian package's control data and contents with dpkg-deb and,
# where lintian is installed, has it review the package.
#   install_and_package.sh BUILD_DIR VERSION SOURCE_DIR
set -euo pipefail
build=$1
version=$2
source=$3
id=io.github.tarvenol.q3atarvenol
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every file installed, relative to the prefix: the two programs, the desktop files, the manual pages, the licence and the changelog,
# and nothing else (no catalogue, no pictures). The package has the programs
# in games/.
expected="bin/q3a-tarvenol
bin/q3a-tarvenol-import
share/applications/$id.desktop
share/doc/q3a-tarvenol/changelog.gz
share/doc/q3a-tarvenol/copyright
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
share/man/man6/q3a-tarvenol-import.6.gz
share/man/man6/q3a-tarvenol.6.gz
share/metainfo/$id.metainfo.xml"

# PNG width and height from the IHDR chunk, as "WxH".
png_size() {
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216 + $2*65536 + $3*256 + $4}')
  echo "${w}x${h}"
}

echo "== Install into a staging folder"
prefix=/opt/q3a-tarvenol
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >/dev/null
root="$work/stage$prefix"
installed=$(cd "$work/stage" && find . ! -type d | sed "s|^\.$prefix/||" | LC_ALL=C sort)
[ "$installed" = "$(LC_ALL=C sort <<<"$expected")" ] ||
  fail "installed files differ from the expected ones:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$installed") || true)"

for program in q3a-tarvenol q3a-tarvenol-import; do
  [ -x "$root/bin/$program" ] && [ "$(head -c4 "$root/bin/$program" | od -An -c | tr -d ' ')" = \
    '177ELF' ] || fail "bin/$program is not an executable program"
done

desktop="$root/share/applications/$id.desktop"
exec_program=""
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate refuses $id.desktop"
  grep -qx 'Name=Q3A Tarvenol' "$desktop" || fail "the desktop entry is not named Q3A Tarvenol"
  exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -n "$exec_program" ] && [ -x "$root/bin/$exec_program" ] ||
    fail "the desktop entry starts '$exec_program', which is not an installed program"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry's icon is not $id"
fi

metainfo="$root/share/metainfo/$id.metainfo.xml"
if [ -f "$metainfo" ]; then
  # Not one remark, pedantic ones included.
  validation=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1) &&
    ! grep -Eq '^[EWIP]: ' <<<"$validation" ||
    fail "appstreamcli validate --pedantic: $validation"
  summary=$(sed -n 's|.*<summary>\(.*\)</summary>.*|\1|p' "$metainfo")
  [ "${#summary}" -le 35 ] || fail "the metainfo's summary is ${#summary} characters: $summary"
  grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $id.desktop"
fi

icons="$root/share/icons/hicolor"
for size in 48 256; do
  png="$icons/${size}x${size}/apps/$id.png"
  [ -f "$png" ] && [ "$(png_size "$png")" = "${size}x${size}" ] ||
    fail "no ${size}x${size} PNG icon in hicolor/${size}x${size}"
done
svg="$icons/scalable/apps/$id.svg"
[ -f "$svg" ] && grep -q '<svg' "$svg" || fail "no scalable icon in hicolor/scalable"

echo "== The programs' command lines, with no display"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb)
for program in q3a-tarvenol q3a-tarvenol-import; do
  # option, exit status, the start of standard output (of standard error for 2)
  while IFS='|' read -r option status text; do
    got=0
    "${nodisplay[@]}" "$root/bin/$program" "$option" >"$work/out" 2>"$work/err" || got=$?
    stream=$work/out
    [ "$status" -eq 2 ] && stream=$work/err
    [ "$got" -eq "$status" ] && grep -Eq "^$text" "$stream" ||
      fail "$program $option: status $got, output: $(cat "$work/out" "$work/err")"
  done <<CASES
--help|0|Usage: $program
-h|0|Usage: $program
--version|0|$program $version\$
--bogus-option|2|$program: .*bogus-option
CASES
  grep -q "^Usage: $program" "$work/err" || fail "$program --bogus-option prints no usage"
done

echo "== Manual pages"
for program in q3a-tarvenol q3a-tarvenol-import; do
  page="$root/share/man/man6/$program.6.gz"
  [ -f "$page" ] || continue
  lexgrog "$page" | grep -q "\"$program - " || fail "lexgrog finds no NAME line in $program.6"
  for section in OPTIONS FILES 'EXIT STATUS' EXAMPLES; do
    zgrep -Eq "^\.SH \"?$section\"?\$" "$page" || fail "$program.6 has no $section section"
  done
  zgrep -q KORVENTA.INI "$page" || fail "$program.6 does not name KORVENTA.INI"
  zgrep -q "\"Q3A Tarvenol $version\"" "$page" || fail "$program.6 is not of version $version"
  if command -v mandoc >/dev/null; then
    zcat "$page" | mandoc -Tlint -W all >"$work/lint" 2>&1 ||
      fail "mandoc -Tlint on $program.6: $(cat "$work/lint")"
  fi
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$work/lint" >/dev/null
  [ ! -s "$work/lint" ] || fail "man --warnings on $program.6: $(cat "$work/lint")"
done

echo "== Licence, copyright and changelog"
doc="$root/share/doc/q3a-tarvenol"
grep -q '^MIT License$' "$source/LICENSE" || fail "LICENSE is not the MIT licence"
"$source/scripts/spdx.sh" --check || fail "source files without their licence line"
grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo's licence is not MIT"
head -n1 "$doc/copyright" |
  grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in Debian's machine-readable format"
grep -q '^License: public-domain or Expat$' "$doc/copyright" && grep -q stb_image "$doc/copyright" ||
  fail "the copyright file does not give stb_image's licence"
# The changelog's versions and dates are the metainfo's releases, newest
# first, and its newest version is the build's.
cmp -s <(zcat "$doc/changelog.gz") "$source/CHANGELOG" || fail "changelog.gz is not CHANGELOG"
newest=$(dpkg-parsechangelog -l "$source/CHANGELOG" -S Version)
[ "$newest" = "$version" ] || fail "CHANGELOG's newest version is $newest, not $version"
from_changelog=$(dpkg-parsechangelog -l "$source/CHANGELOG" --all --format rfc822 |
  sed -n 's/^Version: //p; s/^Date: //p' | paste - - |
  while IFS=$'\t' read -r v d; do echo "$v $(date -u -d "$d" +%F)"; done)
from_metainfo=$(sed -n 's|.*<release version="\([^"]*\)" date="\([^"]*\)".*|\1 \2|p' "$metainfo")
[ -n "$from_changelog" ] && [ "$from_changelog" = "$from_metainfo" ] ||
  fail "CHANGELOG and the metainfo's releases differ:
$(diff <(echo "$from_changelog") <(echo "$from_metainfo") || true)"

echo "== Debian package"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb=$(ls "$work"/package/*.deb)
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "q3a-tarvenol_${version}_$arch.deb" ] ||
  fail "the package file is $(basename "$deb")"
dpkg-deb -I "$deb" control
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = q3a-tarvenol ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture), not $arch"
[ "$(field Section)" = games ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends=$(field Depends)
for library in 'libqt6widgets6' 'libqt6core6' 'libjpeg[0-9a-z-]*' 'libzip[0-9]+' \
               'libqt6sql6' 'libqt6sql6-sqlite'; do
  grep -Eq "(^|, )$library( \(|,|$)" <<<"$depends" || fail "Depends names no $library: $depends"
done
# The program draws its chart itself: no chart or OpenGL library is needed.
! grep -Eq "libqt6(charts|opengl)" <<<"$depends" || fail "Depends names a chart library: $depends"
packed=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | LC_ALL=C sort)
# A games package keeps its programs in /usr/games.
in_package=$(sed 's|^bin/|games/|; s|^|./usr/|' <<<"$expected" | LC_ALL=C sort)
[ "$packed" = "$in_package" ] ||
  fail "the package's files differ from the install under /usr:
$(diff <(echo "$in_package") <(echo "$packed") || true)"
# The menu entry's program is found on Debian's PATH, which has /usr/games.
grep -qx "./usr/games/$exec_program" <<<"$packed" ||
  fail "the package has no /usr/games/$exec_program for the menu entry"
# apt would install it here: every dependency resolves on this machine.
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get cannot install the package: $(cat "$work/apt.log")"
grep -q '^Inst q3a-tarvenol ' "$work/apt.log" ||
  fail "apt-get would not install q3a-tarvenol: $(cat "$work/apt.log")"

# Lintian, pedantic: no error and no warning, and none of the notes on
# hardening, stripping and manual pages.
if command -v lintian >/dev/null; then
  lintian --pedantic --display-info --no-cfg "$deb" >"$work/lintian" 2>&1 || true
  sed 's/^/  lintian: /' "$work/lintian"
  ! grep -Eq '^[EW]: |hardening-no-|binary-has-unneeded-section|no-manual-page' "$work/lintian" ||
    fail "lintian finds errors or warnings in the package"
else
  echo "lintian is not installed: the package is not reviewed"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "All checks passed"

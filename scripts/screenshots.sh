#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes the README's pictures of the window from a real game: imports the
# maps, bots and pictures of Debian's OpenArena (installed if missing) into a
# catalogue of its own, starts the built program beside it under Xvfb (Team
# Deathmatch, three maps), ticks a few bots in the red and blue lists of map 1
# with the mouse, gives two of them a skill level of their own with the keys,
# and saves one screenshot of each page:
#   docs/maps-and-bots.png  docs/options.png  docs/team-mod.png  docs/results.png
# then runs the cycle on the dedicated server (Debian's openarena-server, its
# home in the work folder) and shows it running: docs/server.png
# Run it by hand when the window changes; it is not part of the tests.
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
  scripts/install-deps.sh screenshots
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target q3a-tarvenol q3a-tarvenol-import
  exec xvfb-run -a -s '-screen 0 1024x768x24 -nolisten tcp' "$0" --inside
fi

work=$(mktemp -d)
program=""
cleanup() {
  if [ -n "$program" ]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true  # killed: 143, not the script's status
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# OpenArena's catalogue with its previews and portraits, and the program
# beside it, so that it keeps everything there; the settings show three maps
# in the cycle and the game as a first start sets it up.
oa=/usr/share/games/openarena/baseoa
cp build/bin/q3a-tarvenol "$work/"
build/bin/q3a-tarvenol-import --ini "$work/KORVENTA.INI" "$oa" >/dev/null
mkdir -p "$work/setups"
printf '[Setup]\nname=Friday duels\n[Options]\nlastRules=1\n' >"$work/setups/Friday duels.ini"
printf '\n[Options]\nlastrules=2\nnMaps=3\nstartmap=1\nlastMap1=2\nlastMap2=5\nlastMap3=9\n%s\n%s\n%s\n%s\n' \
  "baseq3dir=$work/baseoa" 'gameprogram=/usr/games/openarena' 'playername=Marvok' 'recorddemos=1' \
  >>"$work/KORVENTA.INI"
# The dedicated server, with its home in the work folder, where the script is
# written; nobody joins.
printf '#!/bin/sh\nexec /usr/lib/ioquake3/ioq3ded +set com_basegame baseoa +set fs_basepath %s %s "$@"\n' \
  /usr/lib/openarena-server "+set fs_homepath $work +set com_legacyprotocol 71 +set com_protocol 71" \
  >"$work/oa-server"
chmod +x "$work/oa-server"
printf '\n[Server]\nwhere=1\nprogram=%s\nport=27961\njoin=0\n' "$work/oa-server" >>"$work/KORVENTA.INI"

# A game's log of a few evenings against the bots, for the Results page.
mkdir -p "$work/baseoa"
maps=(oa_dm1 aggressor oa_rpg3dm2 ce1m7 oa_dm1 aggressor)
bots=(Sarge Kyonshi Major Angelyss)
# Each bot's level; from the third evening Sarge and Angelyss play one higher.
levels=(2 3 4 3)
for n in $(seq 0 17); do
  [ "$n" -eq 8 ] && levels=(3 3 4 4)
  map=${maps[$((n % 6))]}
  day=$((10 + n / 4)); hour=$((19 + n % 4))
  printf '  0:00 InitGame: \\g_gametype\\0\\mapname\\%s\\g_timestamp\\2026-12-%02d %02d:05:00\n' \
    "$map" "$day" "$hour"
  for c in 0 1 2 3; do
    printf '  0:00 ClientUserinfoChanged: %d n\\%s\\t\\0\\skill\\ %d.00\n' "$c" "${bots[$c]}" "${levels[$c]}"
  done
  printf '  0:02 ClientUserinfoChanged: 4 n\\^1Mar^7vok\\t\\0\\hc\\100\n'
  printf '  9:41 Exit: Fraglimit hit.\n'
  # The player climbs from the back to the front over the evenings.
  me=$((4 + n)); [ "$me" -gt 20 ] && me=20
  for c in 4 0 1 2 3; do
    if [ "$c" -eq 4 ]; then score=$me; name='^1Mar^7vok'; else score=$((20 - 3 * c - (n * 7 + c * 5) % 6)); name=${bots[$c]}; fi
    echo "$score $c $name"
  done | sort -rn | while read -r score c name; do
    printf '  9:41 score: %d  ping: 0  client: %d %s\n' "$score" "$c" "$name"
  done
  printf '  9:52 ShutdownGame:\n'
done >"$work/baseoa/games.log"
# The game's recordings of the last two evenings' matches (a few seconds
# after each map's start), and one of a map quit before its end.
mkdir -p "$work/baseoa/demos"
for n in $(seq 10 17); do
  map=${maps[$((n % 6))]}
  day=$((10 + n / 4)); hour=$((19 + n % 4))
  truncate -s $(((3 + n % 5) * 1000000 + n * 12345)) \
    "$work/baseoa/demos/$(printf '202612%02d%02d0506-localhost-%s.dm_71' "$day" "$hour" "$map")"
done
truncate -s 812345 "$work/baseoa/demos/20261214230104-localhost-oa_dm1.dm_71"

QT_QPA_PLATFORM=xcb "$work/q3a-tarvenol" >"$work/program.log" 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --pid "$program" --name '^Q3A Tarvenol$' | head -n1)
sleep 1

# Points inside the window, in window pixels. The controls stand where the
# window's layout puts them; the page tabs and the map page's origin follow
# from the tab bars' height with the window's font.
tab_options=(31 11)
tab_maps=(109 11)
tab_teammod=(194 11)
tab_results=(250 11)
tab_server=(300 11)
page_x=5     # left edge of the map page, in the window
page_y=151   # top edge of the map page, in the window
row=14       # height of one bot in a list

click() {
  xdotool mousemove --sync --window "$window" "$1" "$2" click 1
  sleep 0.3
}

# Ticks the bot in row $2 (0 = the top row shown) of the list whose top is at
# y = $1 on the map page; the tick box sits at the left of the row.
tick() {
  click $((page_x + 214 + 9)) $((page_y + $1 + 2 + $2 * row + row / 2))
}

# Turns the wheel $2 steps down over the list whose top is at y = $1.
scroll() {
  xdotool mousemove --sync --window "$window" $((page_x + 214 + 40)) $((page_y + $1 + 20))
  for _ in $(seq "$2"); do xdotool click 5; sleep 0.3; done
  sleep 0.5
}

shoot() {
  # The pointer leaves the window, so no control shows its hover look.
  xdotool mousemove --sync 0 0
  sleep 0.5
  mkdir -p docs
  import -window "$window" "docs/$1.png"
  echo "docs/$1.png"
}

click "${tab_maps[@]}"
# Bots of different models, so that the portraits differ: OpenArena lists the
# six skins of one model first. A wheel step scrolls a list by three rows.
tick 20 0; tick 20 6                 # RED: Angelyss, Arachna
scroll 20 1; tick 20 4               #      Assassin
click $((page_x + 214 + 50)) $((page_y + 20 + 2 + 4 * row + row / 2))
xdotool key 2; sleep 0.3             # Assassin, highlighted, plays at "Bring it on"
# BLUE: the keyboard walks the list from its first bot, Space ticks.
click $((page_x + 214 + 60)) $((page_y + 138 + 2 + row / 2))
for steps in 9 2 3; do               # Ayumi, Beret, Gargoyle
  for _ in $(seq "$steps"); do xdotool key Down; done
  xdotool key space
  sleep 0.3
done
xdotool key 5; sleep 0.3             # Gargoyle at "Nightmare!"
shoot maps-and-bots
click "${tab_options[@]}"
shoot options
click "${tab_teammod[@]}"
shoot team-mod
click "${tab_results[@]}"
sleep 1
# The newest match, which has a demo: "Watch" is ready for it.
click 100 48
shoot results
# "Create & run Q3A"; Enter closes the box that says the script is written.
# The Server page then shows the server with its bots.
click 508 465; sleep 1
xdotool key Return; sleep 8
click "${tab_server[@]}"
sleep 3
shoot server

#!/usr/bin/env bash
# Takes the README's pictures of the window: starts the built program under
# Xvfb beside the bundled sample catalogue (Team Deathmatch, three maps), ticks
# a few bots in the red and blue lists of map 1 with the mouse, and saves one
# screenshot of each page:
#   docs/maps-and-bots.png  docs/options.png  docs/team-mod.png
# Run it by hand when the window changes; it is not part of the tests.
#   scripts/screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" != --inside ]; then
  scripts/install-deps.sh screenshots
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target q3a-tarvenol tarvenol-sample-pictures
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

# The sample with its pictures, and the program beside it; the settings show
# three maps in the cycle.
build/tools/tarvenol-sample-pictures catalogue/sample/KORVENTA.INI "$work"
cp build/bin/q3a-tarvenol "$work/"
printf '\n[Options]\nlastrules=2\nnMaps=3\nstartmap=1\n' >>"$work/KORVENTA.INI"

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
page_x=5     # left edge of the map page, in the window
page_y=151   # top edge of the map page, in the window
row=14       # height of one bot in a list

click() {
  xdotool mousemove --sync --window "$window" "$1" "$2" click 1
  sleep 0.3
}

# Ticks bot number $2 (0 = first) of the list whose top left corner is at
# ($1, y) on the map page; the tick box sits at the left of the row.
tick() {
  click $((page_x + 214 + 9)) $((page_y + $1 + 2 + $2 * row + row / 2))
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
for bot in 0 3 6; do tick 20 "$bot"; done    # RED bots: Anarki, Bitterman, Crash
for bot in 1 4 5; do tick 138 "$bot"; done   # BLUE bots: Angel, Bones, Cadavre
shoot maps-and-bots
click "${tab_options[@]}"
shoot options
click "${tab_teammod[@]}"
shoot team-mod

#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Gives every source file of the project its licence line, in the file's own
# comment form; files that have it are left as they are, so running it again
# changes nothing:
#   scripts/spdx.sh           add the line where it is missing
#   scripts/spdx.sh --check   list the files without it; status 1 if any
# Sources are C++ files (// ...), CMake files, shell scripts and suppression
# lists (# ...; after the #! line of a script) and the manual pages (.\" ...).
# Test data, pictures and the desktop files are not sources.
set -euo pipefail
cd "$(dirname "$0")/.."
tag='SPDX-License-Identifier: MIT'

comment_for() {
  case "$1" in
    *.cpp | *.h) echo "// $tag" ;;
    *CMakeLists.txt | *.cmake | *.sh | *.supp) echo "# $tag" ;;
    *.6.in) echo ".\\\" $tag" ;;
  esac
}

# The files git knows, or in a copy without git every file outside the build
# folders.
list_files() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files
  else
    find . -path './build*' -prune -o -path './.git' -prune -o -type f -print | sed 's|^\./||'
  fi
}

missing=()
while IFS= read -r file; do
  line=$(comment_for "$file")
  [ -n "$line" ] && [ -f "$file" ] || continue
  # The line counts in the first three lines, where a #! line may come first.
  head -n3 "$file" | grep -qF "$tag" && continue
  missing+=("$file")
done < <(list_files)

if [ "${1:-}" = --check ]; then
  [ ${#missing[@]} -eq 0 ] && exit 0
  printf 'no licence line: %s\n' "${missing[@]}" >&2
  exit 1
fi

for file in "${missing[@]+"${missing[@]}"}"; do
  line=$(comment_for "$file")
  tmp=$(mktemp "$file.XXXXXX")
  if head -n1 "$file" | grep -q '^#!'; then
    { head -n1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$tmp"
  else
    { echo "$line"; cat "$file"; } >"$tmp"
  fi
  chmod --reference="$file" "$tmp"
  mv "$tmp" "$file"
  echo "$file"
done

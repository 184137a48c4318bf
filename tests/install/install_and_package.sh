#!/usr/bin/env bash
# Installs the build into a staging folder with DESTDIR and checks what a
# desktop needs from it; then packs the build with CPack and reads the Debian
# package's control data and contents with dpkg-deb.
#   install_and_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
id=io.github.tarvenol.Q3ATarvenol
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every file installed, relative to the prefix: the two programs and the
# desktop files, and nothing else (no catalogue, no pictures).
expected="bin/q3a-tarvenol
bin/q3a-tarvenol-import
share/applications/$id.desktop
share/icons/hicolor/256x256/apps/$id.png
share/icons/hicolor/48x48/apps/$id.png
share/icons/hicolor/scalable/apps/$id.svg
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
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli refuses $id.metainfo.xml"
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
for library in 'libqt6widgets6' 'libqt6core6' 'libjpeg[0-9a-z-]*' 'libzip[0-9]+'; do
  grep -Eq "(^|, )$library( \(|,|$)" <<<"$depends" || fail "Depends names no $library: $depends"
done
packed=$(dpkg-deb -c "$deb" | awk '{print $NF}' | grep -v '/$' | LC_ALL=C sort)
[ "$packed" = "$(LC_ALL=C sort <<<"$expected" | sed 's|^|./usr/|')" ] ||
  fail "the package's files differ from the install under /usr:
$(diff <(LC_ALL=C sort <<<"$expected" | sed 's|^|./usr/|') <(echo "$packed") || true)"
# apt would install it here: every dependency resolves on this machine.
apt-get install --simulate "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt-get cannot install the package: $(cat "$work/apt.log")"
grep -q '^Inst q3a-tarvenol ' "$work/apt.log" ||
  fail "apt-get would not install q3a-tarvenol: $(cat "$work/apt.log")"

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "All checks passed"

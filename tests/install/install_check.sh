#!/usr/bin/env bash
# install_check.sh BUILD-DIR APP-ID: the installed program as a user gets it.
set -euo pipefail
build=$1
id=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix

fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/reeldex bin/reeldex-tool; do [ -x "$prefix/$f" ] || fail "$f not installed"; done
desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null \
    || { appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"; fail "metainfo"; }
for size in 16 24 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/$id.png
    [ -f "$icon" ] || fail "no ${size}px icon"
done

# The command-line programs answer --help and --version without a window.
QT_QPA_PLATFORM=offscreen "$prefix/bin/reeldex" --version | grep -q '^Reeldex 1\.28 (build 71)$' \
    || fail "reeldex --version"
QT_QPA_PLATFORM=offscreen "$prefix/bin/reeldex" --help | grep -q 'CATALOGUE.db' || fail "reeldex --help"
"$prefix/bin/reeldex-tool" --help | grep -q 'list CATALOGUE' || fail "reeldex-tool --help"

# The installed program opens its window on a virtual display and keeps its files in the
# user's data folder, never beside the executable.
export HOME=$tmp/home XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config
mkdir -p "$HOME"
env -u QT_QPA_PLATFORM xvfb-run -a bash -c '
    "$1/bin/reeldex" & pid=$!
    for _ in $(seq 240); do
        xwininfo -root -tree | grep -q "Reeldex v1.28 (build 71)" && break
        sleep 0.5
    done
    xwininfo -root -tree > "$2/windows"
    kill $pid; wait $pid || true' _ "$prefix" "$tmp"
grep -q '"Movie_Data.db - Reeldex v1.28 (build 71)"' "$tmp/windows" || { cat "$tmp/windows"; fail "no main window"; }
data=$XDG_DATA_HOME/Reeldex
for f in Movie_Data.db Cast_Data.db; do
    [ -f "$data/$f" ] || fail "$f not in the data folder"
    [ ! -e "$prefix/bin/$f" ] || fail "$f written beside the executable"
done

# The Debian package holds the same files.
(cd "$build" && cpack -G DEB -B "$tmp/deb" >/dev/null)
deb=$(ls "$tmp"/deb/reeldex_*.deb)
dpkg-deb -c "$deb" > "$tmp/contents"
for f in ./usr/bin/reeldex ./usr/bin/reeldex-tool "./usr/share/applications/$id.desktop" \
    "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/48x48/apps/$id.png"; do
    grep -q " $f\$" "$tmp/contents" || fail "$f missing from the package"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "package depends on no Qt"
for f in ./usr/share/doc/reeldex/copyright ./usr/share/doc/reeldex/changelog.gz; do
    grep -q " $f\$" "$tmp/contents" || fail "$f missing from the package"
done
# lintian, Debian's package checker, finds no error in the package.
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
lintian --fail-on error "$deb" > "$tmp/lintian" 2>&1 || { cat "$tmp/lintian"; fail "lintian reports errors"; }
echo "install check passed"

#!/usr/bin/env bash
# Stages `cmake --install` of a built tree as a packager would (DESTDIR, prefix /usr) and checks
# where everything lands: programs, the engine's library found through the programs' rpath,
# valid desktop entries naming the installed programs, and the icons.
#   check_install.sh BUILD_DIR SONG
set -euo pipefail
build=$1
song=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

fail() {
    echo "install: $*" >&2
    exit 1
}

for file in bin/VOXLIRO_EDITOR bin/VOXLIRO bin/liro bin/voxliro-play lib/libxaudio.so \
    share/applications/voxliro-editor.desktop share/icons/hicolor/scalable/apps/voxliro-editor.svg \
    share/applications/voxliro.desktop share/icons/hicolor/scalable/apps/voxliro.svg; do
    [ -f "$root/$file" ] || fail "missing $file"
done
for size in 16 22 24 32 48 64 128 256; do
    for name in voxliro-editor voxliro; do
        [ -f "$root/share/icons/hicolor/${size}x${size}/apps/$name.png" ] ||
            fail "missing the ${size}x${size} icon $name"
    done
done

# The programs that use the engine take the staged library, not the build's or the system's.
for program in VOXLIRO_EDITOR voxliro-play; do
    [[ $(ldd "$root/bin/$program") == *"=> $root/bin/../lib/libxaudio.so"* ]] ||
        fail "$program does not find lib/libxaudio.so by its rpath"
done
[[ $'\n'$("$root/bin/voxliro-play" --output null --unthrottled "$song")$'\n' == *$'\n78 3\n'* ]] ||
    fail "the installed voxliro-play did not play $song"

for entry in "$root"/share/applications/*.desktop; do
    exec_line=$(grep '^Exec=' "$entry")
    [[ $exec_line == Exec=\"/usr/bin/* ]] || fail "$entry: $exec_line is not under the prefix"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
    fi
done
echo "install: staged tree complete"

#!/usr/bin/env bash
# Stages `cmake --install` of a built tree as a packager would (DESTDIR, prefix /usr) and checks
# where everything lands: programs, the engine's library in the suite's own folder found through
# the programs' rpath, the player's skins, demo song and first playlist, valid desktop entries
# naming the installed programs, AppStream metadata, manual pages and the icons. Then a tree
# installed under a prefix of its own is started from its menu entry on an X server of its own
# (tests/suite/menu_start.sh).
#   check_install.sh BUILD_DIR SONG
set -euo pipefail
build=$1
song=$2
here=$(dirname "$(realpath "$0")")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
root=$stage/usr

fail() {
    echo "install: $*" >&2
    exit 1
}

for file in bin/VOXLIRO_EDITOR bin/VOXLIRO bin/liro bin/voxliro-play lib/voxliro/libxaudio.so \
    share/applications/voxliro-editor.desktop share/icons/hicolor/scalable/apps/voxliro-editor.svg \
    share/applications/voxliro.desktop share/icons/hicolor/scalable/apps/voxliro.svg \
    share/metainfo/org.voxliro.player.metainfo.xml share/metainfo/org.voxliro.editor.metainfo.xml \
    share/man/man1/VOXLIRO.1 share/man/man1/VOXLIRO_EDITOR.1 share/man/man1/liro.1 \
    share/man/man1/voxliro-play.1 share/man/ko/man1/VOXLIRO.1 share/man/ko/man1/VOXLIRO_EDITOR.1 \
    share/voxliro/demo.mp3 share/voxliro/Skins/main.htm share/voxliro/Skins/basic.htm; do
    [ -f "$root/$file" ] || fail "missing $file"
done
[ "$(cat "$root/share/voxliro/pl.dat")" = "$(printf '<name>demo</name>\r\n<path>/usr/share/voxliro/demo.mp3</path>\r')" ] ||
    fail "the installed pl.dat is not the demo list: $(cat -A "$root/share/voxliro/pl.dat")"
for metainfo in "$root"/share/metainfo/*.xml; do
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "$metainfo: $(appstreamcli validate --no-net "$metainfo")"
done
for size in 16 22 24 32 48 64 128 256; do
    for name in voxliro-editor voxliro; do
        [ -f "$root/share/icons/hicolor/${size}x${size}/apps/$name.png" ] ||
            fail "missing the ${size}x${size} icon $name"
    done
done

# The programs that use the engine take the staged library, not the build's or the system's.
for program in VOXLIRO_EDITOR voxliro-play; do
    [[ $(ldd "$root/bin/$program") == *"=> $root/bin/../lib/voxliro/libxaudio.so"* ]] ||
        fail "$program does not find lib/voxliro/libxaudio.so by its rpath"
done
[[ $'\n'$("$root/bin/voxliro-play" --output null --unthrottled "$song")$'\n' == *$'\n78 3\n'* ]] ||
    fail "the installed voxliro-play did not play $song"

# A file manager hands MP3 files to both: the player takes many, the editor one.
for pair in voxliro:%F voxliro-editor:%f; do
    entry=$root/share/applications/${pair%%:*}.desktop
    grep -qx "Exec=/usr/bin/[A-Z_]* ${pair#*:}" "$entry" || fail "$entry does not take ${pair#*:}"
    grep -qx 'MimeType=audio/mpeg;' "$entry" || fail "$entry takes no MP3 files"
done
for entry in "$root"/share/applications/*.desktop; do
    exec_line=$(grep '^Exec=' "$entry")
    [[ $exec_line == Exec=/usr/bin/* ]] || fail "$entry: $exec_line is not under the prefix"
    if command -v desktop-file-validate >/dev/null; then
        desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
    fi
done

# Installed for real under a prefix of its own, started as the desktop starts it.
prefix=$stage/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
dbus-run-session -- "$here/../../tests/with_x_server.sh" 1024x768x24 \
    bash "$here/../../tests/suite/menu_start.sh" "$prefix/share/applications/voxliro.desktop" "$song"
echo "install: staged tree complete, the installed player starts from its menu entry"

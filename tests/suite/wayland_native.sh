#!/usr/bin/env bash
# The player on a Wayland session without XWayland: it runs through Qt's Wayland plugin (once it
# aborted for want of one), comes up on a headless compositor and takes a second start's file,
# which only a player whose window and event loop run can do.
# Usage: wayland_native.sh PLAYER SOURCE_DIR
set -euo pipefail
player=$1
source=$2
command -v weston >/dev/null || { echo "weston is not installed"; exit 77; }

work=$(mktemp -d)
compositor=
started=
finish() {
    [ -z "$started" ] || kill "$started" 2>/dev/null || true
    [ -z "$compositor" ] || kill "$compositor" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home XDG_CACHE_HOME=$work/home/.cache
mkdir -m 0700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME" "$work/player"
socket=wayland-voxliro
weston --backend=headless-backend.so --socket=$socket --width=1280 --height=900 \
    --idle-time=0 >"$work/compositor.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$socket" ] || { cat "$work/compositor.log"; echo "no compositor"; exit 1; }

cp -r "$source/resources/player/Skins" "$work/player/"
cp "$source/resources/demo/demo.mp3" "$work/player/"
cd "$work/player"
run() {
    env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland \
        VOXLIRO_OUTPUT=null "$player" "$@"
}
run >"$work/player.log" 2>&1 &
started=$!
# The first start holds the lock once its window is up; a second start hands its file over.
for _ in $(seq 100); do
    [ -e "$XDG_RUNTIME_DIR/VOXLIRO_PLAYER.socket" ] && break
    kill -0 "$started" 2>/dev/null || break
    sleep 0.1
done
if ! kill -0 "$started" 2>/dev/null; then
    cat "$work/player.log"
    echo "the player did not stay up on Wayland"
    exit 1
fi
timeout 20 env -u DISPLAY WAYLAND_DISPLAY=$socket VOXLIRO_OUTPUT=null "$player" \
    "$work/player/demo.mp3" || { cat "$work/player.log"; echo "no hand-over"; exit 1; }
kill -0 "$started" || { echo "the player ended"; exit 1; }
grep -q "Could not find the Qt platform plugin" "$work/player.log" && exit 1
echo "wayland: the player runs natively and takes a second start's file"

#!/usr/bin/env bash
# Installs every Debian package the suite needs to build, run, test and benchmark.
# Idempotent: installs only what is missing. Runs as root, or through sudo otherwise.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config ccache clang clang-format clang-tidy libclang-rt-14-dev
    # libraries
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libxcb1-dev
    # Qt's Wayland plugin: the player runs natively where a Wayland session has no XWayland
    qt6-wayland
    # Qt's own texts (dialog buttons) in Korean
    qt6-translations-l10n
    libmpg123-dev libsdl2-dev libpulse-dev nlohmann-json3-dev
    # slower playback with the pitch kept (the timing screen), LGPL
    libsoundtouch-dev
    # the lyrics pane's HTML/CSS renderer, and ID3v2 tags (rendered and parsed as bytes; zlib
    # inflates compressed frames within our bounds)
    liblitehtml-dev libtag1-dev zlib1g-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev xvfb xauth desktop-file-utils dbus-daemon dbus-bin libglib2.0-bin
    # a headless Wayland compositor for the player's native Wayland test, and window managers
    # the player's windows are checked under (openbox comes with the menu test)
    weston kwin-x11 mutter
    xdg-user-dirs
    # peers the benchmarks measure against side by side (never linked), and window grabs
    qmmp audacious xdotool
    # a private sound server with a null sink: the players' sound path, measured in bench/
    pulseaudio pulseaudio-utils
    # reads back the ID3v2 frames we write (interoperability tests)
    python3-mutagen
    # other programs' taggers, ReplayGain tool and decoders: the peer test makes songs with them
    # and checks with them that our saves keep what they wrote
    kid3-cli eyed3 libimage-exiftool-perl mp3gain id3v2 ffmpeg
    # fonts for Korean text ("Gulim" and "Dotum" have no Linux originals)
    fonts-nanum fonts-baekmuk
    # audio tools used by the fixture and demo generators and by the benchmarks
    mpg123 sox libsox-fmt-mp3 lame imagemagick
    # spoken Korean lines for the stamp-snapping experiment (bench/editor/snap_stamps)
    espeak-ng
    # the Debian package: its build, its checks, and opening a song from a plain window manager
    dpkg-dev debhelper lintian appstream openbox xdg-utils file x11-utils
)

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
fi

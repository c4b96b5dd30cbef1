#!/usr/bin/env bash
# The Debian package as a user of Debian gets it: built from a copy of the source tree with
# dpkg-buildpackage, checked by lintian (no error, no warning) and appstreamcli, installed with
# apt-get, its player started from the menu entry's command from a working folder not its own
# (tests/suite/menu_start.sh: the demo plays with its lyrics page, xdg-open opens a song), liro
# and voxliro-play run, then purged: nothing of it is left on the system.
# Installing needs root (CI runs as root); for another user the test ends after the checks of the
# built package with status 77 (skipped).
#   debian_package.sh SOURCE_DIR OUT_DIR
set -euo pipefail
source=$(realpath "$1")
out=$2
here=$(dirname "$(realpath "$0")")
fail() {
    echo "debian_package: $*" >&2
    exit 1
}

# A copy of the tracked and new files: the build runs in the copy (dpkg-buildpackage writes beside
# the source folder), always the same folder, so that ccache finds its earlier compilations.
rm -rf "$out"
mkdir -p "$out/src"
out=$(realpath "$out")
(cd "$source" && git ls-files -co --exclude-standard -z | grep -zv '^build' |
    xargs -0 cp --parents -t "$out/src")
if command -v ccache >/dev/null; then
    # debhelper gives the build a home of its own, so the cache is named outright.
    CCACHE_DIR=$(ccache -k cache_dir)
    export CCACHE_DIR CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
# Debug symbols are packaged apart (-dbgsym) as always; only the tests are left out here.
(cd "$out/src" && DEB_BUILD_OPTIONS="nocheck parallel=${VOX_PACKAGE_JOBS:-8}" \
    dpkg-buildpackage -us -uc -b >"$out/build.log" 2>&1) ||
    fail "dpkg-buildpackage failed: $(tail -30 "$out/build.log")"
deb=$(ls "$out"/voxliro_*_*.deb)
changes=$(ls "$out"/voxliro_*_*.changes)

lintian --fail-on error,warning "$changes" 2>&1 | grep -v 'running with root privileges' |
    tee "$out/lintian.log" || true
! grep -q '^[EW]:' "$out/lintian.log" || fail "lintian: $(cat "$out/lintian.log")"

unpacked=$out/unpacked
dpkg-deb -x "$deb" "$unpacked"
for metainfo in "$unpacked"/usr/share/metainfo/*.metainfo.xml; do
    appstreamcli validate --no-net "$metainfo" >/dev/null ||
        fail "$(appstreamcli validate --no-net "$metainfo")"
done
for program in VOXLIRO_INSTALL VOXLIRO_UNINSTALL; do
    [ ! -e "$unpacked/usr/bin/$program" ] || fail "$program is in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libmpg123-0* && $depends == *libsdl2-2.0-0* &&
    $depends == *libpulse0* ]] ||
    fail "the dependencies lack a library: $depends"

if [ "$(id -u)" -ne 0 ]; then
    echo "debian_package: built and checked; installing it needs root"
    exit 77
fi
# One installation at a time on this machine, whichever build folder's tests ask for it.
exec 9>/tmp/voxliro-package-test.lock
flock 9
if dpkg-query -W -f='${Status}' voxliro 2>/dev/null | grep -q 'ok installed'; then
    fail "voxliro is installed already: this test installs and purges it"
fi

# Names of the suite's files on the system before, to compare with what is left after the purge.
ours() {
    find /usr /etc /opt /var/lib -xdev \( -path /var/lib/dpkg -o -path /var/lib/apt \) -prune -o \
        \( -iname '*voxliro*' -o -name 'liro*' -o -name 'libxaudio*' \) -print 2>/dev/null | sort
}
before=$(ours)
apt=(apt-get -y -q -o DPkg::Lock::Timeout=300)
DEBIAN_FRONTEND=noninteractive "${apt[@]}" install --no-install-recommends "$deb" \
    >"$out/install.log" 2>&1 || fail "apt-get install: $(tail -20 "$out/install.log")"
installed=$(dpkg-query -L voxliro)
purge() { DEBIAN_FRONTEND=noninteractive "${apt[@]}" purge voxliro >"$out/purge.log" 2>&1; }
trap 'purge || true' EXIT

entry=/usr/share/applications/voxliro.desktop
[ -f "$entry" ] || fail "no $entry"
dbus-run-session -- "$here/../with_x_server.sh" 1024x768x24 \
    bash "$here/menu_start.sh" "$entry" "$source/tests/fixtures/id3v1.mp3" "$out/installed-player.png" ||
    fail "the installed player did not play from its menu entry"
liro show /usr/share/voxliro/demo.mp3 | grep '봄바람' >/dev/null || fail "liro does not read the demo"
[[ $'\n'$(voxliro-play --output null --unthrottled /usr/share/voxliro/demo.mp3)$'\n' == *$'\n78 3\n'* ]] ||
    fail "voxliro-play did not play the demo"
man -w VOXLIRO >/dev/null || fail "no manual page for VOXLIRO"

trap - EXIT
purge || fail "apt-get purge: $(tail -20 "$out/purge.log")"
! dpkg-query -W voxliro 2>/dev/null | grep -q . || fail "voxliro is still known to dpkg"
while IFS= read -r path; do
    # Shared folders (/usr/share/man/...) stay for the other packages; the package's own go.
    if [ -e "$path" ] && { [ ! -d "$path" ] || [[ $path == *voxliro* ]]; }; then
        fail "left after the purge: $path"
    fi
done <<<"$installed"
after=$(ours)
[ "$after" = "$before" ] || fail "left after the purge: $(comm -13 <(echo "$before") <(echo "$after"))"
echo "debian_package: built, lintian clean, installed, played from the menu, purged without a trace"

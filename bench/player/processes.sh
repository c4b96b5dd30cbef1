# Shell functions the players' benchmarks share: the processes of a player and the CPU they used.

# The process and every process below it, one a line.
tree() {
    local pids=$1 next=$1
    while next=$(ps -o pid= --ppid "$(echo $next | tr ' ' ,)" 2>/dev/null) && [ -n "$next" ]; do
        pids="$pids $next"
    done
    echo $pids
}

# Clock ticks of user and system time used so far by the tree of $1, with what its members have
# reaped of children that ended (a helper that ends in between is still counted).
cpu_ticks() {
    local total=0 p
    for p in $(tree "$1"); do
        # After the name in parentheses (which may hold blanks): utime, stime, cutime, cstime.
        total=$((total + $(awk '{ sub(/.*\) /, ""); print $12 + $13 + $14 + $15 }' \
            "/proc/$p/stat" 2>/dev/null || echo 0)))
    done
    echo "$total"
}

# The median of the numbers on standard input, one a line; nothing when there are none.
median() {
    sort -g | awk '{ v[NR] = $1 }
        END { if (NR) print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Starts the player in the home $1 (the shipped Skins $2 copied there, the song $3 the playlist's
# one entry) with the player program $4, and presses Play over its media interface (which needs a
# session bus). Sets `started` to its process id; Play is not pressed when no window came within
# 30 s (the benchmark then finds the player not playing).
start_voxliro() {
    local home=$1
    cp -r "$2" "$home/Skins"
    printf '<name>song</name>\r\n<path>%s</path>\r\n' "$3" > "$home/pl.dat"
    (cd "$home" && HOME=$home exec "$4" >/dev/null 2>&1) &
    started=$!
    timeout 30 xdotool search --sync --onlyvisible --name '^VOXLIRO PLAYER$' >/dev/null || return 0
    for _ in $(seq 50); do
        dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.voxliro \
            /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.Play >/dev/null 2>&1 && break
        sleep 0.2
    done
}

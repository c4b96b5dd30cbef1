#!/usr/bin/env bash
# Every build folder the scripts and the README build is built as one type only: two types in one
# folder rebuild everything each time the other is run.
#   check_build_folders.sh SOURCE_DIR
set -euo pipefail
cd "$1"
# "scripts/build.sh DIR ... -DCMAKE_BUILD_TYPE=TYPE", continued lines joined, as "DIR TYPE".
pairs=$(cat scripts/*.sh README.md | sed -e ':a' -e '/\\$/{N;s/\\\n//;ba' -e '}' |
    sed -n 's|.*scripts/build\.sh \([^ ]*\).*-DCMAKE_BUILD_TYPE=\([A-Za-z]*\).*|\1 \2|p' | sort -u)
clashes=$(echo "$pairs" | awk '{print $1}' | uniq -d)
if [ -n "$clashes" ]; then
    echo "build folders built as more than one type:" >&2
    echo "$pairs" | grep -F -w "$clashes" >&2
    exit 1
fi
echo "build folders: one type each ($(echo "$pairs" | wc -l) folders)"

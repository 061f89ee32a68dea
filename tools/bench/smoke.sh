#!/bin/sh
# A quick run of tools/bench/benchmark: every row must be measured and printed with its
# figures and its goal (a row may miss its goal; one that cannot be measured fails).
#     smoke.sh PYTHON BENCHMARK BUILD_DIR
# The first display number from 87 on that nothing else holds (the suite runs other
# X servers beside it).
display=87
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
    display=$((display + 1))
done
out=$("$1" "$2" --quick --no-build --build-dir "$3" --display "$display")
code=$?
printf '%s\n' "$out"
[ "$code" -eq 77 ] && exit 77
[ "$code" -eq 0 ] || exit 1
for row in "P1 start to painted" "P2 idle CPU own, watcher" "P2 idle CPU own, polling" \
    "P2 with tools, watcher" "P2 with tools, polling" "P3 USB change, watcher" \
    "P3 USB change, polling" "P4 read-back compare" "P5 peak memory" \
    "P6 click to Done (flow)" "P6 click to Done painted" "P7 batch per unit" \
    "P8 batch peak memory" "S1 station start, record" "S1 ... peak memory" \
    "S2 log window first show" "S2 shift growth per unit" "H1 four units at once" \
    "H2 memory per extra lane" "H3 idle listings, polling" "H3 idle listings, watcher"; do
    line=$(printf '%s\n' "$out" | grep -F "$row")
    # The hub rows need --parallel; a program without it prints them as not measured.
    case $row in
    H*) printf '%s\n' "$line" | grep -q 'not measured: --parallel not available' && continue ;;
    esac
    if ! printf '%s\n' "$line" | grep -Eq '[0-9.]+ (%|ms|MB|KB|listings) \(.*(<= .*\((holds|MISSED)\)|reference)'; then
        echo "row missing, without figures or without its goal: $row"
        exit 1
    fi
done

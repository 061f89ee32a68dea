#!/bin/sh
# A quick run of tools/bench/benchmark: it must print every row with figures.
#     smoke.sh PYTHON BENCHMARK BUILD_DIR
out=$("$1" "$2" --quick --no-build --build-dir "$3")
code=$?
printf '%s\n' "$out"
[ "$code" -eq 77 ] && exit 77
[ "$code" -eq 0 ] || exit 1
for row in "idle CPU, own" "idle CPU, with tools" "click to Done" "start to painted" \
    "read-back compare" "peak memory, upgrade" "batch per unit" "peak memory, batch"; do
    if ! printf '%s\n' "$out" | grep "^$row" | grep -Eq '[0-9.]+ (%|ms|MB) \('; then
        echo "row missing or without figures: $row"
        exit 1
    fi
done

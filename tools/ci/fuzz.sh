#!/usr/bin/env bash
# Builds one fuzz target of tests/fuzz with clang's libFuzzer (in build-fuzz/) and runs it.
#
#   tools/ci/fuzz.sh TARGET [SECONDS] [libFuzzer options...]
#
# TARGET is listing, otpinfo, fwinfo or guisettings; SECONDS defaults to 300. The run
# starts from the committed corpus tests/fuzz/corpus/TARGET and keeps what it finds in
# build-fuzz/fuzz-work/TARGET/ (new inputs in corpus/, a failing input as crash-*,
# leak-*, timeout-* or oom-*). The corpus in the tree is never written.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"

target="${1:-}"
case "$target" in
listing | otpinfo | fwinfo | guisettings) ;;
*)
    echo "usage: tools/ci/fuzz.sh listing|otpinfo|fwinfo|guisettings [SECONDS] [libFuzzer options...]" >&2
    exit 64
    ;;
esac
seconds="${2:-300}"
shift $(($# < 2 ? $# : 2))

kelvaro_install_fuzz_deps
build="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_FUZZ=ON
cmake --build "$build" --target "fuzz_$target" -j "$(nproc)"

work="$build/fuzz-work/$target"
mkdir -p "$work/corpus"
status=0
"$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/" "$@" "$work/corpus" "$here/tests/fuzz/corpus/$target" || status=$?

cat <<HINT

To add the new inputs that reach code the committed corpus does not (edges only, so
that the corpus stays a few dozen files):
  $build/tests/fuzz/fuzz_$target -merge=1 -use_counters=0 tests/fuzz/corpus/$target $work/corpus
A failing input belongs in tests/fuzz/corpus/$target under a name that says what it
holds, once the fault is fixed: the corpus test then keeps it fixed.
HINT
exit "$status"

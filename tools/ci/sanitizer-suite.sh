#!/usr/bin/env bash
# Runs the test suite again under the sanitizers. CI calls it after ./test.sh.
#
#   tools/ci/sanitizer-suite.sh [ctest arguments for the ASan+UBSan run, e.g. -R fuzz]
#
# 1. AddressSanitizer and UndefinedBehaviorSanitizer (-DKELVARO_SANITIZE=ON, in
#    build-asan/): the whole suite, the fuzz corpora included. halt_on_error makes the
#    first report of either end the process that made it, so its test fails; the
#    program started by the whole-program tests inherits the options.
# 2. ThreadSanitizer (-DKELVARO_TSAN=ON, in build-tsan/): the worker and flow tests
#    tst_sm_a and tst_sm_b, where the two threads meet, with the suppressions of
#    tests/tsan.supp (reports that arise inside Qt, which is not built with TSan).
#
# Leak detection is on, with tests/lsan.supp for what Qt's platform plugins never free.
# LeakSanitizer suspends the process's threads through ptrace when it looks for leaks
# at exit; a sandbox that forbids this makes it die with a fatal error in every test.
# So it is tried once on a small program first, and where it cannot work the run says
# so and goes on without it (the other checks stay on).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"

# 0 when LeakSanitizer finds the leak of a two-line program.
leak_detection_works() {
    local dir status=0
    dir="$(mktemp -d)"
    printf '#include <stdlib.h>\nint main(void) { void* volatile p = malloc(7); p = 0; return 0; }\n' \
        >"$dir/leak.c"
    if cc -fsanitize=address -g "$dir/leak.c" -o "$dir/leak" 2>"$dir/err"; then
        ASAN_OPTIONS=detect_leaks=1 "$dir/leak" 2>"$dir/err" || true
        grep -q "detected memory leaks" "$dir/err" || status=1
    else
        status=1
    fi
    if [ "$status" -ne 0 ]; then
        echo "LeakSanitizer cannot work here; what it said:"
        sed 's/^/    /' "$dir/err"
    fi
    rm -rf "$dir"
    return "$status"
}

kelvaro_install_deps
jobs="$(nproc)"

echo "=== AddressSanitizer + UndefinedBehaviorSanitizer: build-asan"
leaks=1
if ! leak_detection_works; then
    leaks=0
    echo "Leak detection is off for this run."
fi
kelvaro_build "$here" "$here/build-asan" -DKELVARO_SANITIZE=ON -DKELVARO_BUILD_TESTS=ON
(
    export ASAN_OPTIONS="halt_on_error=1:detect_leaks=$leaks:check_initialization_order=1"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"
    cd "$here/build-asan"
    ctest --output-on-failure -j "$jobs" "$@"
)

echo "=== ThreadSanitizer: build-tsan, tst_sm_a and tst_sm_b"
cmake -S "$here" -B "$here/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_TSAN=ON \
    -DKELVARO_BUILD_TESTS=ON
cmake --build "$here/build-tsan" --target tst_sm_a tst_sm_b -j "$jobs"
(
    export TSAN_OPTIONS="suppressions=$here/tests/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
    cd "$here/build-tsan"
    ctest --output-on-failure -j "$jobs" -R '^tst_sm_[ab]$'
)
echo "=== Sanitizer suite passed"

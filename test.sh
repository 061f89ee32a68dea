#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# Extra arguments go to ctest (e.g. ./test.sh -R device). KELVARO_QT_MAJOR=6 ./test.sh
# does the same with Qt 6, in build-qt6/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"

# Everything the tests need, whatever configured the build directory before (./run.sh
# builds it without the tests, the package build runs the system's dfu-util).
kelvaro_install_and_build "$here" -DKELVARO_BUILD_TESTS=ON -DKELVARO_BUILD_BENCH=ON \
    -DKELVARO_SYSTEM_DFU_UTIL=OFF
build="$KELVARO_BUILT_DIR"

cd "$build"
# The suite compares the program's English texts, whatever the developer's language
# (the translation tests set their own).
export LC_ALL=C.UTF-8
unset LANGUAGE LC_MESSAGES
ctest --output-on-failure -j "$(nproc)" "$@"

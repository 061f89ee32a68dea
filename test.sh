#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
# Extra arguments go to ctest (e.g. ./test.sh -R device).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"

kelvaro_install_deps
kelvaro_build "$here" "$here/build" -DKELVARO_BUILD_TESTS=ON

cd "$here/build"
ctest --output-on-failure -j "$(nproc)" "$@"

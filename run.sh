#!/usr/bin/env bash
# Installs what is missing, builds, and starts the upgrade tool.
# Arguments are passed to the program, e.g. ./run.sh --use-simulator --use-log-window
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/setup-deps.sh
source "$here/tools/setup-deps.sh"

kelvaro_install_deps
build="$(kelvaro_build_dir "$here")"
kelvaro_build "$here" "$build" -DKELVARO_BUILD_TESTS=OFF

program="$build/src/kelvaro-upgrade"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the program under Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"

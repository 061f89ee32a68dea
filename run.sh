#!/usr/bin/env bash
# Installs what is missing, builds, and starts the upgrade tool.
# Arguments are passed to the program, e.g. ./run.sh --use-simulator --use-log-window
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"

# The self-contained program, which carries its dfu-util (simulator mode runs it too).
kelvaro_install_and_build "$here" -DKELVARO_BUILD_TESTS=OFF -DKELVARO_SYSTEM_DFU_UTIL=OFF
build="$KELVARO_BUILT_DIR"

program="$build/src/kelvaro-upgrade"
# Simulator mode starts with a unit of an older revision every time (the last session's unit
# was upgraded), unless another configuration was prepared with setup_prepared_config.
simulate=0 real=0 # -S wins over -s
for arg in "$@"; do
    case $arg in
    --use-simulator) simulate=1 ;;
    --no-use-simulator) real=1 ;;
    --*) ;;
    -*)
        [[ $arg != *s* ]] || simulate=1
        [[ $arg != *S* ]] || real=1
        ;;
    esac
done
if [ "$simulate" = 1 ] && [ "$real" = 0 ]; then
    "$build/emulator/kelvaro-unit" session
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting the program under Xvfb (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$program" "$@"
fi
exec "$program" "$@"

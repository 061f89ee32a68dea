#!/usr/bin/env bash
# Prints how long the simulator script takes per command (median of N runs, in
# milliseconds), with fast timings, and with --realistic also one realistic write.
#
#   simulator/benchmark.sh [--realistic] [N]
#
# Uses a private state directory; the first run sets up the unit.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
sim=$here/dfu-util_simulator.sh
realistic=0
if [[ ${1-} == --realistic ]]; then
    realistic=1
    shift
fi
runs=${1:-5}

KELVARO_SIM_STATE=$(mktemp -d)
export KELVARO_SIM_STATE
io=$(mktemp -d)
trap 'rm -rf "$KELVARO_SIM_STATE" "$io"' EXIT

now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}
    REPLY=$((10#$t / 1000))
}

# measure LABEL COMMAND...: runs the command N times, prints the median.
measure() {
    local label=$1 i start
    shift
    local -a times=()
    for ((i = 0; i < runs; i++)); do
        rm -f "$io"/out
        now_ms
        start=$REPLY
        "$@" >/dev/null 2>&1 || true
        now_ms
        times+=($((REPLY - start)))
    done
    mapfile -t times < <(printf '%s\n' "${times[@]}" | sort -n)
    printf '%-40s %6d ms\n' "$label" "${times[runs / 2]}"
}

fw=$io/firmware.bin
python3 "$here/../cmake/make_firmware.py" --out "$fw"
"$sim" --dfu-util-command setup_prepared_config older_revision >/dev/null

fast=(--fast-progress)
measure "setup_prepared_config older_revision" \
    "$sim" --dfu-util-command setup_prepared_config older_revision
measure "list" "$sim" --dfu-util-command list "${fast[@]}" -d 0483 -l
measure "version" "$sim" --dfu-util-command version "${fast[@]}" -V
measure "upload_OTP (512 bytes)" "$sim" --dfu-util-command upload_OTP "${fast[@]}" \
    -d 0483 -a 2 -s 0x1FFF7800:512 -U "$io/out"
measure "upload_FW (2048 bytes)" "$sim" --dfu-util-command upload_FW "${fast[@]}" \
    -d 0483 -a 0 -s 0x08000000:2048 -U "$io/out"
measure "upload_FW (whole image)" "$sim" --dfu-util-command upload_FW "${fast[@]}" \
    -d 0483 -a 0 -s 0x08000000:733656 -U "$io/out"
measure "download_FW without leave, fast" "$sim" --dfu-util-command download_FW "${fast[@]}" \
    -d 0483 -a 0 -s 0x08000000 -D "$fw"

if ((realistic)); then
    runs=1
    measure "download_FW without leave, realistic" "$sim" --dfu-util-command download_FW \
        -d 0483 -a 0 -s 0x08000000 -D "$fw"
fi

#!/usr/bin/env bash
# Times the program's dfu-util operations against the emulated STM32 boot loader:
# listing, OTP read, FW info read, full write with leave, full read-back. Uses the
# dfu-util the program carries (<build>/payload/dfu-util) with the same arguments
# as the program, first with the emulator's fast timings, then with its realistic
# ones (emulator/README.md, "Timings").
#
#   tools/bench/bench_emulator.sh [BUILD_DIR] [REPEATS]
#
# BUILD_DIR defaults to ./build; it must hold the targets kelvaro_usb_emulator and
# firmware_payload. REPEATS (default 5) applies to the quick operations; the full
# write and read-back run 3 times fast and once slow.
set -euo pipefail

build=${1:-build}
repeats=${2:-5}
build=$(cd "$build" && pwd)
tool=$build/payload/dfu-util
image=$build/payload/firmware.bin
library_dir=$build/emulator

for f in "$tool" "$image" "$library_dir/libusb-1.0.so.0"; do
    if [[ ! -e $f ]]; then
        echo "missing $f: build the targets kelvaro_usb_emulator and firmware_payload" >&2
        exit 1
    fi
done

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
export KELVARO_SIM_STATE=$work/state
export LD_LIBRARY_PATH=$library_dir
unit=$KELVARO_SIM_STATE/units/unit1
mkdir -m 700 "$KELVARO_SIM_STATE" # the emulator refuses a state others may write to
mkdir -p "$unit"
echo 3276357E3036 >"$unit/serial"
head -c 512 /dev/zero | tr '\0' '\377' >"$unit/otp.bin"
cp "$image" "$unit/flash.bin"
: >"$unit/dfu_mode"
echo 0 >"$unit/return_delay_ms" # back at the next run after a write

image_size=$(stat -c %s "$image")

now_ns() { date +%s%N; }

# run_op NAME ARGS...: one run; prints the milliseconds, fails on a non-zero exit.
run_op() {
    rm -f "$work/out.bin"
    local start end
    start=$(now_ns)
    if ! "$tool" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt"; then
        echo "dfu-util $* failed:" >&2
        cat "$work/stderr.txt" >&2
        exit 1
    fi
    end=$(now_ns)
    echo $(((end - start) / 1000000))
}

# bench LABEL COUNT ARGS...: prints min / median / max of COUNT runs.
bench() {
    local label=$1 count=$2
    shift 2
    local -a times=()
    for ((i = 0; i < count; ++i)); do
        times+=("$(run_op "$@")")
    done
    mapfile -t times < <(printf '%s\n' "${times[@]}" | sort -n)
    printf '  %-26s %3d run(s)  min %6d ms  median %6d ms  max %6d ms\n' "$label" "$count" \
        "${times[0]}" "${times[$((count / 2))]}" "${times[$((count - 1))]}"
}

run_all() {
    local big=$1
    bench "list (-l)" "$repeats" -d 0483 -l
    bench "OTP read (512 B)" "$repeats" -d 0483 -a 2 -s 0x1FFF7800:512 -U "$work/out.bin"
    bench "FW info read (2048 B)" "$repeats" -d 0483 -a 0 -s 0x08000000:2048 -U "$work/out.bin"
    bench "full write + leave" "$big" -d 0483 -a 0 -s 0x08000000:leave -D "$image"
    bench "full read-back ($image_size B)" "$big" -d 0483 -a 0 -s "0x08000000:$image_size" \
        -U "$work/out.bin"
    cmp -s "$work/out.bin" "$image" || {
        echo "read-back differs from the image" >&2
        exit 1
    }
}

echo "dfu-util: $tool ($("$tool" -V | head -1))"
echo "emulator: $library_dir/libusb-1.0.so.0"
echo "fast (KELVARO_SIM_FAST=1):"
export KELVARO_SIM_FAST=1
run_all 3
unset KELVARO_SIM_FAST
echo "realistic (a write about 20 s, a read-back about 3.5 s):"
run_all 1

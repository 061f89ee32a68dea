#!/usr/bin/env bash
# Stands in for dfu-util in simulator mode: every command word runs the dfu-util the program
# carries over the emulated boot loader of the build (emulator/), so what it prints, returns
# and writes is dfu-util's own with an emulated STM32F4 unit (README.md beside this script).
#
#   dfu-util_simulator.sh --dfu-util-command WORD [--fast-progress] [dfu-util arguments...]
#   dfu-util_simulator.sh --dfu-util-command setup_prepared_config NAME [SERIAL]
#   dfu-util_simulator.sh --dfu-util-command state_dir   (prints the units' state directory)
#
# Messages of the simulator itself (not of dfu-util) start with "dfu-util_simulator.sh:".
set -u

readonly SELF=dfu-util_simulator.sh
readonly EX_USAGE=64 EX_SOFTWARE=70

fail() { # code message
    printf '%s: %s\n' "$SELF" "$2" >&2
    exit "$1"
}

# The build's facts: simulator.conf beside the copy the build makes of this script, else the
# default build directory of the source tree (./run.sh, ./test.sh).
case ${BASH_SOURCE[0]} in
*/*) here=${BASH_SOURCE[0]%/*} ;;
*) here=. ;;
esac
conf=$here/simulator.conf
[[ -f $conf ]] || conf=$here/../build/simulator/simulator.conf
[[ -f $conf ]] || fail $EX_SOFTWARE "no build found ($conf): build the project first (./run.sh or cmake)"
KELVARO_DFU_UTIL='' KELVARO_UNIT='' KELVARO_EMULATOR_LIB_DIR=''
# shellcheck source=/dev/null
source "$conf"
[[ -x $KELVARO_UNIT && -x $KELVARO_DFU_UTIL && -f $KELVARO_EMULATOR_LIB_DIR/libusb-1.0.so.0 ]] ||
    fail $EX_SOFTWARE "the emulated unit is not built: build the targets kelvaro_usb_emulator and kelvaro_unit_command"

word='' fast=0
while (($#)); do
    case $1 in
    --dfu-util-command)
        (($# >= 2)) || fail $EX_USAGE '--dfu-util-command needs a command word'
        word=$2
        shift 2
        ;;
    --fast-progress)
        fast=1
        shift
        ;;
    *) break ;;
    esac
done

case $word in
list | version | upload_OTP | upload_FW | download_FW | setup_prepared_config | state_dir) ;;
'') fail $EX_USAGE 'usage: dfu-util_simulator.sh --dfu-util-command WORD [--fast-progress] [dfu-util arguments...]' ;;
*) fail $EX_USAGE "unknown command word \"$word\"" ;;
esac

if [[ $word == setup_prepared_config ]]; then
    (($# == 1 || $# == 2)) ||
        fail $EX_USAGE 'setup_prepared_config takes a configuration name and an optional serial number'
    exec "$KELVARO_UNIT" prepare "$@"
fi

if [[ $word == state_dir ]]; then
    (($# == 0)) || fail $EX_USAGE 'state_dir takes no arguments'
    exec "$KELVARO_UNIT" state
fi

# The word must name the operation the arguments ask for (the operation's option, and the
# alternate setting by number when one is given).
operation='' alt=''
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
    case ${args[i]} in
    -l | --list) operation=${operation:-list} ;;
    -V | --version) operation=${operation:-version} ;;
    -U | --upload | -U?* | --upload=*) operation=${operation:-upload} ;;
    -D | --download | -D?* | --download=*) operation=${operation:-download} ;;
    -a | --alt) alt=${args[i + 1]-} ;;
    -a?*) alt=${args[i]#-a} ;;
    --alt=*) alt=${args[i]#--alt=} ;;
    esac
done
case $word in
upload_OTP | upload_FW) expected=upload ;;
download_FW) expected=download ;;
*) expected=$word ;;
esac
if [[ -n $operation && $operation != "$expected" ]]; then
    fail $EX_USAGE "command word \"$word\" does not match the dfu-util arguments: $*"
fi
if [[ $alt =~ ^[0-9]+$ ]]; then
    case $word in
    upload_OTP) ((alt == 2)) || fail $EX_USAGE "upload_OTP reads alternate setting 2, not $alt" ;;
    upload_FW | download_FW) ((alt == 0)) || fail $EX_USAGE "$word uses alternate setting 0, not $alt" ;;
    esac
fi

# A private state (created when missing, refused when unsafe: exit 77) with a unit in it.
"$KELVARO_UNIT" check || exit

((fast)) && export KELVARO_SIM_FAST=1
export LD_LIBRARY_PATH=$KELVARO_EMULATOR_LIB_DIR${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
exec "$KELVARO_DFU_UTIL" "$@"

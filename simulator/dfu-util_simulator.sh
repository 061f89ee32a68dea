#!/usr/bin/env bash
# Stands in for dfu-util 0.11 talking to an STM32F4 ROM boot loader, for simulated
# units kept in a state directory (layout, timings and fault switches: README.md
# beside this script).
#
#   dfu-util_simulator.sh --dfu-util-command WORD [--fast-progress] [dfu-util arguments...]
#   dfu-util_simulator.sh --dfu-util-command setup_prepared_config NAME
#
# Standard output, standard error, exit codes and the files written for -U follow
# what dfu-util 0.11 does with such a unit. Messages of the simulator itself (not
# of the tool it imitates) start with "dfu-util_simulator.sh:".

set -u

readonly PROG=dfu-util
readonly SELF=dfu-util_simulator.sh
readonly EX_USAGE=64 EX_NOINPUT=66 EX_SOFTWARE=70 EX_CANTCREAT=73 EX_IOERR=74 EX_NOPERM=77

case ${BASH_SOURCE[0]} in
*/*) script_dir=${BASH_SOURCE[0]%/*} ;;
*) script_dir=. ;;
esac
readonly script_dir
# Set by resolve_state: the state directory and the per-user place of the default one and of
# the image cache.
state='' units_dir='' user_base=''

# Timings in milliseconds: realistic, and with --fast-progress. A unit's download_ms file
# overrides both, also beyond the 30 s the program waits for the tool.
readonly DOWNLOAD_MS_REAL=20000 DOWNLOAD_MS_FAST=200
readonly RETURN_DELAY_MS_REAL=4000 RETURN_DELAY_MS_FAST=300

readonly XFER_SIZE=2048
readonly VENDOR=0483 PRODUCT=df11 RELEASE=2200

# The four alternate settings of the boot loader: interface string, the name
# dfu-util shows for it, its memory segments (start:length), the backing file of
# the unit, and how many segments have no size multiplier (dfu-util warns once
# for each when it parses the string).
readonly -a ALT_STRING=(
    '@Internal Flash  /0x08000000/04*016Kg,01*064Kg,07*128Kg'
    '@Option Bytes  /0x1FFFC000/01*016 e'
    '@OTP Memory /0x1FFF7800/01*512 e,01*016 e'
    '@Device Feature/0xFFFF0000/01*004 e'
)
readonly -a ALT_IFNAME=('Internal Flash  ' 'Option Bytes  ' 'OTP Memory ' 'Device Feature')
readonly -a ALT_SEGMENTS=(
    '0x08000000:65536 0x08010000:65536 0x08020000:917504'
    '0x1FFFC000:16'
    '0x1FFF7800:512 0x1FFF7A00:16'
    '0xFFFF0000:4'
)
readonly -a ALT_FILE=(flash.bin '' otp.bin '')
readonly -a ALT_BARE_SEGMENTS=(0 1 2 1)
readonly FLASH_BASE=$((0x08000000)) FLASH_SIZE=1048576

readonly -a PREPARED_CONFIGS=(no_unit older_revision same_revision blank_otp other_product
    unknown_type erased_flash otp_read_fails two_units readback_differs)
readonly SERIAL1=3276357E3036 SERIAL2=3574364C3034
readonly SERIAL_RX='^[0-9A-Fa-f]{1,63}$'
readonly OTP_READ_FAILS_MESSAGE='dfu-util: dfuse_upload: libusb_control_transfer returned -9 (LIBUSB_ERROR_PIPE)'

# ---------------------------------------------------------------------------
# Small helpers (builtins only where they run on every call)

warnx() { printf '%s: %s\n' "$PROG" "$*" >&2; }
errx() {
    local code=$1
    shift
    warnx "$@"
    exit "$code"
}
sim_fail() {
    local code=$1
    shift
    printf '%s: %s\n' "$SELF" "$*" >&2
    exit "$code"
}

now_ms() {
    local t=${EPOCHREALTIME//[!0-9]/}
    REPLY=$((10#$t / 1000))
}

sleep_until() {
    local left
    now_ms
    left=$(($1 - REPLY))
    ((left > 0)) || return 0
    printf -v left '%d.%03d' $((left / 1000)) $((left % 1000))
    sleep "$left"
}

# Whole content of a file into REPLY (empty when missing).
read_all() {
    REPLY=''
    [[ -f $1 ]] || return 0
    IFS= read -r -d '' REPLY <"$1" || true
}

# First line of a file into REPLY (empty when missing).
read_line() {
    REPLY=''
    [[ -f $1 ]] || return 0
    IFS= read -r REPLY <"$1" || true
    REPLY=${REPLY%$'\r'}
}

# ---------------------------------------------------------------------------
# Private state: nothing here is steered by another user. The directories must be real
# directories (not links) of this user that nobody else may write to, and files are
# replaced (written beside, then renamed) rather than written through a link.

# The user the directories must belong to; KELVARO_SIM_OWNER_UID is a seam for tests.
owner_uid() { REPLY=${KELVARO_SIM_OWNER_UID:-$EUID}; }

# Why a directory is not private, into REPLY; empty when it is.
private_dir_problem() { # dir
    local -a st
    REPLY=''
    if [[ -L $1 ]]; then
        REPLY='it is a symbolic link'
    elif [[ ! -d $1 ]]; then
        REPLY='it is not a directory'
    elif ! read -r -a st < <(stat -c '%u %a' -- "$1"); then
        REPLY='its owner cannot be read'
    else
        owner_uid
        if [[ ${st[0]} != "$REPLY" ]]; then
            REPLY='it is owned by another user'
        elif (((8#${st[1]} & 8#022) != 0)); then
            REPLY='others may write to it'
        else
            REPLY=''
        fi
    fi
}

# Creates a directory readable by its user only (with missing parents) unless it exists.
make_private_dir() { # dir
    [[ -e $1 || -L $1 ]] || (umask 077 && mkdir -p -- "$1") 2>/dev/null
}

# $XDG_RUNTIME_DIR when it is a private directory of this user, else the user's cache.
find_user_base() {
    local home=~
    if [[ ${XDG_RUNTIME_DIR-} == /* ]]; then
        private_dir_problem "$XDG_RUNTIME_DIR"
        if [[ -z $REPLY ]]; then
            user_base=$XDG_RUNTIME_DIR
            return
        fi
    fi
    if [[ ${XDG_CACHE_HOME-} == /* ]]; then
        user_base=$XDG_CACHE_HOME
    else
        user_base=$home/.cache
    fi
}

# The state directory: $KELVARO_SIM_STATE, else kelvaro-simulator in the per-user place.
resolve_state() {
    find_user_base
    state=${KELVARO_SIM_STATE:-$user_base/kelvaro-simulator}
    units_dir=$state/units
    make_private_dir "$state"
    private_dir_problem "$state"
    [[ -z $REPLY ]] || sim_fail $EX_NOPERM "refusing the state directory $state: $REPLY"
    if [[ -L $units_dir || -L $state/lock ]]; then
        sim_fail $EX_NOPERM "refusing the state directory $state: it holds a symbolic link"
    fi
}

# Writes a file of the state by renaming a new file over it (a link there is replaced).
put_file() { # path content
    local tmp=$1.tmp.$$
    rm -f -- "$tmp"
    (set -C && printf '%s' "$2" >"$tmp") 2>/dev/null && mv -fT -- "$tmp" "$1" && return 0
    rm -f -- "$tmp"
    return 1
}

# Creates an empty file unless something is there already (never through a link).
touch_file() { # path
    [[ -e $1 || -L $1 ]] || (set -C && : >"$1") 2>/dev/null
}

# Units are listed under a shared lock on <state>/lock; setup_prepared_config swaps them
# under an exclusive one, so no run sees half a swap.
lock_fd=''
lock_state() { # -s or -x
    if [[ -z $lock_fd ]]; then
        exec {lock_fd}>>"$state/lock" || return 0
    fi
    flock "$1" "$lock_fd"
}
unlock_state() {
    [[ -n $lock_fd ]] && flock -u "$lock_fd"
    return 0
}

# A number as strtoul(..., 0) reads a whole word: hex with 0x, octal with 0, decimal.
is_number() { [[ $1 =~ ^(0[xX][0-9a-fA-F]+|0[0-7]*|[1-9][0-9]*)$ ]]; }

# Milliseconds from a unit's optional timing file, else the default of the mode.
unit_ms() {
    read_line "$1/$2"
    if [[ $REPLY =~ ^[0-9]+$ ]]; then
        REPLY=$((10#$REPLY))
    elif ((fast)); then
        REPLY=$4
    else
        REPLY=$3
    fi
}

file_size() {
    if [[ -f $1 ]]; then
        REPLY=$(stat -c %s -- "$1")
    else
        REPLY=0
    fi
}

print_banner() {
    local b=''
    local f=$script_dir/../src/device/expected_banner_linux.txt
    [[ -r $f ]] && { IFS= read -r -d '' b <"$f" || true; }
    if [[ -z $b ]]; then
        b=$'dfu-util 0.11\n\nCopyright 2005-2009 Weston Schmidt, Harald Welte and OpenMoko Inc.\n'
        b+=$'Copyright 2010-2021 Tormod Volden and Stefan Schmidt\n'
        b+=$'This program is Free Software and has ABSOLUTELY NO WARRANTY\n'
        b+=$'Please report bugs to http://sourceforge.net/p/dfu-util/tickets/\n\n'
    fi
    printf '%s' "$b"
}

print_usage() {
    local u
    IFS= read -r -d '' u <<'EOF'
Usage: dfu-util [options] ...
  -h --help			Print this help message
  -V --version			Print the version number
  -v --verbose			Print verbose debug statements
  -l --list			List currently attached DFU capable devices
  -e --detach			Detach currently attached DFU capable devices
  -E --detach-delay seconds	Time to wait before reopening a device after detach
  -d --device <vendor>:<product>[,<vendor_dfu>:<product_dfu>]
				Specify Vendor/Product ID(s) of DFU device
  -n --devnum <dnum>		Match given device number (devnum from --list)
  -p --path <bus-port. ... .port>	Specify path to DFU device
  -c --cfg <config_nr>		Specify the Configuration of DFU device
  -i --intf <intf_nr>		Specify the DFU Interface number
  -S --serial <serial_string>[,<serial_string_dfu>]
				Specify Serial String of DFU device
  -a --alt <alt>		Specify the Altsetting of the DFU Interface
				by name or by number
  -t --transfer-size <size>	Specify the number of bytes per USB Transfer
  -U --upload <file>		Read firmware from device into <file>
  -Z --upload-size <bytes>	Specify the expected upload size in bytes
  -D --download <file>		Write firmware from <file> into device
  -R --reset			Issue USB Reset signalling once we're finished
  -w --wait			Wait for device to appear
  -s --dfuse-address address<:...>	ST DfuSe mode string, specifying target
				address for raw file download or upload (not
				applicable for DfuSe file (.dfu) downloads).
				Add more DfuSe options separated with ':'
		leave		Leave DFU mode (jump to application)
		mass-erase	Erase the whole device (requires "force")
		unprotect	Erase read protected device (requires "force")
		will-reset	Expect device to reset (e.g. option bytes write)
		force		You really know what you are doing!
		<length>	Length of firmware to upload from device
EOF
    printf '%s' "$u" >&2
}

usage_error() {
    [[ -n $1 ]] && warnx "$1"
    print_usage
    exit $EX_USAGE
}

# ---------------------------------------------------------------------------
# Firmware images for the prepared configurations, made by the generator the
# build uses and cached per version of the generator.

image_dir=''

images_complete() {
    [[ -f $image_dir/embedded.bin && -f $image_dir/older.bin && -f $image_dir/other.bin ]]
}

ensure_images() {
    local gen=$script_dir/../tools/make_firmware.py key root tmp
    [[ -f $gen ]] || return 1
    key=$(cksum <"$gen") || return 1
    key=${key// /-}
    local cache=$user_base/kelvaro-simulator-images
    make_private_dir "$cache"
    if [[ -e $cache || -L $cache ]]; then
        private_dir_problem "$cache"
        [[ -z $REPLY ]] || sim_fail $EX_NOPERM "refusing the image cache $cache: $REPLY"
    fi
    for root in "$cache" "$state/images"; do
        image_dir=$root/$key
        images_complete && return 0
        tmp=$image_dir.tmp.$$
        rm -rf -- "$tmp"
        (umask 077 && mkdir -p -- "$tmp") 2>/dev/null || continue
        if ! python3 - "$gen" "$tmp" <<'PY'; then
import os, sys
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(sys.argv[1]))
import make_firmware as gen
out = sys.argv[2]
gen.main(["--out", out + "/embedded.bin"])
gen.main(["--out", out + "/older.bin", "--revision", "19"])
gen.main(["--out", out + "/other.bin", "--type", "36", "--name", "Pirn", "--revision", "12"])
PY
            rm -rf -- "$tmp"
            continue
        fi
        # Another run may have filled the cache meanwhile: keep a complete one.
        if ! mv -T -- "$tmp" "$image_dir" 2>/dev/null; then
            if images_complete; then
                rm -rf -- "$tmp"
            else
                rm -rf -- "$image_dir"
                mv -T -- "$tmp" "$image_dir" 2>/dev/null || rm -rf -- "$tmp"
            fi
        fi
        images_complete && return 0
    done
    return 1
}

# 512-byte OTP block: one 16-byte record at offset 0 (marker 11 47 23 01, type,
# FF FF FF, 8 further bytes), the rest erased. Type "blank": all 0xFF.
write_otp() {
    local file=$1 type=$2 ff t record=''
    if [[ $type != blank ]]; then
        printf -v t '\\x%02x' "$type"
        record="\\x11\\x47\\x23\\x01${t}\\xff\\xff\\xff\\x18\\x0b\\x1e\\x07\\x00\\x00\\x01\\x2c"
    fi
    printf -v ff '\\xff%.0s' {1..512}
    [[ -n $record ]] && ff=${ff:$((16 * 4))}
    # shellcheck disable=SC2059 # the format carries the bytes as escapes
    printf "$record$ff" >|"$file"
}

# make_unit DIR SERIAL OTP-TYPE IMAGE [FAULT [ARGUMENT]]
make_unit() {
    local dir=$1 serial=$2 type=$3 image=$4
    mkdir -p -- "$dir/faults" || return 1
    printf '%s\n' "$serial" >|"$dir/serial"
    write_otp "$dir/otp.bin" "$type"
    if [[ $image == erased ]]; then
        : >|"$dir/flash.bin"
    else
        cp -- "$image_dir/$image.bin" "$dir/flash.bin" || return 1
    fi
    if (($# > 4)); then
        printf '%s' "${6-}" >|"$dir/faults/$5"
    fi
    : >|"$dir/dfu_mode"
}

# setup_config NAME [SERIAL]: the units of a configuration replace those of the state in one
# step (a swap); SERIAL, when given, is unit1's serial number.
setup_config() {
    local name=$1 s1=${2:-$SERIAL1} known=0 c tmp old
    for c in "${PREPARED_CONFIGS[@]}"; do
        [[ $c == "$name" ]] && known=1
    done
    ((known)) || sim_fail $EX_USAGE "unknown prepared configuration \"$name\"" \
        "(known: ${PREPARED_CONFIGS[*]})"
    [[ $s1 =~ $SERIAL_RX ]] || sim_fail $EX_USAGE "a serial number is 1 to 63 hexadecimal digits, not \"$s1\""
    ensure_images || sim_fail $EX_SOFTWARE "cannot generate the firmware images"
    tmp=$state/units.new.$$ old=$state/units.old.$$
    rm -rf -- "$tmp" "$old"
    mkdir -p -- "$tmp" || sim_fail $EX_SOFTWARE "cannot write to $state"
    case $name in
    no_unit) ;;
    older_revision) make_unit "$tmp/unit1" "$s1" 30 older ;;
    same_revision) make_unit "$tmp/unit1" "$s1" 30 embedded ;;
    blank_otp) make_unit "$tmp/unit1" "$s1" blank older ;;
    other_product) make_unit "$tmp/unit1" "$s1" 36 other ;;
    unknown_type) make_unit "$tmp/unit1" "$s1" 7 older ;;
    erased_flash) make_unit "$tmp/unit1" "$s1" 30 erased ;;
    otp_read_fails)
        make_unit "$tmp/unit1" "$s1" 30 older otp_read_fails "$OTP_READ_FAILS_MESSAGE"
        ;;
    two_units)
        make_unit "$tmp/unit1" "$s1" 30 older &&
            make_unit "$tmp/unit2" $SERIAL2 30 older
        ;;
    readback_differs) make_unit "$tmp/unit1" "$s1" 30 older corrupt_write ;;
    esac || sim_fail $EX_SOFTWARE "cannot set up the units of \"$name\""
    lock_state -x
    if [[ -e $units_dir ]] && ! mv -T -- "$units_dir" "$old"; then
        rm -rf -- "$tmp"
        sim_fail $EX_SOFTWARE "cannot replace $units_dir"
    fi
    mv -T -- "$tmp" "$units_dir" || sim_fail $EX_SOFTWARE "cannot replace $units_dir"
    put_file "$state/config" "$name"$'\n'
    unlock_state
    rm -rf -- "$old"
}

# ---------------------------------------------------------------------------
# Units

unit_dirs=()

load_units() {
    local d
    unit_dirs=()
    for d in "$units_dir"/*/; do
        d=${d%/}
        [[ -d $d && ! -L $d ]] && unit_dirs+=("$d")
    done
}

# Units whose time has come appear again in DFU mode.
bring_back_units() {
    local d
    now_ms
    local now=$REPLY
    for d in "${unit_dirs[@]}"; do
        [[ -f $d/return_at ]] || continue
        read_line "$d/return_at"
        if [[ ! $REPLY =~ ^[0-9]+$ ]] || ((now >= 10#$REPLY)); then
            touch_file "$d/dfu_mode"
            rm -f -- "$d/return_at"
        fi
    done
}

# The unit leaves DFU mode and comes back after its return delay.
leave_dfu_mode() {
    local d=$1
    unit_ms "$d" return_delay_ms $RETURN_DELAY_MS_REAL $RETURN_DELAY_MS_FAST
    local delay=$REPLY
    now_ms
    rm -f -- "$d/dfu_mode"
    put_file "$d/return_at" "$((REPLY + delay))"$'\n'
}

has_fault() { [[ -e $1/faults/$2 ]]; }

unit_serial() {
    read_line "$1/serial"
    [[ -n $REPLY ]] || REPLY=UNKNOWN
}

# Interfaces that match the filters, in the order dfu-util finds them: last unit
# first, and alternate settings 3 to 0. Fills match_unit/match_alt/match_index;
# reports units that cannot be opened as dfu-util does.
match_unit=() match_alt=() match_index=()

probe() {
    local i d alt serial want_serial=$opt_serial
    # -S SERIAL[,SERIAL_DFU]: units in DFU mode are matched by the part after the comma, or
    # by the first part when that is empty; an empty serial matches every unit.
    if [[ $opt_serial == *,* ]]; then
        want_serial=${opt_serial#*,}
        [[ -n $want_serial ]] || want_serial=${opt_serial%%,*}
    fi
    match_unit=() match_alt=() match_index=()
    for ((i = ${#unit_dirs[@]} - 1; i >= 0; i--)); do
        d=${unit_dirs[i]}
        [[ -e $d/dfu_mode ]] || continue
        [[ -z $opt_devnum || $opt_devnum == $((7 + i)) ]] || continue
        [[ -z $opt_path || $opt_path == "1-$((4 + i))" ]] || continue
        [[ -z $opt_cfg || $opt_cfg == 1 ]] || continue
        [[ -z $opt_intf || $opt_intf == 0 ]] || continue
        if [[ -n $want_serial ]]; then
            unit_serial "$d"
            [[ $REPLY == "$want_serial" ]] || continue
        fi
        if has_fault "$d" access_denied; then
            warnx "Cannot open DFU device $VENDOR:$PRODUCT found on devnum $((7 + i))" \
                "(LIBUSB_ERROR_ACCESS)"
            continue
        fi
        for alt in 3 2 1 0; do
            if [[ -n $opt_alt ]]; then
                if is_number "$opt_alt"; then
                    ((opt_alt == alt)) || continue
                else
                    [[ $opt_alt == "${ALT_STRING[alt]}" ]] || continue
                fi
            fi
            match_unit+=("$d")
            match_alt+=("$alt")
            match_index+=("$i")
        done
    done
}

# ---------------------------------------------------------------------------
# dfu-util's command line

opt_mode=none opt_alt='' opt_serial='' opt_devnum='' opt_path='' opt_cfg='' opt_intf=''
opt_s='' opt_s_set=0 opt_file=''

readonly -a LONG_NAMES=(help version verbose list detach detach-delay device devnum path cfg intf
    serial alt transfer-size upload upload-size download reset wait dfuse-address)
readonly -a LONG_SHORT=(h V v l e E d n p c i S a t U Z D R w s)
readonly SHORT_WITH_ARG=EdnpciSatUZDs SHORT_FLAGS=hVvleRw

apply_option() { # letter [value]
    case $1 in
    h) print_usage && exit 0 ;;
    V) opt_mode=version ;;
    l) opt_mode=list ;;
    e) opt_mode=detach ;;
    U) opt_mode=upload opt_file=$2 ;;
    D) opt_mode=download opt_file=$2 ;;
    a) opt_alt=$2 ;;
    S) opt_serial=$2 ;;
    n) opt_devnum=$2 ;;
    p) opt_path=$2 ;;
    c) opt_cfg=$2 ;;
    i) opt_intf=$2 ;;
    s) opt_s=$2 opt_s_set=1 ;;
    *) ;; # -v -R -w -d -t -Z -E: accepted, no effect on a simulated unit
    esac
}

parse_tool_args() {
    local arg name value k letter i found matches
    while (($#)); do
        arg=$1
        shift
        case $arg in
        --)
            if (($#)); then
                printf 'Error: Unexpected argument: %s\n\n' "$1" >&2
                usage_error ''
            fi
            break
            ;;
        --?*)
            name=${arg#--} value='' found=''
            [[ $name == *=* ]] && value=${name#*=} && name=${name%%=*} && found='='
            matches=()
            for k in "${!LONG_NAMES[@]}"; do
                if [[ ${LONG_NAMES[k]} == "$name" ]]; then
                    matches=("$k")
                    break
                fi
                [[ ${LONG_NAMES[k]} == "$name"* ]] && matches+=("$k")
            done
            if ((${#matches[@]} == 0)); then
                usage_error "unrecognized option '--$name'"
            elif ((${#matches[@]} > 1)); then
                local list=''
                for k in "${matches[@]}"; do list+=" '--${LONG_NAMES[k]}'"; done
                usage_error "option '--$name' is ambiguous; possibilities:$list"
            fi
            letter=${LONG_SHORT[matches[0]]}
            name=${LONG_NAMES[matches[0]]}
            if [[ $SHORT_WITH_ARG == *"$letter"* ]]; then
                if [[ -z $found ]]; then
                    (($#)) || usage_error "option '--$name' requires an argument"
                    value=$1
                    shift
                fi
                apply_option "$letter" "$value"
            else
                [[ -z $found ]] || usage_error "option '--$name' doesn't allow an argument"
                apply_option "$letter"
            fi
            ;;
        -?*)
            for ((i = 1; i < ${#arg}; i++)); do
                letter=${arg:i:1}
                if [[ $SHORT_WITH_ARG == *"$letter"* ]]; then
                    value=${arg:i+1}
                    if [[ -z $value ]]; then
                        (($#)) || usage_error "option requires an argument -- '$letter'"
                        value=$1
                        shift
                    fi
                    apply_option "$letter" "$value"
                    break
                elif [[ $SHORT_FLAGS == *"$letter"* ]]; then
                    apply_option "$letter"
                else
                    usage_error "invalid option -- '$letter'"
                fi
            done
            ;;
        *)
            printf 'Error: Unexpected argument: %s\n\n' "$arg" >&2
            usage_error ''
            ;;
        esac
    done
}

# -s ADDRESS[:MODIFIER...] as dfu-util reads it.
dfuse_present=0 dfuse_address=0 dfuse_length=0 dfuse_leave=0

parse_dfuse_options() {
    local rest=$1 word
    if [[ $rest != :* ]]; then
        word=${rest%%:*}
        is_number "$word" || errx $EX_USAGE "Invalid dfuse address: $rest"
        dfuse_address=$((word & 0xFFFFFFFF)) dfuse_present=1
        rest=${rest:${#word}}
    fi
    while [[ -n $rest ]]; do
        if [[ $rest == :* ]]; then
            rest=${rest:1}
            continue
        fi
        word=${rest%%:*}
        case $word in
        leave) dfuse_leave=1 ;;
        force | unprotect | mass-erase | will-reset)
            sim_fail $EX_SOFTWARE "the DfuSe modifier \"$word\" is not simulated"
            ;;
        *)
            is_number "$word" || errx $EX_USAGE "Invalid dfuse modifier: $rest"
            dfuse_length=$((word & 0xFFFFFFFF))
            ;;
        esac
        rest=${rest:${#word}}
    done
}

# ---------------------------------------------------------------------------
# What dfu-util prints while it talks to the unit

last_progress=-1

# dfu-util's progress bar: redrawn in place with a carriage return, only when the
# bar changes; a full bar ends the line with "<desc> done.".
progress_bar() { # desc curr max
    local desc=$1 curr=$2 max=$3 p bar pad
    ((max < curr)) && max=$((curr + 1))
    ((max == 0 && curr == 0)) && max=1
    p=$((25 * curr / max))
    ((p > 25)) && p=25
    ((p == last_progress)) && return 0
    last_progress=$p
    printf -v bar '%*s' "$p" ''
    printf -v pad '%*s' $((25 - p)) ''
    printf '\r%s\t[%s%s] %3d%% %12d bytes' "$desc" "${bar// /=}" "$pad" $((100 * curr / max)) "$curr"
    ((p == 25)) && printf '\n%s done.\n' "$desc"
    return 0
}

# Would progress_bar draw for this position?
progress_changes() { # curr max
    local p=$((25 * $1 / ($2 > 0 ? $2 : 1)))
    ((p > 25)) && p=25
    ((p != last_progress))
}

print_opening() { # unit alt
    printf 'Opening DFU capable USB device...\n'
    printf 'Device ID %s:%s\n' $VENDOR $PRODUCT
    printf 'Device DFU version 011a\n'
    printf 'Claiming USB DFU Interface...\n'
    printf 'Setting Alternate Interface #%d ...\n' "$2"
    printf 'Determining device status...\n'
    if has_fault "$1" start_in_dfu_error; then
        printf "DFU state(10) = dfuERROR, status(10) = Device's firmware is corrupt. "
        printf 'It cannot return to run-time (non-DFU) operations\n'
        printf 'Clearing status\n'
        printf 'Determining device status...\n'
    fi
    printf 'DFU state(2) = dfuIDLE, status(0) = No error condition is present\n'
    printf 'DFU mode device DFU version 011a\n'
    printf 'Device returned transfer size %d\n' $XFER_SIZE
}

print_memory_layout() { # alt
    local k
    printf 'DfuSe interface name: "%s"\n' "${ALT_IFNAME[$1]}"
    for ((k = 0; k < ALT_BARE_SEGMENTS[$1]; k++)); do
        warnx "Non-valid multiplier ' ', assuming bytes"
    done
}

# Segment of an alternate setting that holds an address: REPLY=start, seg_len.
seg_len=0
find_segment() { # alt address
    local s start len
    for s in ${ALT_SEGMENTS[$1]}; do
        start=$((${s%%:*})) len=${s##*:}
        if (($2 >= start && $2 < start + len)); then
            REPLY=$start seg_len=$len
            return 0
        fi
    done
    return 1
}

# Exactly one interface, or dfu-util's complaint.
select_interface() {
    probe
    ((${#match_unit[@]} > 0)) || errx $EX_IOERR 'No DFU capable USB device available'
    if ((${#match_unit[@]} > 1)); then
        errx $EX_IOERR "More than one DFU capable USB device found! Try \`--list' and specify" \
            $'the serial number or disconnect all but one device\n'
    fi
    sel_unit=${match_unit[0]} sel_alt=${match_alt[0]}
}

# Bytes [offset, offset+count) of a memory backing file, erased (0xFF) beyond its end.
append_memory() { # backing-file offset count target
    local take=0
    if [[ -n $1 && -f $1 ]]; then
        file_size "$1"
        take=$((REPLY - $2))
        ((take < 0)) && take=0
        ((take > $3)) && take=$3
    fi
    if ((take > 0)); then
        dd if="$1" iflag=skip_bytes,count_bytes skip="$2" count="$take" bs=65536 status=none >>"$4"
    fi
    if (($3 > take)); then
        head -c $(($3 - take)) /dev/zero | tr '\0' '\377' >>"$4"
    fi
}

# ---------------------------------------------------------------------------
# Operations

do_list() {
    local k d alt i
    probe
    for k in "${!match_unit[@]}"; do
        d=${match_unit[k]} alt=${match_alt[k]} i=${match_index[k]}
        unit_serial "$d"
        printf 'Found DFU: [%s:%s] ver=%s, devnum=%d, cfg=1, intf=0, path="1-%d", alt=%d, name="%s", serial="%s"\n' \
            $VENDOR $PRODUCT $RELEASE $((7 + i)) $((4 + i)) "$alt" "${ALT_STRING[alt]}" "$REPLY"
    done
    exit 0
}

# Creates the -U file as dfu-util does: never over an existing one.
create_upload_file() {
    local path=$1 dir
    if [[ -e $path || -L $path ]]; then
        warnx "Cannot open file $path for writing: File exists"
        exit $EX_CANTCREAT
    fi
    dir=.
    [[ $path == */* ]] && dir=${path%/*}
    [[ -z $dir ]] && dir=/
    if [[ ! -d $dir ]]; then
        warnx "Cannot open file $path for writing: No such file or directory"
        exit $EX_CANTCREAT
    fi
    if ! (set -C && : >"$path") 2>/dev/null; then
        warnx "Cannot open file $path for writing: Permission denied"
        exit $EX_CANTCREAT
    fi
}

do_upload() {
    local address limit base total chunk stall_at=-1 backing
    select_interface
    print_opening "$sel_unit" "$sel_alt"
    create_upload_file "$opt_file"
    ((opt_s_set)) && parse_dfuse_options "$opt_s"
    limit=$dfuse_length
    if ((dfuse_present)); then
        print_memory_layout "$sel_alt"
        address=$dfuse_address
        find_segment "$sel_alt" "$address" || errx $EX_USAGE "$(printf 'Page at 0x%08x is not readable' "$address")"
        if ((limit == 0)); then
            limit=$((REPLY + seg_len - address))
            printf 'Limiting upload to end of memory segment, %d bytes\n' "$limit"
        fi
    else
        # shellcheck disable=SC2086 # one word per segment
        set -- ${ALT_SEGMENTS[sel_alt]}
        address=$((${1%%:*}))
        if ((limit == 0)); then
            warnx 'Unbound upload not supported on DfuSe devices'
            limit=16384
        fi
        printf 'Limiting default upload to %d bytes\n' "$limit"
    fi

    # Where the transfer breaks off: past the memory of the alternate setting, or
    # where a fault says so. Only whole transfers before that reach the file.
    # shellcheck disable=SC2086 # one word per segment
    set -- ${ALT_SEGMENTS[sel_alt]}
    base=$((${1%%:*}))
    local mem_end=$base
    for chunk in "$@"; do
        mem_end=$((${chunk%%:*} + ${chunk##*:}))
    done
    if ((address + limit > mem_end)); then
        stall_at=$(((mem_end - address) / XFER_SIZE * XFER_SIZE))
    fi
    if ((sel_alt == 2)) && has_fault "$sel_unit" otp_read_fails; then
        stall_at=0
    elif has_fault "$sel_unit" upload_stall; then
        read_all "$sel_unit/faults/upload_stall"
        local n=${REPLY//[!0-9]/}
        [[ -n $n ]] || n=$XFER_SIZE
        n=$((10#$n / XFER_SIZE * XFER_SIZE))
        ((n < limit && (stall_at < 0 || n < stall_at))) && stall_at=$n
    fi
    ((stall_at >= limit)) && stall_at=-1

    progress_bar Upload 0 1
    total=$limit
    ((stall_at >= 0)) && total=$stall_at
    backing=''
    [[ -n ${ALT_FILE[sel_alt]} ]] && backing=$sel_unit/${ALT_FILE[sel_alt]}
    append_memory "$backing" $((address - base)) "$total" "$opt_file"
    for ((chunk = XFER_SIZE; chunk <= total && chunk < limit; chunk += XFER_SIZE)); do
        progress_bar Upload "$chunk" "$limit"
    done
    if ((stall_at >= 0)); then
        if ((sel_alt == 2)) && has_fault "$sel_unit" otp_read_fails; then
            read_all "$sel_unit/faults/otp_read_fails"
            printf '\n'
            [[ -n $REPLY ]] && printf '%s' "$REPLY"
            [[ -n $REPLY && $REPLY != *$'\n' ]] && printf '\n'
        fi
        errx $EX_IOERR "dfuse_upload: libusb_control_transfer returned -9 (LIBUSB_ERROR_PIPE)"
    fi
    progress_bar Upload "$total" "$total"
    if ((dfuse_leave)); then
        printf 'Submitting leave request...\n'
        printf 'Transitioning to dfuMANIFEST state\n'
        leave_dfu_mode "$sel_unit"
    fi
    exit 0
}

# Reads the download file as dfu-util does before it looks for a device: sets
# image_size (without a valid suffix) and suffix_bcd_dfu.
image_size=0 suffix_bcd_dfu=0

load_download_file() {
    local path=$1 size
    if [[ ! -e $path ]]; then
        errx $EX_NOINPUT "Could not open file $path for reading: No such file or directory"
    elif [[ -d $path ]]; then
        errx $EX_NOINPUT "Could not open file $path for reading: Is a directory"
    elif [[ ! -r $path ]]; then
        errx $EX_NOINPUT "Could not open file $path for reading: Permission denied"
    fi
    file_size "$path"
    size=$REPLY image_size=$REPLY
    if ((size < 16)); then
        warnx 'Warning: File too short for DFU suffix'
        warnx 'A valid DFU suffix will be required in a future dfu-util release'
        return
    fi
    local -a s
    read -r -a s < <(od -An -v -tx1 -j $((size - 16)) -N 16 -- "$path" | tr '\n' ' ')
    if [[ ${s[8]}${s[9]}${s[10]} != 554644 ]]; then
        warnx 'Warning: Invalid DFU suffix signature'
        warnx 'A valid DFU suffix will be required in a future dfu-util release'
        return
    fi
    # dwCRC is the complement of the usual CRC-32 of everything before it; gzip
    # stores that CRC-32 in its trailer.
    local -a crc
    read -r -a crc < <(head -c $((size - 4)) -- "$path" | gzip -1 -c | tail -c 8 | od -An -tx1 -N 4)
    if (((0x${crc[3]}${crc[2]}${crc[1]}${crc[0]} ^ 0xFFFFFFFF) != 0x${s[15]}${s[14]}${s[13]}${s[12]})); then
        warnx 'Warning: DFU suffix CRC does not match'
        warnx 'A valid DFU suffix will be required in a future dfu-util release'
        return
    fi
    suffix_bcd_dfu=$((0x${s[7]}${s[6]}))
    local length=$((0x${s[11]}))
    ((length < 16)) && errx $EX_IOERR "Unsupported DFU suffix length $length"
    ((length > size)) && errx $EX_IOERR "Invalid DFU suffix length $length"
    image_size=$((size - length))
}

# Bytes [from, to) of the image into the same place of the bound flash file.
write_flash() { # image from to
    (($3 > $2)) || return 0
    dd if="$1" of="$flash" iflag=skip_bytes,count_bytes oflag=seek_bytes conv=notrunc \
        skip="$2" seek="$2" count=$(($3 - $2)) bs=65536 status=none
}

# The selected unit is still there: same directory, still in DFU mode. Else it was pulled
# (or swapped): dfu-util's failing request and exit 74.
unit_dir_fd=''
still_connected() { # what failed
    [[ /dev/fd/$unit_dir_fd -ef $sel_unit && -e $sel_unit/dfu_mode ]] && return 0
    errx $EX_IOERR "Error during $1"
}

# Sleeps so that the progress reaches position pos of n at its share of the phase.
pace() { # phase-start phase-ms pos n
    local target=$(($1 + $2 * $3 / ($4 > 0 ? $4 : 1)))
    now_ms
    # Short waits are merged into the next one: a sleep costs a process start.
    ((target - REPLY >= 40)) && sleep_until "$target"
    return 0
}

do_download() {
    local path=$opt_file
    load_download_file "$path"
    select_interface
    print_opening "$sel_unit" "$sel_alt"
    ((sel_alt == 0)) || sim_fail $EX_SOFTWARE "writing alternate setting $sel_alt is not simulated"
    ((opt_s_set)) && parse_dfuse_options "$opt_s"
    print_memory_layout "$sel_alt"
    if ((!dfuse_present)); then
        if ((suffix_bcd_dfu != 0x11a)); then
            warnx 'Only DfuSe file version 1.1a is supported'
            errx $EX_USAGE '(for raw binary download, use the --dfuse-address option)'
        fi
        sim_fail $EX_SOFTWARE 'downloading a DfuSe file is not simulated'
    fi
    ((suffix_bcd_dfu == 0x11a)) && errx $EX_USAGE 'This is a DfuSe file, not meant for raw download'

    local address=$dfuse_address size=$image_size
    printf 'Downloading element to address = 0x%08x, size = %d\n' "$address" "$size"
    local last=$(((address + size - 1) & 0xFFFFFFFF))
    if ((last < FLASH_BASE || last >= FLASH_BASE + FLASH_SIZE)); then
        errx $EX_USAGE "$(printf 'Last page at 0x%08x is not writeable' "$last")"
    fi
    ((address == FLASH_BASE)) ||
        sim_fail $EX_SOFTWARE "$(printf 'writing from 0x%08x is not simulated' "$address")"

    unit_ms "$sel_unit" download_ms $DOWNLOAD_MS_REAL $DOWNLOAD_MS_FAST
    local total_ms=$REPLY
    local erase_ms=$((total_ms * 2 / 5)) write_ms=$((total_ms - total_ms * 2 / 5))
    local chunks=$(((size + XFER_SIZE - 1) / XFER_SIZE)) k p start written=0

    # The write goes to the unit selected now, also if another one is swapped in under its
    # name meanwhile; that unit counts as pulled, and the write fails as with a real one.
    local flash=$sel_unit/flash.bin
    [[ -L $flash ]] && sim_fail $EX_SOFTWARE "$flash is a symbolic link"
    exec {unit_fd}<"$sel_unit" {flash_fd}<>"$flash" ||
        sim_fail $EX_SOFTWARE "cannot open $flash"
    unit_dir_fd=$unit_fd
    flash=/dev/fd/$flash_fd
    unlock_state

    # First pass: erase the pages the image touches.
    now_ms
    start=$REPLY
    progress_bar 'Erase   ' 0 1
    if has_fault "$sel_unit" erase_error; then
        pace "$start" "$erase_ms" 1 "$chunks"
        errx $EX_IOERR 'ERASE_PAGE not correctly executed'
    fi
    for ((k = 0; k < chunks; k++)); do
        p=$((k * XFER_SIZE))
        if progress_changes "$p" "$size"; then
            pace "$start" "$erase_ms" "$k" "$chunks"
            still_connected 'special command "ERASE_PAGE" get_status'
            progress_bar 'Erase   ' "$p" "$size"
        fi
    done
    pace "$start" "$erase_ms" 1 1
    still_connected 'special command "ERASE_PAGE" get_status'
    : >|"$flash"
    progress_bar 'Erase   ' "$size" "$size"

    # Second pass: write the chunks; what is written is in flash.bin at once.
    now_ms
    start=$REPLY
    progress_bar Download 0 1
    if has_fault "$sel_unit" write_error; then
        pace "$start" "$write_ms" 1 "$chunks"
        printf ' failed!\n'
        printf 'DFU state(10) = dfuERROR, status(3) = Device is unable to write memory\n' >&2
        errx $EX_IOERR "Failed to write whole chunk: -1 of $((size < XFER_SIZE ? size : XFER_SIZE)) bytes"
    fi
    for ((k = 0; k < chunks; k++)); do
        p=$((k * XFER_SIZE))
        if progress_changes "$p" "$size"; then
            pace "$start" "$write_ms" "$k" "$chunks"
            still_connected 'download get_status'
            write_flash "$path" "$written" "$p" || sim_fail $EX_SOFTWARE "cannot store the image in $sel_unit/flash.bin"
            written=$p
            progress_bar Download "$p" "$size"
        fi
    done
    pace "$start" "$write_ms" 1 1
    still_connected 'download get_status'
    write_flash "$path" "$written" "$size" || sim_fail $EX_SOFTWARE "cannot store the image in $sel_unit/flash.bin"
    if has_fault "$sel_unit" corrupt_write; then
        corrupt_byte "$flash" "$size"
    fi
    progress_bar Download "$size" "$size"
    printf 'File downloaded successfully\n'

    if ((dfuse_leave)); then
        printf 'Submitting leave request...\n'
        if has_fault "$sel_unit" vanish_after_leave; then
            leave_dfu_mode "$sel_unit"
            errx $EX_IOERR 'Error during download get_status'
        fi
        printf 'Transitioning to dfuMANIFEST state\n'
        leave_dfu_mode "$sel_unit"
    fi
    exit 0
}

# Changes one byte of the stored image: at the offset given as the fault's
# argument, else the first byte after the 2048 bytes that hold the FW info.
corrupt_byte() { # file size
    local offset value
    read_all "$sel_unit/faults/corrupt_write"
    offset=${REPLY//[!0-9]/}
    if [[ -n $offset ]] && ((10#$offset < $2)); then
        offset=$((10#$offset))
    elif (($2 > XFER_SIZE)); then
        offset=$XFER_SIZE
    else
        offset=$(($2 - 1))
    fi
    ((offset >= 0)) || return 0
    value=$(od -An -tu1 -j "$offset" -N 1 -- "$1")
    printf -v value '\\%03o' $(((${value// /} ^ 0xFF) & 0xFF))
    # shellcheck disable=SC2059 # an octal escape that prints the byte
    printf "$value" | dd of="$1" bs=1 seek="$offset" count=1 conv=notrunc status=none
}

# ---------------------------------------------------------------------------

main() {
    local word='' fast=0
    while (($#)); do
        case $1 in
        --dfu-util-command)
            (($# >= 2)) || sim_fail $EX_USAGE '--dfu-util-command needs a command word'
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
    list | version | upload_OTP | upload_FW | download_FW | setup_prepared_config) ;;
    '') sim_fail $EX_USAGE 'usage: dfu-util_simulator.sh --dfu-util-command WORD [--fast-progress] [dfu-util arguments...]' ;;
    *) sim_fail $EX_USAGE "unknown command word \"$word\"" ;;
    esac
    resolve_state
    [[ -e $state/fast_progress ]] && fast=1

    if [[ $word == setup_prepared_config ]]; then
        (($# == 1 || $# == 2)) ||
            sim_fail $EX_USAGE 'setup_prepared_config takes a configuration name and an optional serial number'
        setup_config "$@"
        printf 'Prepared configuration "%s" in %s\n' "$1" "$state"
        exit 0
    fi

    # A newcomer finds a unit with an older firmware, ready for an upgrade.
    lock_state -s
    if [[ ! -d $units_dir ]]; then
        unlock_state
        setup_config older_revision
        lock_state -s
    fi
    load_units
    bring_back_units

    parse_tool_args "$@"
    local expected
    case $word in
    list) expected=list ;;
    version) expected=version ;;
    upload_OTP | upload_FW) expected=upload ;;
    download_FW) expected=download ;;
    esac
    if [[ $opt_mode != none && $opt_mode != "$expected" ]]; then
        sim_fail $EX_USAGE "command word \"$word\" does not match the dfu-util arguments: $*"
    fi
    if [[ -n $opt_alt ]] && is_number "$opt_alt"; then
        case $word in
        upload_OTP) ((opt_alt == 2)) || sim_fail $EX_USAGE "upload_OTP reads alternate setting 2, not $opt_alt" ;;
        upload_FW | download_FW) ((opt_alt == 0)) || sim_fail $EX_USAGE "$word uses alternate setting 0, not $opt_alt" ;;
        esac
    fi

    print_banner
    case $opt_mode in
    version) exit 0 ;;
    none)
        printf 'You need to specify one of -D or -U\n' >&2
        usage_error ''
        ;;
    list) do_list ;;
    upload) do_upload ;;
    download) do_download ;;
    detach) sim_fail $EX_SOFTWARE 'detach is not simulated: the units are in DFU mode already' ;;
    esac
}

main "$@"

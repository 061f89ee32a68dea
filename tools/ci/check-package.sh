#!/usr/bin/env bash
# Makes the Debian package and checks it the way a user meets it: its contents and
# control fields (Depends: dfu-util), no path of the build tree in any installed file, the
# hardening of the program (dpkg-buildflags), the desktop entry and AppStream metainfo
# validators, lintian (no errors, no hardening tags), installing it with apt-get, the
# installed program's --version, --help, its first words without a display and in
# simulator mode, a run of the installed program under Xvfb against the emulated boot
# loader up to the install offer, a --once upgrade of an emulated unit with
# /usr/bin/dfu-util and TMPDIR on a noexec mount (where mounts are allowed), and a clean
# removal. Installs what it needs; needs root (or sudo).
#
#   tools/ci/check-package.sh [BUILD-DIR]     (default: build/). The package is built in
#                                          BUILD-DIR/deb, configured as Debian packages are
#                                          (-DKELVARO_SYSTEM_DFU_UTIL=ON
#                                          -DKELVARO_DPKG_BUILDFLAGS=ON); its emulated boot
#                                          loader serves the runs.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

PACKAGE=kelvaro-upgrade
APP_ID=example.kelvaro.upgrade
WINDOW_TITLE="Kelvaro Firmware Upgrade"
# Every file the package holds, nothing more (in particular nothing of the test stand-ins).
EXPECTED_FILES="./lib/udev/rules.d/70-kelvaro-upgrade.rules
./usr/bin/kelvaro-upgrade
./usr/bin/kelvaro-upgrade-cli
./usr/share/applications/$APP_ID.desktop
./usr/share/doc/kelvaro-upgrade/changelog.gz
./usr/share/doc/kelvaro-upgrade/copyright
./usr/share/icons/hicolor/scalable/apps/$APP_ID.svg
./usr/share/man/man1/kelvaro-upgrade.1.gz
./usr/share/man/man1/kelvaro-upgrade-cli.1.gz
./usr/share/metainfo/$APP_ID.metainfo.xml"

step() { printf '\n=== %s\n' "$*"; }
fail() {
    printf 'check-package: FAILED: %s\n' "$*" >&2
    exit 1
}
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
installed() {
    dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null | grep -q "install ok installed"
}
no_working_directory_in() {
    [ -z "$(find "$1" -maxdepth 1 -name 'upgrade_*' -print -quit)" ]
}

# Runs inside xvfb-run: the installed program against the emulated boot loader, until the
# flow machine offers the install; then closes the window as a window manager would.
installed_run() {
    local emulator="$1" state="$2" tmp="$3" log="$4" home="$5"
    # A private home: the run's record, session log and settings stay out of the user's.
    mkdir -p "$home"
    mkdir -p -m 700 "$home/run"
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" KELVARO_SIM_STATE="$state" TMPDIR="$tmp" \
        LD_LIBRARY_PATH="$emulator" \
        /usr/bin/kelvaro-upgrade --use-log-window >"$log.stdout" 2>"$log" &
    local pid=$! ticks=0
    until grep -q '"SM_B: /sig_UpgradePossible"' "$log"; do
        if ! kill -0 "$pid" 2>/dev/null; then
            cat "$log" >&2
            fail "the installed program ended before it offered the install"
        fi
        if [ "$ticks" -ge 600 ]; then
            cat "$log" >&2
            kill "$pid"
            fail "no install offer within 60 s"
        fi
        sleep 0.1
        ticks=$((ticks + 1))
    done
    grep -q 'Result of execution test: status was ok and output: "as expected"' "$log" ||
        fail "/usr/bin/dfu-util failed the self-test"
    grep -q '^Info: Download  enabled' "$log" || fail "the install button was not enabled"
    ! grep 'Start  ' "$log" | grep -v 'Start  "/usr/bin/dfu-util"' ||
        fail "the program ran another tool than /usr/bin/dfu-util"
    echo "install offered: $(grep -c 'Start  "/usr/bin/dfu-util"' "$log") runs of /usr/bin/dfu-util"
    ! no_working_directory_in "$tmp" || fail "no working directory under $tmp while running"
    [ -z "$(find "$tmp"/upgrade_* -type f -perm /111 -print -quit)" ] ||
        fail "something executable in the working directory: $(find "$tmp"/upgrade_* -type f -perm /111)"

    local window
    window="$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" --name "$WINDOW_TITLE" | head -n 1)" ||
        fail "window \"$WINDOW_TITLE\" not found"
    python3 "$here/tools/ci/close_x11_window.py" "$window"
    ticks=0
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$ticks" -ge 300 ]; then
            kill "$pid"
            fail "the program did not end within 30 s of its window being closed"
        fi
        sleep 0.1
        ticks=$((ticks + 1))
    done
    local code=0
    wait "$pid" || code=$?
    [ "$code" -eq 0 ] || { cat "$log" >&2; fail "the program exited with $code"; }
    no_working_directory_in "$tmp" || fail "the working directory was left under $tmp"
    echo "window closed, program ended with 0, working directory removed"
}

if [ "${1:-}" = "--installed-run" ]; then
    shift
    installed_run "$@"
    exit 0
fi

# Made absolute (and made, when it is not there yet), so that the path check below looks
# for the build tree's own path and not for a bare relative name.
mkdir -p "${1:-$here/build}"
build="$(cd "${1:-$here/build}" && pwd)"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"
kelvaro_install_deps
kelvaro_install_deps "${KELVARO_PACKAGING_PACKAGES[@]}"

pkgbuild="$build/deb"
step "Building the package in $pkgbuild"
# Debian's way: the system's dfu-util, Debian's build flags, no tests. The options are given
# every time, so the directory is the package build whatever configured it before.
cmake -S "$here" -B "$pkgbuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKELVARO_QT_MAJOR="$(kelvaro_qt_major)" -DKELVARO_BUILD_TESTS=OFF \
    -DKELVARO_SYSTEM_DFU_UTIL=ON -DKELVARO_SYSTEM_DFU_UTIL_PATH=/usr/bin/dfu-util \
    -DKELVARO_DPKG_BUILDFLAGS=ON
cmake --build "$pkgbuild" -j "${KELVARO_JOBS:-$(nproc)}"
cmake --build "$pkgbuild" --target package
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$pkgbuild/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
deb="$pkgbuild/${PACKAGE}_${version}_${arch}.deb"
[ -f "$deb" ] || fail "$deb was not made"
echo "$deb"

work="$(mktemp -d)"
noexec_mounted=""
cleanup() {
    if installed; then
        as_root apt-get purge -y -qq "$PACKAGE" >/dev/null || true
    fi
    if [ -n "$noexec_mounted" ]; then
        as_root umount "$noexec_mounted" || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

step "Contents (dpkg-deb -c)"
dpkg-deb -c "$deb"
actual="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)"
if [ "$actual" != "$(sort <<<"$EXPECTED_FILES")" ]; then
    diff <(sort <<<"$EXPECTED_FILES") <(echo "$actual") >&2 || true
    fail "the package holds other files than expected (< expected, > found)"
fi
dpkg-deb -c "$deb" | awk '$2 != "root/root" { exit 1 }' || fail "files not owned by root"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { exit 1 }' ||
    fail "a program is not mode 0755"
dpkg-deb -c "$deb" | awk '$1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { exit 1 }' ||
    fail "a data file is not mode 0644"

step "Control (dpkg-deb -I)"
dpkg-deb -I "$deb"
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = "$PACKAGE" ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
depends="$(field Depends)"
qt="$(kelvaro_qt_major)"
if [ "$qt" = 6 ]; then
    qt_packages="libqt6core6 libqt6gui6 libqt6widgets6"
else
    qt_packages="libqt5core5a libqt5gui5 libqt5widgets5"
fi
for dep in libc6 $qt_packages dfu-util; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
# Debian's dfu-util of a version the self-test accepts; the program itself needs no libusb.
grep -Eq "(^|, )dfu-util \(>= 0\.9\)(,|$)" <<<"$depends" || fail "Depends: not dfu-util (>= 0.9): $depends"
! grep -q "libusb" <<<"$depends" || fail "Depends names libusb, which only a carried dfu-util needs: $depends"
[ "$(field Homepage)" = "$(sed -n 's/^KELVARO_HOMEPAGE:STRING=//p' "$pkgbuild/CMakeCache.txt")" ] ||
    fail "Homepage: $(field Homepage)"
control="$(dpkg-deb --ctrl-tarfile "$deb" | tar -t)"
for script in ./postinst ./postrm; do
    grep -qx "$script" <<<"$control" || fail "no $script"
done
mkdir -p "$work/control"
dpkg-deb -e "$deb" "$work/control"
for script in postinst postrm; do
    grep -q 'udevadm control --reload' "$work/control/$script" || fail "$script does not reload udev"
    grep -q 'udevadm trigger' "$work/control/$script" || fail "$script does not trigger udev"
done

step "No path of the build tree in any file, nothing carried that Debian has"
dpkg-deb -x "$deb" "$work/root"
# The source tree holds the build trees of ./run.sh, ./test.sh and this script.
found="$(grep -rlaF -e "$here" -e "$build" "$work/root" || true)"
[ -z "$found" ] || fail "build paths ($here, $build) in: $found"
for name in kelvaro-upgrade kelvaro-upgrade-cli; do
    ! grep -qaF 'dfu-util_simulator.sh' "$work/root/usr/bin/$name" ||
        fail "$name names the simulator script by a path"
    # The program carries no dfu-util: its resources hold no ELF beside the program's own header.
    [ "$(grep -caF "$(printf '\177ELF')" "$work/root/usr/bin/$name")" -le 1 ] ||
        fail "$name carries another executable (a dfu-util of its own?)"
done
echo "no build path, no carried executable"

step "Hardening (dpkg-buildflags)"
for name in kelvaro-upgrade kelvaro-upgrade-cli; do
    program="$work/root/usr/bin/$name"
    # Read whole before grep -q looks at them (pipefail would see readelf's broken pipe).
    dynamic="$(readelf -d "$program")"
    segments="$(readelf -lW "$program")"
    symbols="$(readelf --dyn-syms -W "$program")"
    grep -Eq 'FLAGS.*BIND_NOW|FLAGS_1.*NOW' <<<"$dynamic" || fail "$name: not linked with -z now"
    grep -q GNU_RELRO <<<"$segments" || fail "$name: not linked with -z relro"
    grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "$name: not a position independent executable"
    grep -Eq '__[a-z_]+_chk(@|$)' <<<"$symbols" || fail "$name: no fortified functions"
    grep -q '__stack_chk_fail' <<<"$symbols" || fail "$name: no stack protector"
done
echo "bind now, relro, PIE, fortified functions, stack protector"

step "Desktop entry, icon, metainfo, udev rule"
desktop="$work/root/usr/share/applications/$APP_ID.desktop"
desktop-file-validate "$desktop"
# Started from the menu, the program fills its log window as with --use-log-window.
grep -qx "Exec=kelvaro-upgrade --use-log-window" "$desktop" ||
    fail "the desktop entry does not start kelvaro-upgrade with its log window filled"
grep -qx "Icon=$APP_ID" "$desktop" || fail "the desktop entry does not name the icon $APP_ID"
metainfo="$work/root/usr/share/metainfo/$APP_ID.metainfo.xml"
appstreamcli validate --no-net "$metainfo"
grep -q '<image[^>]*>https\?://.*/docs/screenshot-done.png</image>' "$metainfo" ||
    fail "the metainfo does not show docs/screenshot-done.png"
grep -q "<launchable type=\"desktop-id\">$APP_ID.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch the desktop entry"
python3 - "$work/root/usr/share/icons/hicolor/scalable/apps/$APP_ID.svg" <<'PY' || fail "the icon is no SVG"
import sys, xml.etree.ElementTree as ET
sys.exit(ET.parse(sys.argv[1]).getroot().tag != "{http://www.w3.org/2000/svg}svg")
PY
rule="$work/root/lib/udev/rules.d/70-kelvaro-upgrade.rules"
for part in 'SUBSYSTEM=="usb"' 'ATTR{idVendor}=="0483"' 'ATTR{idProduct}=="df11"' 'TAG+="uaccess"'; do
    grep -v '^#' "$rule" | grep -qF "$part" || fail "the udev rule lacks $part"
done
! grep -v '^#' "$rule" | grep -q 'MODE=' || fail "the udev rule sets a mode"
echo "desktop entry, metainfo, icon and udev rule are valid"

step "lintian"
lintian_args=(--fail-on error --display-info)
if [ "$(id -u)" -eq 0 ]; then
    lintian_args+=(--allow-root)
fi
lintian "${lintian_args[@]}" "$deb" | tee "$work/lintian.txt" || fail "lintian reports errors"
! grep -E 'hardening-' "$work/lintian.txt" || fail "lintian reports missing hardening"
echo "lintian: no errors, no hardening tags"

step "Installing with apt-get"
if installed; then
    as_root apt-get purge -y -qq "$PACKAGE"
fi
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
installed || fail "not installed"
while read -r file; do
    [ -e "${file#.}" ] || fail "${file#.} missing after installation"
done <<<"$EXPECTED_FILES"
[ "$(command -v kelvaro-upgrade)" = /usr/bin/kelvaro-upgrade ] ||
    fail "kelvaro-upgrade on PATH is $(command -v kelvaro-upgrade)"

step "Installed program: --version and --help (no display)"
mkdir -p "$work/tmp"
mkdir -p "$work/home"
mkdir -p -m 700 "$work/home/run" "$work/home-once/run"
headless=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb TMPDIR="$work/tmp"
    HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
    XDG_RUNTIME_DIR="$work/home/run")
out="$("${headless[@]}" kelvaro-upgrade --version)" || fail "--version failed"
echo "$out"
[ "$(sed -n 1p <<<"$out")" = "kelvaro-upgrade $version" ] || fail "--version: first line"
grep -q '^Embedded firmware: .*revision ' <<<"$out" || fail "--version: no firmware revision"
grep -q "^DFU tool: /usr/bin/dfu-util, the system's (not carried)" <<<"$out" ||
    fail "--version: does not name /usr/bin/dfu-util"
for licence in "kelvaro-upgrade's own code: " "dfu-util .*: GPL-2.0-or-later" \
    "Cantarell fonts .*: OFL-1.1"; do
    grep -q "^  $licence" <<<"$out" || fail "--version: no licence line \"$licence\""
done
help="$("${headless[@]}" kelvaro-upgrade --help)" || fail "--help failed"
grep -q -- '--use-log-window' <<<"$help" || fail "--help"
bugs="$(sed -n 's/^KELVARO_BUG_URL:STRING=//p' "$pkgbuild/CMakeCache.txt")"
[ "$(tail -n 1 <<<"$help")" = "Report bugs at $bugs" ] ||
    fail "--help does not end with where to report bugs: $(tail -n 1 <<<"$help")"
echo "--help ends with: $(tail -n 1 <<<"$help")"
no_working_directory_in "$work/tmp" || fail "--version or --help made a working directory"
# The command line modes run in a program of their own that loads no GUI or display library.
if ldd /usr/bin/kelvaro-upgrade-cli | grep -E 'libQt[56](Gui|Widgets|OpenGL)|libX11|libxcb|libGL'; then
    fail "kelvaro-upgrade-cli links a GUI or display library"
fi
"${headless[@]}" kelvaro-upgrade-cli --version | grep -q "^kelvaro-upgrade $version" ||
    fail "kelvaro-upgrade-cli --version"

step "Installed program: first words without a display, and in simulator mode"
code=0
"${headless[@]}" kelvaro-upgrade >"$work/nodisplay.out" 2>"$work/nodisplay.err" ||
    code=$?
cat "$work/nodisplay.err"
[ "$code" -eq 1 ] || fail "without a display: exit $code, not 1"
[ "$(wc -l <"$work/nodisplay.err")" -eq 1 ] || fail "without a display: more than one line"
for word in "no display" --batch --once --list; do
    grep -q -- "$word" "$work/nodisplay.err" || fail "without a display: \"$word\" is not named"
done
! grep -qi 'plugin\|reinstall' "$work/nodisplay.err" || fail "without a display: the toolkit's advice"
for mode in "" --once; do
    code=0
    "${headless[@]}" QT_QPA_PLATFORM=offscreen kelvaro-upgrade --use-simulator $mode \
        >"$work/sim.out" 2>"$work/sim.err" || code=$?
    cat "$work/sim.err"
    [ "$code" -eq 1 ] || fail "simulator mode ${mode:-of the window} of the installed program: exit $code"
    grep -q 'needs the program in its build tree' "$work/sim.err" ||
        fail "simulator mode ${mode:-of the window}: does not say it needs the build tree"
done
no_working_directory_in "$work/tmp" || fail "a start that ended left a working directory"

# TMPDIR for the runs below: a noexec file system where mounts are allowed. Nothing in the
# working directory is run, so the program works there.
mkdir -p "$work/run"
if as_root mount -t tmpfs -o noexec,nosuid,nodev,size=64m,mode=1777 tmpfs "$work/run" 2>/dev/null; then
    noexec_mounted="$work/run"
    cp /bin/true "$work/run/probe"
    ! "$work/run/probe" 2>/dev/null || fail "the noexec mount runs programs"
    rm -f "$work/run/probe"
    echo "TMPDIR: $work/run, a tmpfs mounted noexec"
else
    echo "TMPDIR on a noexec mount: SKIPPED (mounts are not allowed here); TMPDIR: $work/run"
fi

step "Installed program against the emulated boot loader (Xvfb), /usr/bin/dfu-util"
emulator="$pkgbuild/emulator"
[ -f "$emulator/libusb-1.0.so.0" ] || fail "no emulated boot loader in $emulator"
mkdir -p "$work/state"
KELVARO_SIM_STATE="$work/state" "$emulator/kelvaro-unit" prepare older_revision
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$here/tools/ci/check-package.sh" --installed-run "$emulator" "$work/state" "$work/run" \
    "$work/run.log" "$work/home-run"

step "Installed program: --once upgrades an emulated unit with /usr/bin/dfu-util"
KELVARO_SIM_STATE="$work/state" "$emulator/kelvaro-unit" prepare older_revision
code=0
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$work/home-once" XDG_DATA_HOME="$work/home-once/.local/share" \
    XDG_CONFIG_HOME="$work/home-once/.config" XDG_CACHE_HOME="$work/home-once/.cache" \
    XDG_RUNTIME_DIR="$work/home-once/run" \
    KELVARO_SIM_STATE="$work/state" LD_LIBRARY_PATH="$emulator" TMPDIR="$work/run" \
    kelvaro-upgrade --once --wait 60 >"$work/once.jsonl" 2>"$work/once.err" || code=$?
cat "$work/once.jsonl"
[ "$code" -eq 0 ] || { cat "$work/once.err" >&2; fail "--once ended with $code, not 0"; }
grep -q '"event":"verified"' "$work/once.jsonl" || fail "--once: no verified line"
cmp "$work/state/units/unit1/flash.bin" "$emulator/images/embedded.bin" ||
    fail "the unit's flash is not the carried image"
no_working_directory_in "$work/run" || fail "--once left its working directory"
echo "--once: exit 0, verified, the unit's flash holds the carried image"

step "Removing"
as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y "$PACKAGE"
while read -r file; do
    [ ! -e "${file#.}" ] || fail "${file#.} left after removal"
done <<<"$EXPECTED_FILES"
as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y "$PACKAGE"
status="$(dpkg-query -W -f='${Status}' "$PACKAGE" 2>/dev/null || true)"
case "$status" in
"" | *" not-installed") ;;
*) fail "dpkg still holds the package: $status" ;;
esac
[ ! -e /usr/share/doc/kelvaro-upgrade ] || fail "/usr/share/doc/kelvaro-upgrade left"
echo "removed and purged; nothing left"

step "Package checks passed: $deb"

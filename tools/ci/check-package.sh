#!/usr/bin/env bash
# Makes the Debian package and checks it the way a user meets it: its contents and
# control fields, the desktop entry and AppStream metainfo validators, lintian (no
# errors), installing it with apt-get, the installed program's --version and --help,
# a run of the installed program under Xvfb against the emulated boot loader up to the
# install offer, and a clean removal. Installs what it needs; needs root (or sudo).
#
#   tools/ci/check-package.sh [BUILD-DIR]     (default: build/, configured with the tests,
#                                          which build the emulated boot loader)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

PACKAGE=kelvaro-upgrade
APP_ID=example.kelvaro.upgrade
WINDOW_TITLE="Kelvaro Firmware Upgrade Tool"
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
    local emulator="$1" state="$2" tmp="$3" log="$4"
    # A private home: the run's record, session log and settings stay out of the user's.
    local home="$tmp/home"
    mkdir -p "$home"
    HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
        XDG_CACHE_HOME="$home/.cache" KELVARO_SIM_STATE="$state" TMPDIR="$tmp" \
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
    grep -q 'Result of execution test: status was ok' "$log" || fail "the carried dfu-util failed its self-test"
    grep -q '^Info: Download  enabled' "$log" || fail "the install button was not enabled"
    echo "install offered: $(grep -c 'Start  ".*/dfu-util"' "$log") runs of the carried dfu-util"
    ! no_working_directory_in "$tmp" || fail "no working directory under $tmp while running"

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

build="$(cd "${1:-$here/build}" 2>/dev/null && pwd || echo "${1:-$here/build}")"
# shellcheck source=tools/ci/setup-deps.sh
source "$here/tools/ci/setup-deps.sh"
kelvaro_install_deps
kelvaro_install_deps "${KELVARO_PACKAGING_PACKAGES[@]}"

step "Building the package in $build"
kelvaro_build "$here" "$build" -DKELVARO_BUILD_TESTS=ON
cmake --build "$build" --target package
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
arch="$(dpkg --print-architecture)"
deb="$build/${PACKAGE}_${version}_${arch}.deb"
[ -f "$deb" ] || fail "$deb was not made"
echo "$deb"

work="$(mktemp -d)"
cleanup() {
    if installed; then
        as_root apt-get purge -y -qq "$PACKAGE" >/dev/null || true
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
dpkg-deb -c "$deb" | awk '$6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { exit 1 }' ||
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
for dep in libc6 libqt5core5a libqt5gui5 libqt5widgets5 libusb-1.0-0; do
    grep -Eq "(^|, )$dep( |,|$)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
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

step "Desktop entry, icon, metainfo, udev rule"
dpkg-deb -x "$deb" "$work/root"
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
lintian "${lintian_args[@]}" "$deb" || fail "lintian reports errors"
echo "lintian: no errors"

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
headless=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb TMPDIR="$work/tmp"
    HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
    XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache")
out="$("${headless[@]}" kelvaro-upgrade --version)" || fail "--version failed"
echo "$out"
[ "$(sed -n 1p <<<"$out")" = "kelvaro-upgrade $version" ] || fail "--version: first line"
grep -q '^Embedded firmware: .*revision ' <<<"$out" || fail "--version: no firmware revision"
grep -q '^Carried tool: dfu-util ' <<<"$out" || fail "--version: no dfu-util version"
"${headless[@]}" kelvaro-upgrade --help | grep -q -- '--use-log-window' || fail "--help"
no_working_directory_in "$work/tmp" || fail "--version or --help made a working directory"
# The command line modes run in a program of their own that loads no GUI or display library.
if ldd /usr/bin/kelvaro-upgrade-cli | grep -E 'libQt[56](Gui|Widgets|OpenGL)|libX11|libxcb|libGL'; then
    fail "kelvaro-upgrade-cli links a GUI or display library"
fi
"${headless[@]}" kelvaro-upgrade-cli --version | grep -q "^kelvaro-upgrade $version" ||
    fail "kelvaro-upgrade-cli --version"

step "Installed program against the emulated boot loader (Xvfb)"
emulator="$build/emulator"
[ -f "$emulator/libusb-1.0.so.0" ] || fail "no emulated boot loader in $emulator"
mkdir -p "$work/state" "$work/run"
KELVARO_SIM_STATE="$work/state" "$build/simulator/dfu-util_simulator.sh" \
    --dfu-util-command setup_prepared_config older_revision
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$here/tools/ci/check-package.sh" --installed-run "$emulator" "$work/state" "$work/run" "$work/run.log"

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

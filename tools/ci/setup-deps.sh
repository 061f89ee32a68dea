#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need
# (only those that are missing). Sourced by run.sh and test.sh.
set -euo pipefail

KELVARO_PACKAGES=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-dev-tools qt5-qmake
    qttools5-dev qttools5-dev-tools qttranslations5-l10n
    zlib1g-dev libusb-1.0-0-dev
    dfu-util fonts-cantarell
    python3
    xvfb xauth xdotool x11-utils libx11-dev
    libcanberra-dev libcanberra0 sound-theme-freedesktop
)

# The translations: lupdate/lrelease and their CMake functions (qttools5-dev,
# qttools5-dev-tools), Qt's own translations for the standard buttons and messages
# (qttranslations5-l10n); for Qt 6 the same below.
# The Qt 6 build only (KELVARO_QT_MAJOR=6 in the environment): Qt 6 with its state
# machine framework and platform plugins, besides the packages above.
KELVARO_QT6_PACKAGES=(qt6-base-dev qt6-base-dev-tools qt6-scxml-dev qt6-qpa-plugins
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n)

# kelvaro_qt_major: the Qt major version asked for, 5 unless KELVARO_QT_MAJOR=6.
kelvaro_qt_major() {
    case "${KELVARO_QT_MAJOR:-5}" in
    5 | 6) echo "${KELVARO_QT_MAJOR:-5}" ;;
    *)
        echo "KELVARO_QT_MAJOR must be 5 or 6, not '${KELVARO_QT_MAJOR}'" >&2
        return 1
        ;;
    esac
}

# What making and checking the Debian package needs besides (tools/ci/check-package.sh):
# dpkg-shlibdeps, the desktop entry and metainfo validators, lintian.
# shellcheck disable=SC2034 # used by the scripts that source this file
KELVARO_PACKAGING_PACKAGES=(
    dpkg-dev desktop-file-utils appstream lintian
)

# The fuzz build (-DKELVARO_FUZZ=ON, tools/ci/fuzz.sh) only: clang and its libFuzzer run time.
KELVARO_FUZZ_PACKAGES=(clang libclang-rt-dev)

# kelvaro_missing_packages [PACKAGE...]: those not installed (default: KELVARO_PACKAGES,
# and KELVARO_QT6_PACKAGES for the Qt 6 build).
kelvaro_missing_packages() {
    local missing=()
    local p qt
    if [ "$#" -eq 0 ]; then
        set -- "${KELVARO_PACKAGES[@]}"
        qt="$(kelvaro_qt_major)"
        if [ "$qt" = 6 ]; then
            set -- "$@" "${KELVARO_QT6_PACKAGES[@]}"
        fi
    fi
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    echo "${missing[@]:-}"
}

# kelvaro_install_deps [PACKAGE...]: installs those missing (default: as above).
kelvaro_install_deps() {
    local missing
    missing="$(kelvaro_missing_packages "$@")"
    if [ -z "${missing// /}" ]; then
        return 0
    fi
    echo "Installing missing Debian packages: $missing"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# kelvaro_build_dir SOURCE_DIR: build/, or build-qt6/ for the Qt 6 build.
kelvaro_build_dir() {
    local qt
    qt="$(kelvaro_qt_major)"
    if [ "$qt" = 6 ]; then
        echo "$1/build-qt6"
    else
        echo "$1/build"
    fi
}

kelvaro_build() {
    local src="$1" build="$2" qt
    shift 2
    qt="$(kelvaro_qt_major)"
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVARO_QT_MAJOR="$qt" "$@"
    cmake --build "$build" -j "$(nproc)"
}

# kelvaro_install_and_build SOURCE_DIR [CMAKE_ARG...]: installs what is missing and builds
# SOURCE_DIR in its build directory (kelvaro_build_dir), which it leaves in KELVARO_BUILT_DIR.
kelvaro_install_and_build() {
    local src="$1"
    shift
    kelvaro_install_deps
    # shellcheck disable=SC2034 # read by the scripts that source this file
    KELVARO_BUILT_DIR="$(kelvaro_build_dir "$src")"
    kelvaro_build "$src" "$KELVARO_BUILT_DIR" "$@"
}

# What the fuzz build needs: everything the ordinary build does, and clang.
kelvaro_install_fuzz_deps() {
    kelvaro_install_deps "${KELVARO_PACKAGES[@]}" "${KELVARO_FUZZ_PACKAGES[@]}"
}

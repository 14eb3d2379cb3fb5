#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The one list of Debian packages that tallywick needs to build, run, test,
# benchmark and fuzz. Every make target calls this script; it installs only
# what is missing, so a second run costs a dpkg query and nothing more.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build pkg-config
    # Qt 6.4 and Boost.JSON 1.81
    qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools libgl-dev
    libboost-json1.81-dev
    # Qt runtime pieces that the -dev packages do not pull in; a missing one
    # only shows when the window or a QML test starts.
    qt6-qpa-plugins libqt6svg6
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
    qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates
    qml6-module-qtquick-layouts qml6-module-qtquick-window qml6-module-qtquick-shapes
    qml6-module-qttest
    fonts-dejavu-core
    # CJK glyphs: language files in Chinese, Japanese or Korean show their texts
    fonts-droid-fallback
    # headless tests: a real X server for pixel checks, and Xlib/XTest to read
    # pixels and click like a user
    xvfb xauth libx11-dev libxtst-dev
    # the independent JSON oracle for the writer tests and the benchmarks
    nodejs
    # sanitizers and fuzzing
    clang libclang-rt-14-dev
    # the Debian package: dpkg-shlibdeps and file for CPack, the desktop
    # entry's validator for the install check
    dpkg-dev file desktop-file-utils
    # the manual pages, made from each program's --help, and the check of
    # the AppStream metainfo
    help2man appstream
    # native file dialogs: the GTK file chooser and the desktop portal
    qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

# nodejs may come from another origin that names its binary the same way.
if [[ " ${missing[*]} " == *" nodejs "* ]] && command -v node >/dev/null 2>&1; then
    missing=("${missing[@]/nodejs}")
fi
missing=($(printf '%s\n' "${missing[@]}" | sed '/^$/d'))

if (( ${#missing[@]} == 0 )); then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "scripts/deps.sh: installing these needs root; run it as root or install sudo: ${missing[*]}" >&2
        exit 1
    fi
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages Reeldex needs to build and test, when any is missing.
# Safe to run again: it does nothing when everything is present.
set -euo pipefail

# libcurl comes in its GnuTLS build: libmediainfo-dev depends on that one, and Debian lets only
# one of libcurl's development packages be installed.
packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
          fonts-dejavu-core clang libclang-rt-dev xvfb xauth python3 ccache libzip-dev
          desktop-file-utils appstream x11-utils dpkg-dev file lintian
          libsqlite3-dev zlib1g-dev libcurl4-gnutls-dev libexpat1-dev
          libmediainfo-dev mediainfo ffmpeg openssl)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

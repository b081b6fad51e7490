#!/usr/bin/env bash
# Installs the Debian packages that building, running, testing and fuzzing
# the game need. Only what is missing is installed: on a machine that has
# everything this asks for nothing (no root, no network).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev
  libepoxy-dev libgl1-mesa-dri libegl-mesa0 libgl-dev libegl-dev
  libpng-dev zlib1g-dev
  libvorbis-dev libogg-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-ipafont-mincho
  libimgui-dev libstb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev llvm
)

# One query for all: it lists the packages it knows with their state, and a
# package it has never heard of is simply not listed.
declare -A installed=()
while read -r name state; do
  [[ $state == ii* ]] && installed[${name%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  [ -n "${installed[$package]:-}" ] || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

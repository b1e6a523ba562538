#!/usr/bin/env bash
# Installs the Debian packages the player needs when any is missing.
#   tools/deps.sh run    what building and running the player needs
#   tools/deps.sh test   that, plus what the tests and benchmarks need
set -euo pipefail

run_pkgs=(cmake g++ make pkg-config qt6-base-dev libmpv-dev libavformat-dev libavcodec-dev
  libavutil-dev libpulse-dev libx11-dev libgl-dev fonts-liberation)
test_pkgs=(googletest libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth x11-utils pulseaudio
  pulseaudio-utils ffmpeg)

pkgs=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks
# need, when any of them is missing.  Needs root (or sudo) only when it installs.
set -euo pipefail
packages=(
  build-essential cmake g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  valgrind curl python3 python3-pil imagemagick netpbm
  lighttpd nginx fcgiwrap apache2 wrk
)
# Test tools: the windowed front end and zefa-design, driven under a private X server.
packages+=(xvfb xdotool libfltk1.3-dev x11-apps imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
# Keep the web servers from starting as system services: tests start their own.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' | $sudo tee /usr/sbin/policy-rc.d >/dev/null
  $sudo chmod +x /usr/sbin/policy-rc.d
  trap '$sudo rm -f /usr/sbin/policy-rc.d' EXIT
fi
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"

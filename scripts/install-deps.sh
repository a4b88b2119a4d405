#!/usr/bin/env bash
# Installs the Debian packages this repository needs, when any is missing.
#
#   scripts/install-deps.sh               what building and serving need
#   scripts/install-deps.sh --test        that and what the tests, the
#                                         benchmarks and the fuzzers need
#   scripts/install-deps.sh --list [--test]   print those packages, install nothing
#
# Needs root (or sudo) only when it installs.
set -euo pipefail
me=install-deps.sh

# Building the toolkit, building programs on it (pkg-config) and serving Kovo
# (scripts/serve.sh).
base_packages=(build-essential cmake g++ pkgconf lighttpd curl)
# The tests, benchmarks and fuzzers (scripts/test.sh), on top of the above.
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev valgrind python3 python3-pil imagemagick netpbm nginx fcgiwrap apache2 wrk)
# The windowed front end and zefa-design, driven under a private X server.
test_packages+=(xvfb xdotool libfltk1.3-dev x11-apps)

usage() {  # the comment at the top of this file
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}

with_tests=no
list_only=no
for arg in "$@"; do
  case $arg in
    --test) with_tests=yes ;;
    --list) list_only=yes ;;
    -h|--help) usage; exit 0 ;;
    *) echo "$me: unknown option '$arg' ($me --help shows the usage)" >&2; exit 2 ;;
  esac
done

packages=("${base_packages[@]}")
[ "$with_tests" = yes ] && packages+=("${test_packages[@]}")
if [ "$list_only" = yes ]; then
  echo "${packages[*]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "$me: installing: ${missing[*]}"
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

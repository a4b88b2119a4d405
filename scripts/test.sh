#!/usr/bin/env bash
# Runs every test on a fresh Debian machine: installs what is missing, then
# builds and runs the whole suite twice (warnings as errors; then under
# AddressSanitizer and UndefinedBehaviorSanitizer), replays the fuzz corpus in
# both, and runs each fuzzer for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

build() {  # build DIR CMAKE-OPTIONS...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -DZEFA_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== normal build (warnings are errors)"
build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
build "$root/build-asan" -DZEFA_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

if [ -x "$root/fuzz/run.sh" ]; then
  echo "== fuzzing (bounded)"
  "$root/fuzz/run.sh" "${ZEFA_FUZZ_SECONDS:-60}"
fi
echo "== all tests passed"

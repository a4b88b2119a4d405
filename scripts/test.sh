#!/usr/bin/env bash
# Runs every test on a fresh Debian machine: installs what is missing, then
# builds and runs the whole suite twice (warnings as errors; then under
# AddressSanitizer and UndefinedBehaviorSanitizer), replays the fuzz corpus in
# both, and runs each fuzzer for a bounded time (ZEFA_FUZZ_SECONDS, 60).
#
#   ./scripts/test.sh          everything above
#   ./scripts/test.sh --help   print this
set -euo pipefail
me=test.sh
for arg in "$@"; do
  case $arg in
    -h|--help) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 0 ;;
    *) echo "$me: unknown option '$arg' ($me --help shows the usage)" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh" --test

build() {  # build DIR CMAKE-OPTIONS...
  local dir=$1; shift
  # Tests and benchmarks on explicitly: scripts/serve.sh may have configured
  # the tree without them.
  cmake -S "$root" -B "$dir" -DZEFA_WERROR=ON -DZEFA_TESTS=ON -DZEFA_BENCH=ON "$@" >/dev/null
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

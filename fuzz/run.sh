#!/usr/bin/env bash
# Builds every fuzzer with clang (libFuzzer, AddressSanitizer, UBSan) and
# runs each for SECONDS from a copy of its corpus, with leak detection.
# Exits non-zero on any crash, leak or sanitizer report; the input that
# caused it is left in the build folder's fuzz-artifacts/ (minimise it with
# -minimize_crash=1 and keep it in fuzz/corpus/<target>/).
#
# Inputs are at most 4 KB: the request fuzzer grows them into larger bodies
# itself, and small inputs keep every fuzzer above 1,000 runs a second.
#
#   fuzz/run.sh SECONDS        build folder: build-fuzz (ZEFA_FUZZ_BUILD overrides)
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEFA_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEFA_FUZZ=ON -DZEFA_BENCH=OFF >/dev/null
targets=()
for source in "$root"/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

status=0
for target in "${targets[@]}"; do
  work=$(mktemp -d)
  cp -r "$root/fuzz/corpus/$target/." "$work/"
  mkdir -p "$build/fuzz-artifacts"
  echo "== $target for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$build/bin/$target" -max_total_time="$seconds" -detect_leaks=1 -max_len=4096 -timeout=30 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$target-" \
      "$work" 2>"$build/fuzz-artifacts/$target.log"; then
    echo "$target: failure, see $build/fuzz-artifacts/$target.log" >&2
    tail -n 40 "$build/fuzz-artifacts/$target.log" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/fuzz-artifacts/$target.log" || true
  fi
  rm -rf "$work"
done
exit $status

#!/usr/bin/env bash
# Hostile requests, whole process, side by side with ordinary ones:
#  1. POST bodies of 8-byte names computed to collide under the name index's
#     former fixed hash against ordinary 8-byte names of the same size, at
#     10,000, 40,000 and 80,000 fields: the median wall time of 5 runs of
#     the engine's CGI program (engine_request) and of Kovo.  The goal:
#     crafted within 1.5x of ordinary.
#  2. The peak memory (maximum resident set, /usr/bin/time -f %M) of a
#     100 MB body of empty fields (a&a&...), which the engine refuses at its
#     1,000,001st field (413, exit status 2): bounded by the field limit,
#     not by the body.
# The reader's instructions per byte are measure.sh's.
#
#   bench/request/hostile.sh [BUILD-DIR]     (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
cmake --build "$build" --target engine_request flood_body -j "$(nproc)" >/dev/null
kovo=$build/bin/Kovo
[ -x "$kovo" ] || kovo=

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }
# Seconds of wall time of one run of "$@" with the body on standard input.
seconds() {
  local body=$1; shift
  local start end
  start=$(date +%s.%N)
  env -i REQUEST_METHOD=POST CONTENT_LENGTH="$(stat -c %s "$body")" QUERY_STRING=LNAME=Groucho \
    "$@" <"$body" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f\n", e - s }'
}

printf '%-16s %8s %12s %12s %8s\n' program fields "crafted s" "ordinary s" ratio
for count in 10000 40000 80000; do
  "$build/bench/flood_body" crafted "$count" >"$work/crafted"
  "$build/bench/flood_body" ordinary "$count" >"$work/ordinary"
  for program in "$build/bench/engine_request" $kovo; do
    c=$(for i in 1 2 3 4 5; do seconds "$work/crafted" "$program" n0000001; done | median)
    o=$(for i in 1 2 3 4 5; do seconds "$work/ordinary" "$program" n0000001; done | median)
    awk -v p="$(basename "$program")" -v n="$count" -v c="$c" -v o="$o" \
      'BEGIN { printf "%-16s %8d %12.4f %12.4f %8.2f\n", p, n, c, o, c / o }'
  done
done

python3 -c 'import sys; sys.stdout.write("a&" * 50000000)' >"$work/empty-fields"
echo
printf '%-16s %10s %8s %s\n' program "peak KiB" status "first line"
for program in "$build/bench/engine_request" $kovo; do
  env -i REQUEST_METHOD=POST CONTENT_LENGTH=100000000 QUERY_STRING=LNAME=Groucho \
    /usr/bin/time -o "$work/time" -f '%M %x' "$program" <"$work/empty-fields" >"$work/page" 2>/dev/null || true
  peak=$(tail -n 1 "$work/time")
  printf '%-16s %10s %8s %s\n' "$(basename "$program")" "${peak% *}" "${peak#* }" "$(head -n 1 "$work/page")"
done

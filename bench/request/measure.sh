#!/usr/bin/env bash
# Whole-process cost of reading one large POST request: the engine's CGI
# program (engine_request) against a plain C program doing the same job
# (plain_request), the same linked statically (static_request) and loading a
# trivial module that needs only libc first (dlopen_request, the floor of a
# host that loads its control at run time).  For each it prints the instructions per body byte
# (valgrind --tool=callgrind, whole process, start-up included) and the peak
# resident memory (/usr/bin/time -f %M, without valgrind); then where the
# engine's resident pages are once the request is read (resident_request).
#
#   bench/request/measure.sh [BUILD-DIR]     (default: build)
#
# Builds both programs in BUILD-DIR when they are missing or out of date.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
fi
cmake --build "$build" --target engine_request resident_request plain_request \
  static_request dlopen_request -j "$(nproc)" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 1 MiB of distinct fields f1=v1&f2=v2&...; the last value is padded so the
# body is exactly 1 MiB.  The field looked up is a few fields before the end.
size=1048576
python3 "$root/bench/request/bodies.py" "$work/body" "$size" >"$work/wanted"
wanted=$(cat "$work/wanted")

export REQUEST_METHOD=POST CONTENT_LENGTH=$size QUERY_STRING= GATEWAY_INTERFACE=CGI/1.1
unset HTTP_COOKIE

printf '%-16s %14s %14s %12s\n' program instructions instr/byte "peak KiB"
for program in engine_request plain_request static_request dlopen_request; do
  exe=$build/bench/$program
  page=$("$exe" "$wanted" <"$work/body")
  case $page in
    *"<P>v${wanted#f}</P>"*) ;;
    *) echo "$program: wrong page for $wanted: $page" >&2; exit 1 ;;
  esac
  env -i REQUEST_METHOD=POST CONTENT_LENGTH=$size QUERY_STRING= GATEWAY_INTERFACE=CGI/1.1 \
    valgrind --tool=callgrind --callgrind-out-file="$work/$program.out" \
    "$exe" "$wanted" <"$work/body" >/dev/null 2>"$work/$program.log"
  instructions=$(sed -n 's/^summary: *//p' "$work/$program.out")
  peak=$( { /usr/bin/time -f %M "$exe" "$wanted" <"$work/body" >/dev/null; } 2>&1 | tail -n 1)
  echo "$instructions $peak" >"$work/$program.figures"
  awk -v p="$program" -v i="$instructions" -v s="$size" -v m="$peak" \
    'BEGIN { printf "%-16s %14d %14.2f %12d\n", p, i, i / s, m }'
  if [ -n "${ZEFA_KEEP_PROFILE:-}" ]; then cp "$work/$program.out" "$ZEFA_KEEP_PROFILE.$program"; fi
done
for yardstick in static_request dlopen_request plain_request; do
  read -r ei ep <"$work/engine_request.figures"
  read -r yi yp <"$work/$yardstick.figures"
  awk -v y="$yardstick" -v ei="$ei" -v ep="$ep" -v yi="$yi" -v yp="$yp" \
    'BEGIN { printf "engine_request / %-15s instructions %.2f, peak %.2f\n", y, ei / yi, ep / yp }'
done
echo "goals: at most 30 instructions a body byte, a peak of at most 6.0 MB (6,144 KiB)"
echo "engine_request after reading, $("$build/bench/resident_request" "$wanted" <"$work/body")"

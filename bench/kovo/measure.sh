#!/usr/bin/env bash
# Cost per request of Kovo against a plain C program that writes the same
# page in one write (plain_kovo), built three more ways: statically linked
# (static_kovo, the cheapest process there is), loading a trivial module
# that needs only libc first (dlopen_kovo, the floor of a host that loads
# its control at run time, as Kovo must), and loading Zefa.so first
# (load_kovo, what loading the module alone costs).  Three ways:
#
#   1. wall time of the whole CGI process, started as a web server starts it
#      (spawn, read its output from a pipe, wait): median over RUNS runs,
#      the programs taking turns (spawn_time), with the medians of their
#      minor page faults and processor time;
#   2. instructions of the whole process, dynamic loading included
#      (valgrind --tool=callgrind, from the loader's first instruction);
#   3. requests per second and latency percentiles under lighttpd (mod_cgi)
#      with 32 connections (wrk, SECONDS seconds a round, four rounds each).
#
#   bench/kovo/measure.sh [BUILD-DIR] [RUNS] [SECONDS]   (defaults: build 2000 10)
#
# Builds what it needs in BUILD-DIR (configured as the README builds it when
# it does not exist yet).  Prints each figure with the ratio Kovo / plain C.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
runs=${2:-2000}
seconds=${3:-10}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac

for tool in valgrind wrk lighttpd curl; do
  command -v "$tool" >/dev/null || PATH=$PATH:/usr/sbin command -v "$tool" >/dev/null ||
    { echo "measure.sh: $tool is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
export PATH=$PATH:/usr/sbin

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DZEFA_WERROR=ON >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target Kovo Zefa plain_kovo load_kovo static_kovo dlopen_kovo \
  spawn_time >/dev/null

kovo=$build/bin/Kovo
plain=$build/bench/plain_kovo
programs=(Kovo plain_kovo static_kovo dlopen_kovo load_kovo)
exe_of() { case $1 in Kovo) echo "$kovo" ;; *) echo "$build/bench/$1" ;; esac; }
work=$(mktemp -d)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; wait "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The CGI request every run answers, and nothing else in the environment.
cgi_env=(env -i GATEWAY_INTERFACE=CGI/1.1 SERVER_PROTOCOL=HTTP/1.1 REQUEST_METHOD=GET
         QUERY_STRING=LNAME=Groucho SCRIPT_NAME=/cgi-bin/Kovo REMOTE_ADDR=127.0.0.1)

# Both programs must answer with the same bytes, or the comparison means nothing.
for q in LNAME=Groucho LNAME=Harpo; do
  env -i REQUEST_METHOD=GET QUERY_STRING=$q "$plain" >"$work/plain.out"
  for program in "${programs[@]}"; do
    env -i REQUEST_METHOD=GET QUERY_STRING=$q "$(exe_of "$program")" >"$work/$program.page"
    cmp -s "$work/$program.page" "$work/plain.out" || { echo "measure.sh: $program's page differs for $q" >&2; exit 1; }
  done
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "== wall time per request ($runs runs each, microseconds)"
exes=()
for program in "${programs[@]}"; do exes+=("$(exe_of "$program")"); done
"${cgi_env[@]}" "$build/bench/spawn_time" "$runs" "${exes[@]}" >"$work/spawn"
printf '%-12s %10s %10s %10s %8s %8s\n' program median p10 p90 faults cpu
while read -r name _ median p10 p90 _ faults cpu; do
  printf '%-12s %10s %10s %10s %8s %8s\n' "$name" "$median" "$p10" "$p90" "$faults" "$cpu"
done <"$work/spawn"
median_of() { awk -v p="$1" '$1 == p { print $3 }' "$work/spawn"; }
kovo_median=$(median_of Kovo)
echo "Kovo / dlopen skeleton median: $(ratio "$kovo_median" "$(median_of dlopen_kovo)")  (goal <= 1.15)"
echo "Kovo / static plain C median: $(ratio "$kovo_median" "$(median_of static_kovo)")"
echo "Kovo / plain C median: $(ratio "$kovo_median" "$(median_of plain_kovo)")"
echo "plain C loading Zefa.so / plain C median: $(ratio "$(median_of load_kovo)" "$(median_of plain_kovo)")"

# The same, every program and module copied over itself first, as an
# install copies them: a file the linker has just written sits in the page
# cache in small pieces, one that was copied (or read from disk) in large
# ones, which the kernel maps in fewer steps.  A server runs installed
# programs; the figures above are those of a fresh build.
echo
echo "== wall time per request, the files as installed ($runs runs each, microseconds)"
for file in "${exes[@]}" "$build/bin/Zefa.so" "$build/bench/trivial_module.so"; do
  cp -p "$file" "$file.copy" && mv -f "$file.copy" "$file"
done
"${cgi_env[@]}" "$build/bench/spawn_time" "$runs" "${exes[@]}" >"$work/spawn"
printf '%-12s %10s %10s %10s %8s %8s\n' program median p10 p90 faults cpu
while read -r name _ median p10 p90 _ faults cpu; do
  printf '%-12s %10s %10s %10s %8s %8s\n' "$name" "$median" "$p10" "$p90" "$faults" "$cpu"
done <"$work/spawn"
kovo_median=$(median_of Kovo)
echo "Kovo / dlopen skeleton median, as installed: $(ratio "$kovo_median" "$(median_of dlopen_kovo)")  (goal <= 1.15)"
echo "Kovo / static plain C median, as installed: $(ratio "$kovo_median" "$(median_of static_kovo)")"

echo
echo "== instructions per request (callgrind under env -i, whole process)"
for program in "${programs[@]}"; do
  "${cgi_env[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/$program.cg" "$(exe_of "$program")" \
    >/dev/null 2>"$work/$program.vg"
  sed -n 's/^summary: *//p' "$work/$program.cg" >"$work/$program.ir"
  printf '%-12s %12s\n' "$program" "$(cat "$work/$program.ir")"
  if [ -n "${ZEFA_KEEP_PROFILE:-}" ]; then cp "$work/$program.cg" "$ZEFA_KEEP_PROFILE.$program"; fi
done
ir() { cat "$work/$1.ir"; }
echo "Kovo instructions: $(ir Kovo)  (goal <= 265000)"
echo "Kovo / static plain C instructions: $(ratio "$(ir Kovo)" "$(ir static_kovo)")"
echo "Kovo / dlopen skeleton instructions: $(ratio "$(ir Kovo)" "$(ir dlopen_kovo)")"
echo "Kovo / plain C instructions: $(ratio "$(ir Kovo)" "$(ir plain_kovo)")"
echo "plain C loading Zefa.so / plain C instructions: $(ratio "$(ir load_kovo)" "$(ir plain_kovo)")"
if command -v strace >/dev/null; then
  echo
  echo "== write calls per request (strace)"
  for program in Kovo plain_kovo; do
    "${cgi_env[@]}" strace -f -qq -e trace=write -o "$work/$program.strace" "$(exe_of "$program")" >/dev/null
    printf '%-12s %6s\n' "$program" "$(grep -c 'write(1,' "$work/$program.strace")"
  done
fi

echo
echo "== lighttpd (mod_cgi), wrk with 32 connections, ${seconds}s each"
mkdir -p "$work/cgi-bin" "$work/htdocs"
cp "$kovo" "$build/bin/Zefa.so" "$plain" "$work/cgi-bin/"
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat >"$work/lighttpd.conf" <<EOF
server.document-root = "$work/htdocs"
server.bind = "127.0.0.1"
server.port = $port
server.errorlog = "$work/error.log"
server.max-connections = 256
server.modules = ("mod_alias", "mod_cgi")
alias.url = ("/cgi-bin/" => "$work/cgi-bin/")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
EOF
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin lighttpd -D -f "$work/lighttpd.conf" &
server_pid=$!
for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/cgi-bin/plain_kovo" && break; sleep 0.1; done

# The programs take turns, four rounds each, in the order A B, B A, B A,
# A B: the machine often slows down over a run (by half over four 10-second
# rounds, bench/README.md), and with this order a steady slowdown falls on
# both alike, so the ratio is of the mean rounds.
printf '%-12s %5s %10s %9s %9s %9s %9s\n' program round "req/s" p50 p75 p90 p99
for program in Kovo plain_kovo; do
  url="http://127.0.0.1:$port/cgi-bin/$program?LNAME=Groucho"
  [ "$(curl -s "$url" | wc -c)" -gt 1000 ] || { echo "measure.sh: $url answers no page" >&2; exit 1; }
  wrk -t2 -c32 -d2s "$url" >/dev/null  # warm-up
done
for round in 1 2 3 4; do
  case $round in 1 | 4) order="Kovo plain_kovo" ;; *) order="plain_kovo Kovo" ;; esac
  for program in $order; do
    url="http://127.0.0.1:$port/cgi-bin/$program?LNAME=Groucho"
    out=$work/$program.$round.wrk
    wrk -t4 -c32 -d"${seconds}s" --latency "$url" >"$out"
    if grep -q -e "Non-2xx" -e "Socket errors" "$out"; then
      echo "measure.sh: $program had failed requests:" >&2; cat "$out" >&2; exit 1
    fi
    awk '/^Requests\/sec:/ { print $2 }' "$out" >>"$work/$program.rps"
    pct() { awk -v p="$1" '$1 == p { print $2 }' "$out"; }
    printf '%-12s %5s %10s %9s %9s %9s %9s\n' "$program" "$round" "$(tail -n 1 "$work/$program.rps")" \
      "$(pct 50%)" "$(pct 75%)" "$(pct 90%)" "$(pct 99%)"
  done
done
mean() { awk '{ sum += $1 } END { printf "%.2f", sum / NR }' "$1"; }
kovo_rps=$(mean "$work/Kovo.rps")
plain_rps=$(mean "$work/plain_kovo.rps")
rps_share=$(awk -v a="$kovo_rps" -v b="$plain_rps" 'BEGIN { printf "%.0f", 100 * a / b }')
echo "mean round: Kovo $kovo_rps req/s, plain C $plain_rps req/s"
echo "Kovo requests/s: ${rps_share}% of plain C  (goal >= 95%)"

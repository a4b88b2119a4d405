#!/usr/bin/env bash
# The main job: serve the sample CGI program through lighttpd.
#
#   ./scripts/serve.sh              install what is missing, build if needed,
#                                   (re)start lighttpd on 127.0.0.1 (port 8080,
#                                   or the next free one up to 8099), request
#                                   the page once, print it, the URL and how
#                                   to stop the server
#   ./scripts/serve.sh --port N     serve on port N (or PORT=N ./scripts/serve.sh)
#   ./scripts/serve.sh --stop       stop the server started here
#   ./scripts/serve.sh --help       print this
#
# The server's files live in build/serve/: its configuration, logs (Kovo's
# standard error in breakage.log), pid file, a document root with a small
# HTML form that submits LNAME to Kovo by GET and by POST, and cgi-bin/
# holding a link to Kovo in build/bin/ (Kovo finds the control module beside
# its real file).  Only the packages for building and serving are installed.
set -euo pipefail
me=serve.sh
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build"
serve="$build/serve"
pidfile="$serve/lighttpd.pid"

usage() {  # the comment at the top of this file
  awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"
}

fail_usage() {  # fail_usage REASON: wrong usage, exit 2
  echo "$me: $1 ($me --help shows the usage)" >&2
  exit 2
}

valid_port() {
  [[ $1 =~ ^[0-9]{1,5}$ ]] && [ "$((10#$1))" -ge 1 ] && [ "$((10#$1))" -le 65535 ]
}

stop_server() {
  [ -f "$pidfile" ] || return 0
  local pid
  pid=$(cat "$pidfile" 2>/dev/null || true)
  if [ -n "$pid" ] && grep -q lighttpd "/proc/$pid/cmdline" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$pidfile"
}

port="${PORT-}"
stop=no
while [ $# -gt 0 ]; do
  case $1 in
    -h|--help) usage; exit 0 ;;
    --stop) stop=yes ;;
    --port) [ $# -ge 2 ] || fail_usage "--port needs a number"; port=$2; shift ;;
    --port=*) port=${1#--port=} ;;
    *) fail_usage "unknown option '$1'" ;;
  esac
  shift
done
if [ -n "$port" ] && ! valid_port "$port"; then
  fail_usage "the port must be a number from 1 to 65535, not '$port'"
fi

if [ "$stop" = yes ]; then
  stop_server
  echo "stopped"
  exit 0
fi

"$root/scripts/install-deps.sh"

# Build in the same tree and with the same options as scripts/test.sh, so the
# two commands share one build; a first configuration here leaves out the
# tests and benchmarks, whose packages serving does not install (test.sh
# turns them on).
program=Kovo
targets=(Kovo Zefa)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DZEFA_WERROR=ON -DZEFA_TESTS=OFF -DZEFA_BENCH=OFF >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}" >/dev/null

stop_server
mkdir -p "$serve/cgi-bin" "$serve/htdocs"
ln -sfn "$build/bin/$program" "$serve/cgi-bin/$program"

cat > "$serve/htdocs/index.html" <<EOF
<!DOCTYPE html>
<html><head><title>$program</title></head>
<body>
<h1>$program</h1>
<form action="/cgi-bin/$program" method="get">
  <label>Last name: <input name="LNAME" value="Groucho"></label>
  <button type="submit">Send (GET)</button>
</form>
<form action="/cgi-bin/$program" method="post">
  <label>Last name: <input name="LNAME" value="Groucho"></label>
  <button type="submit">Send (POST)</button>
</form>
</body></html>
EOF

port_busy() {  # something accepts connections on 127.0.0.1:$1
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

start_on() {  # start_on PORT: writes the configuration, starts lighttpd
  cat > "$serve/lighttpd.conf" <<EOF
server.document-root = "$serve/htdocs"
server.bind = "127.0.0.1"
server.port = $1
server.pid-file = "$pidfile"
server.errorlog = "$serve/error.log"
server.breakagelog = "$serve/breakage.log"
server.modules = ("mod_alias", "mod_cgi")
index-file.names = ("index.html")
mimetype.assign = (".html" => "text/html")
alias.url = ("/cgi-bin/" => "$serve/cgi-bin/")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
EOF
  # A clean environment: the program gets the CGI variables and nothing else.
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin lighttpd -f "$serve/lighttpd.conf"
}

try_port() {  # try_port PORT: starts lighttpd there; fails when it does not listen
  port_busy "$1" && return 1
  start_on "$1" 2>>"$serve/error.log" || return 1
  for _ in $(seq 50); do port_busy "$1" && return 0; sleep 0.1; done
  stop_server
  return 1
}

if [ -n "$port" ]; then
  if ! try_port "$port"; then
    port_busy "$port" && echo "$me: port $port is busy" >&2 \
      || { echo "$me: could not start lighttpd on port $port:" >&2; tail -n 20 "$serve/error.log" >&2 || true; }
    exit 1
  fi
else
  for candidate in 8080 $(seq 8081 8099); do
    if try_port "$candidate"; then port=$candidate; break; fi
  done
  if [ -z "$port" ]; then
    echo "$me: could not start lighttpd on any port from 8080 to 8099:" >&2
    tail -n 20 "$serve/error.log" >&2 || true
    exit 1
  fi
fi

url="http://127.0.0.1:$port/cgi-bin/$program"
if ! curl -sS --fail --max-time 30 "$url?LNAME=Groucho"; then
  echo "$me: the request to $url failed; server logs:" >&2
  tail -n 20 "$serve/error.log" "$serve/breakage.log" >&2 || true
  stop_server
  exit 1
fi
echo
echo "lighttpd is serving $program at $url"
echo "a form that submits LNAME to it:  http://127.0.0.1:$port/"
echo "$program's standard error:  $serve/breakage.log"
echo "to stop the server:  ./scripts/serve.sh --stop   (or: kill \$(cat $pidfile))"

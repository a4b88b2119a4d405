#!/usr/bin/env bash
# The main job: serve the sample CGI program through lighttpd.
#
#   ./scripts/serve.sh          build if needed, (re)start lighttpd on 127.0.0.1
#                               (port 8080 unless busy), request the page once,
#                               print it, the URL and how to stop the server
#   ./scripts/serve.sh --stop   stop the server started here
#
# The server's files live in build/serve/: its configuration, logs, pid file,
# a document root with a small HTML form that submits LNAME to Kovo by GET
# and by POST, and cgi-bin/ holding a link to Kovo in build/bin/ (Kovo finds
# the control module beside its real file).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build"
serve="$build/serve"
pidfile="$serve/lighttpd.pid"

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

if [ "${1-}" = "--stop" ]; then
  stop_server
  echo "stopped"
  exit 0
fi

"$root/scripts/install-deps.sh"

# Build in the same tree and with the same options as scripts/test.sh, so the
# two commands share one build.
program=Kovo
targets=(Kovo Zefa)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DZEFA_WERROR=ON >/dev/null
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
server.modules = ("mod_alias", "mod_cgi")
index-file.names = ("index.html")
mimetype.assign = (".html" => "text/html")
alias.url = ("/cgi-bin/" => "$serve/cgi-bin/")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = ("" => "") }
EOF
  # A clean environment: the program gets the CGI variables and nothing else.
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin lighttpd -f "$serve/lighttpd.conf"
}

port=""
for candidate in 8080 $(seq 8081 8099); do
  port_busy "$candidate" && continue
  if start_on "$candidate" 2>>"$serve/error.log"; then
    for _ in $(seq 50); do port_busy "$candidate" && break; sleep 0.1; done
    if port_busy "$candidate"; then port=$candidate; break; fi
    stop_server
  fi
done
if [ -z "$port" ]; then
  echo "could not start lighttpd on any port from 8080 to 8099:" >&2
  tail -n 20 "$serve/error.log" >&2 || true
  exit 1
fi

url="http://127.0.0.1:$port/cgi-bin/$program"
if ! curl -sS --fail --max-time 30 "$url?LNAME=Groucho"; then
  echo "the request to $url failed; server log:" >&2
  tail -n 20 "$serve/error.log" >&2 || true
  stop_server
  exit 1
fi
echo
echo "lighttpd is serving $program at $url"
echo "a form that submits LNAME to it:  http://127.0.0.1:$port/"
echo "to stop the server:  ./scripts/serve.sh --stop   (or: kill \$(cat $pidfile))"

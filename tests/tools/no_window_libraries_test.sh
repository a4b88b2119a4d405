#!/usr/bin/env bash
# The request path stays free of the windowed front end: the module, the
# sample CGI program and the script host link no toolkit and no X library
# (only zefa-design does).
#   no_window_libraries_test.sh BUILD/bin
set -euo pipefail
bin=$1
status=0
for program in Zefa.so Kovo zefa-host; do
  [ -e "$bin/$program" ] || { echo "missing $bin/$program" >&2; status=1; continue; }
  if found=$(ldd "$bin/$program" | grep -Ei 'libfltk|libX|libxcb|libfontconfig|libfreetype'); then
    echo "$program links window libraries:" >&2
    echo "$found" >&2
    status=1
  fi
done
exit $status

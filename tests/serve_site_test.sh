#!/usr/bin/env bash
# The page's server: with its port held by another program it serves on the
# next free one and prints that address, the one that serves the site; a
# folder with no page and a port that is no number are refused in a line;
# Ctrl-C ends it without a traceback.
#
#   serve_site_test.sh SERVE_SITE
set -euo pipefail
serve="$1"
work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "serve_site_test: $*" >&2
  exit 1
}

mkdir "$work/site"
echo '<!doctype html><title>the page</title>' >"$work/site/index.html"
printf '\0asm\1\0\0\0' >"$work/site/zunk.wasm"

# A port held by a listener of our own, as another server would hold it.
python3 -c '
import socket, sys, time
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen()
print(s.getsockname()[1], flush=True)
time.sleep(600)
' >"$work/held" &
pids+=($!)
for _ in $(seq 50); do [[ -s "$work/held" ]] && break; sleep 0.1; done
held="$(cat "$work/held")"
[[ -n "$held" ]] || fail "no port held to start from"

"$serve" "$work/site" "$held" >"$work/out" 2>"$work/err" &
server=$!
pids+=("$server")
for _ in $(seq 100); do grep -q '^The show: ' "$work/out" && break; sleep 0.1; done
address="$(sed -n 's|^The show: \(http://127\.0\.0\.1:[0-9]*/\) .*|\1|p' "$work/out")"
[[ -n "$address" ]] || fail "no address printed: $(cat "$work/out" "$work/err")"
port="${address##*:}"
port="${port%/}"
((port > held)) || fail "serves on $port, not past the held port $held"

python3 - "$address" "$work/site/index.html" <<'PY' || fail "$address does not serve the site"
import sys, urllib.request
address, index = sys.argv[1:]
page = urllib.request.urlopen(address).read()
wasm = urllib.request.urlopen(address + "zunk.wasm")
assert page == open(index, "rb").read(), page
assert wasm.headers["content-type"] == "application/wasm", wasm.headers["content-type"]
PY

kill -INT "$server"
wait "$server" || fail "Ctrl-C ended the server with status $?"
if grep -q Traceback "$work/err"; then fail "a traceback: $(cat "$work/err")"; fi

# Refusals: one line, naming the cause, and a failing status.
refused() {
  local expected="$1"
  shift
  if "$serve" "$@" >"$work/out" 2>"$work/err"; then fail "served with: $*"; fi
  [[ "$(wc -l <"$work/err")" -eq 1 ]] && grep -q "^zunk: .*$expected" "$work/err" ||
    fail "for '$*' it said: $(cat "$work/err")"
}
refused "index.html is missing" "$work/nowhere" 8070
refused "no port" "$work/site" eighty
refused "no port" "$work/site" 70000
echo "serves on $port past the held $held; refusals said"

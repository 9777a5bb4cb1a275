#!/usr/bin/env bash
# zunk.exe's window under Wine, on an X server of the test's own (Xvfb):
# window_test.sh ZUNK_EXE NATIVE_ZUNK SOURCE_DIR plays the whole show in the
# window (SDL's windows driver, Wine drawing on the X server) and holds it to
# the native headless show: every retrace's picture and palette, and the
# last picture, byte for byte. No sound device: Wine's tests have none. Then
# the menu takes its key from a pipe, and Ctrl+C (Wine turns SIGINT into the
# console's Ctrl+C event) ends the show under way with 130 and leaves no
# half-written file.
set -uo pipefail
exe="$1" native="$2" source="$3"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
[[ -x "$native" ]] || fail "the native program $native is missing: build the release preset first"

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  sleep 0.1
done
[[ -s "$work/display" ]] || fail "Xvfb did not start"
display=":$(head -1 "$work/display")"

mkdir "$work/window" "$work/headless"
args=(--device p --seed 7 --trace t.trace --snapshot 5452:last.png)
(cd "$work/window" && DISPLAY="$display" timeout 300 "$source/scripts/wine-run" "$exe" "${args[@]}" \
  >out 2>err) || fail "the window's show failed (exit $?): $(tr -d '\r' <"$work/window/err" | grep -v '^ALSA lib' | head -5)"
(cd "$work/headless" && "$native" --headless "${args[@]}" 2>/dev/null) || fail "the native program failed"

# A real-time trace's ticks are the host's; the rest of each line is the show's.
unstamped() { awk '/^#/ { print; next } { print $1, $3, $4 }' "$1"; }
[[ "$(grep -vc '^#' "$work/window/t.trace")" -eq 5453 ]] ||
  fail "the window showed $(grep -vc '^#' "$work/window/t.trace") retraces, not the whole show's 5453"
cmp -s <(unstamped "$work/window/t.trace") <(unstamped "$work/headless/t.trace") ||
  fail "the window's pictures differ from the headless show's"
cmp -s "$work/window/last.png" "$work/headless/last.png" || fail "the last picture differs from the snapshot"
# The menu answered from a pipe, as a key: standard input that is no console.
mkdir "$work/interrupted"
cd "$work/interrupted" || exit 1
{ sleep 1; printf p; sleep 8; } 2>/dev/null </dev/null |
  DISPLAY="$display" "$source/scripts/wine-run" "$exe" --seed 8 --trace cut.trace >out 2>err &
runner=$!
cd - >/dev/null || exit 1
program=""
for _ in $(seq 100); do
  program="$(pgrep -f -- "zunk.exe --seed 8 --trace cut.trace" | head -1)"
  [[ -n "$program" ]] && break
  sleep 0.1
done
[[ -n "$program" ]] || fail "the show to interrupt did not start"
sleep 3
kill -INT "$program"
wait "$runner"
code=$?
[[ $code -eq 130 ]] || fail "Ctrl+C ended the show with $code, not 130"
grep -q 'End of input' "$work/interrupted/out" && fail "the menu did not read its key from the pipe"
left="$(cd "$work/interrupted" && ls -A | grep -v '^out$\|^err$')"
[[ -z "$left" ]] || fail "Ctrl+C left files behind: $left"
echo "the window played the whole show as native, and Ctrl+C ended one with 130"

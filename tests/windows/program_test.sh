#!/usr/bin/env bash
# zunk.exe under Wine against the native program, from outside, as a user
# runs it: program_test.sh GROUP ZUNK_EXE NATIVE_ZUNK SOURCE_DIR. Each group
# runs both programs in fresh folders and compares what they write: the files
# byte for byte, the console's text without regard to "\r\n".
set -uo pipefail
group="$1" exe="$2" native="$3" source="$4"
wine_run="$source/scripts/wine-run"
[[ -x "$native" ]] || {
  echo "the native program $native is missing: build the release preset first"
  exit 1
}
work="$(mktemp -d)"
trap '[[ -n "${KEEP:-}" ]] || rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL ($group): $*"
  failures=$((failures + 1))
}

# run SIDE FOLDER ARGS...: runs one side's program in FOLDER (created),
# leaving its exit code, standard output and error in FOLDER/.rc, .out, .err
# (without "\r").
run() {
  local side="$1" folder="$2"
  shift 2
  mkdir -p "$folder"
  if [[ "$side" == windows ]]; then
    (cd "$folder" && timeout 120 "$wine_run" "$exe" "$@" </dev/null >.out.raw 2>.err.raw)
  else
    (cd "$folder" && timeout 120 "$native" "$@" </dev/null >.out.raw 2>.err.raw)
  fi
  echo $? >"$folder/.rc"
  tr -d '\r' <"$folder/.out.raw" >"$folder/.out"
  tr -d '\r' <"$folder/.err.raw" >"$folder/.err"
}

# both NAME SETUP ARGS...: runs both programs with ARGS, each in a folder
# made ready by the function SETUP, and compares exit codes, console text
# and every file they wrote.
both() {
  local name="$1" setup="$2"
  shift 2
  for side in native windows; do
    mkdir -p "$work/$name/$side"
    (cd "$work/$name/$side" && "$setup")
    run "$side" "$work/$name/$side" "$@"
  done
  local n="$work/$name/native" w="$work/$name/windows"
  [[ "$(cat "$n/.rc")" == "$(cat "$w/.rc")" ]] ||
    fail "$name: exit $(cat "$w/.rc"), native $(cat "$n/.rc"); its error: $(head -c 300 "$w/.err")"
  for stream in .out .err; do
    # The program's name is its own on each side.
    sed -i 's/zunk\.exe/zunk/g' "$w/$stream"
    cmp -s "$n/$stream" "$w/$stream" || fail "$name: $stream differs: $(diff "$n/$stream" "$w/$stream" | head -5)"
  done
  local file
  for file in $(cd "$n" && find . -type f ! -name '.*' | sort); do
    # A recording's container holds the encoder's name and version: compared
    # decoded instead.
    [[ "$file" =~ \.(mkv|mp4|wav)$ ]] && { [[ -f "$w/$file" ]] || fail "$name: no $file"; continue; }
    cmp -s "$n/$file" "$w/$file" || fail "$name: $file differs from the native one (or is missing)"
  done
  local left
  left="$(cd "$w" && find . -name '.*.*' -type f ! -name '.out*' ! -name '.err*' ! -name '.rc')"
  [[ -z "$left" ]] || fail "$name: half-written files left behind: $left"
}

with_module() { cp "$source/assets/zunk.mod" zunk.mod; }
no_module() { :; }
short_module() { head -c 600 "$source/assets/zunk.mod" >zunk.mod; }
folder_module() { mkdir zunk.mod; }
old_outputs() {
  with_module
  echo "an older trace" >t.txt
  echo "an older picture" >p.png
}

case "$group" in
  traces)
    for seed in 0 7 12345 4294967295; do
      both "seed-$seed" with_module --headless --seed "$seed" --trace t.txt
    done
    ;;
  snapshot)
    both snapshot with_module --headless --seed 3 --snapshot 2000:a.png --snapshot 5000:b.png
    ;;
  modules)
    # Without a module, a short one, or a folder of its name: the show runs
    # silent and one line says why.
    for setup in no_module short_module folder_module; do
      both "$setup" "$setup" --headless --seed 5 --trace t.txt
      [[ "$(wc -l <"$work/$setup/windows/.err")" -eq 1 ]] ||
        fail "$setup: not one line: $(cat "$work/$setup/windows/.err")"
    done
    ;;
  usage)
    both unknown no_module --headless --bogus
    both bad-seed no_module --headless --seed 4294967296
    both missing-folder no_module --headless --trace nowhere/t.txt
    both version no_module --version
    both dev-null no_module --headless --seed 1 --trace /dev/null
    ;;
  rerun)
    # A second run over the files of an earlier one replaces them.
    both rerun old_outputs --headless --seed 9 --trace t.txt --snapshot 100:p.png
    ;;
  stdout)
    # A trace to the standard output, byte for byte: "\n", not "\r\n".
    for side in native windows; do
      mkdir -p "$work/stdout/$side"
      (cd "$work/stdout/$side" && with_module)
    done
    (cd "$work/stdout/native" && "$native" --headless --seed 2 --trace /dev/stdout >trace 2>/dev/null)
    (cd "$work/stdout/windows" && "$wine_run" "$exe" --headless --seed 2 --trace /dev/stdout >trace 2>/dev/null)
    [[ -s "$work/stdout/native/trace" ]] || fail "the native program wrote no trace to /dev/stdout"
    cmp -s "$work/stdout/native/trace" "$work/stdout/windows/trace" ||
      fail "a trace to /dev/stdout differs from the native one"
    ;;
  record)
    # The three recordings, decoded by Debian's ffmpeg frame by frame and
    # sample by sample, as the native program's are. The .mp4's AAC is the
    # exception: its encoder's choices follow the C library's float
    # functions, which are Windows' own there, so its sound is held to the
    # native one within 30 dB (about 40 dB apart here), not to the bit.
    for file in a.mkv b.mp4 c.wav; do
      size=() streams=(-map 0)
      [[ "$file" == *.mp4 ]] && size=(--size 320x240) streams=(-map 0:v)
      both "$file" with_module --seed 4 --record "$file" "${size[@]}"
      for side in native windows; do
        ffmpeg -v error -i "$work/$file/$side/$file" "${streams[@]}" -f framemd5 - 2>&1 |
          grep -v '^#' >"$work/$file/$side/.decoded"
      done
      [[ -s "$work/$file/native/.decoded" ]] || fail "the native $file decodes to nothing"
      cmp -s "$work/$file/native/.decoded" "$work/$file/windows/.decoded" ||
        fail "$file decodes otherwise than the native one"
    done
    for side in native windows; do
      ffmpeg -v error -i "$work/b.mp4/$side/b.mp4" -map 0:a "$work/b.mp4/$side/.sound.wav"
    done
    rms() { sox "$@" -n stat 2>&1 | sed -n 's/^RMS *amplitude: *//p'; }
    signal="$(rms "$work/b.mp4/native/.sound.wav")"
    apart="$(rms -m "$work/b.mp4/native/.sound.wav" -v -1 "$work/b.mp4/windows/.sound.wav")"
    awk -v s="$signal" -v d="$apart" 'BEGIN { exit !(s > 0.01 && d * 31.6 < s) }' ||
      fail "b.mp4's sound is too far from the native one (RMS $apart against $signal)"
    ;;
  *)
    echo "program_test.sh: no group $group"
    exit 2
    ;;
esac
[[ $failures -eq 0 ]] && echo "$group: as native"
exit $((failures > 0))

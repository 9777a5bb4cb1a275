#!/usr/bin/env bash
# The Windows zip as a user gets it: zip_test.sh BUILD_DIR NATIVE_ZUNK
# SOURCE_DIR packs it with CPack, unpacks it into an empty folder, and runs
# zunk.exe under Wine from another working folder: it must find its module
# beside itself and write the trace the native program writes. Also checks
# that the zip holds what the program needs and nothing of the build's.
set -uo pipefail
build="$1" native="$2" source="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}
[[ -x "$native" ]] || fail "the native program $native is missing: build the release preset first"

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(tail -5 "$work/cpack.log")"
zip=("$work"/package/zunk-*-windows-x64.zip)
[[ -f "${zip[0]}" ]] || fail "no zunk-*-windows-x64.zip was made"
mkdir "$work/unzipped" "$work/elsewhere"
(cd "$work/unzipped" && cmake -E tar xf "${zip[0]}") || fail "the zip does not unpack"
top=("$work"/unzipped/*)
[[ ${#top[@]} -eq 1 && -d "${top[0]}" ]] || fail "the zip is not one folder"
for file in zunk.exe zunk.mod SDL2.dll zunk-recorder.dll README.txt licences/zunk.txt \
  licences/SDL2.txt licences/libopenmpt.txt licences/libpng.txt licences/zlib.txt \
  licences/FFmpeg-GPL-2.txt licences/x264.txt; do
  [[ -f "${top[0]}/$file" ]] || fail "the zip has no $file"
done
# The program's icon (four sizes of the logo) and its version, as resources.
version="$(basename "${zip[0]}" | sed -E 's/^zunk-(.*)-windows-x64\.zip$/\1/')"
resources="$(wrestool -l "${top[0]}/zunk.exe")"
[[ "$(grep -c 'type=icon ' <<<"$resources")" -eq 4 && "$resources" == *type=group_icon* ]] ||
  fail "zunk.exe holds no icon of four sizes: $resources"
wrestool -x --raw --type=16 "${top[0]}/zunk.exe" | iconv -f UTF-16LE -t UTF-8 2>/dev/null |
  tr -c '[:print:]' '\n' | grep -qx "$version" || fail "zunk.exe's version resource does not say $version"
# Every DLL the program, the recorder and the DLLs import is Windows' own or
# in the zip.
for binary in $(cd "${top[0]}" && ls ./*.exe ./*.dll); do
  while read -r dll; do
    [[ -f "${top[0]}/$dll" ]] && continue
    [[ "${dll,,}" =~ ^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|winmm|imm32|version|setupapi|msvcrt|ws2_32|bcrypt|secur32|ucrtbase)\.dll$ ]] ||
      fail "$binary imports $dll, which the zip does not hold"
  done < <(x86_64-w64-mingw32-objdump -p "${top[0]}/$binary" | sed -n 's/^\s*DLL Name: //p')
done

(cd "$work/elsewhere" && WINEPREFIX="$build/wine" "$source/scripts/wine-run" "${top[0]}/zunk.exe" --headless --seed 1 --trace t.txt \
  >"$work/out" 2>"$work/err") || fail "zunk.exe failed: $(cat "$work/err")"
mkdir "$work/native" && cp "$source/assets/zunk.mod" "$work/native/"
(cd "$work/native" && "$native" --headless --seed 1 --trace t.txt 2>/dev/null) || fail "the native program failed"
# The module's name as each found it: here, the one beside the program.
grep -q '^# 0 music start .*zunk\.mod$' "$work/elsewhere/t.txt" ||
  fail "the unpacked program did not play its module: $(head -1 "$work/elsewhere/t.txt")"
cmp -s <(grep -v 'music start' "$work/native/t.txt") <(grep -v 'music start' "$work/elsewhere/t.txt") ||
  fail "the trace differs from the native one"
[[ ! -s "$work/err" ]] || fail "zunk.exe said: $(cat "$work/err")"
echo "the zip plays as native"

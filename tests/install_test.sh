#!/usr/bin/env bash
# The installed program: `cmake --install` into a staging folder lays out the
# tree a package ships, and the installed program, started from an empty
# folder, plays the installed module and records a video. With --package,
# the .deb CPack makes holds the same files under /usr, with its libraries'
# packages as dependencies.
#
#   install_test.sh BUILD_DIR [--package]
set -euo pipefail
build="$1"
package="${2:-}"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
fail() {
  echo "install_test: $*" >&2
  exit 1
}

expected="$stage/expected"
sort >"$expected" <<'LIST'
usr/bin/zunk
usr/lib/zunk/zunk-recorder.so
usr/share/applications/zunk.desktop
usr/share/doc/zunk/README.md
usr/share/doc/zunk/changelog.gz
usr/share/doc/zunk/copyright
usr/share/icons/hicolor/256x256/apps/zunk.png
usr/share/icons/hicolor/64x64/apps/zunk.png
usr/share/man/man6/zunk.6.gz
usr/share/zunk/zunk.mod
LIST

cmake --install "$build" --prefix "$stage/tree/usr" >/dev/null
diff -u "$expected" <(cd "$stage/tree" && find . -type f -printf '%P\n' | sort) ||
  fail "the installed tree differs from the list above"

# Each icon a PNG of its size (width and height at bytes 16 to 23).
for size in 64 256; do
  icon="$stage/tree/usr/share/icons/hicolor/${size}x${size}/apps/zunk.png"
  dims="$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ')"
  [[ "$dims" == " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] ||
    fail "$icon is not ${size}x${size}: $dims"
done
desktop-file-validate "$stage/tree/usr/share/applications/zunk.desktop" ||
  fail "the desktop entry does not validate"
gzip -dc "$stage/tree/usr/share/man/man6/zunk.6.gz" | grep -q '^\.TH ZUNK 6' ||
  fail "the manual is no section 6 page"

# From an empty folder: the installed module plays (no notice on stderr, the
# music's start in the trace), and the recorder is found where it was put.
mkdir "$stage/empty"
cd "$stage/empty"
"$stage/tree/usr/bin/zunk" --headless --seed 5 --trace show.trace 2>stderr.txt ||
  fail "the installed program failed: $(cat stderr.txt)"
[[ ! -s stderr.txt ]] || fail "the installed program said: $(cat stderr.txt)"
grep -q ' music start zunk.mod$' show.trace || fail "the installed module did not start"
"$stage/tree/usr/bin/zunk" --headless --seed 5 --record show.mkv 2>stderr.txt ||
  fail "the installed program could not record: $(cat stderr.txt)"
[[ -s show.mkv ]] || fail "no recording was written"
rm show.trace show.mkv stderr.txt

[[ "$package" == "--package" ]] || exit 0
cpack --config "$build/CPackConfig.cmake" -B "$stage/package" >/dev/null
deb="$(ls "$stage"/package/zunk_*_amd64.deb)"
diff -u "$expected" <(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | sort) ||
  fail "the package's files differ from the list above"
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2 libopenmpt0 libpng16 libavcodec; do
  [[ "$depends" == *"$library"* ]] || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$stage/unpacked"
for binary in usr/bin/zunk usr/lib/zunk/zunk-recorder.so; do
  ! readelf -S "$stage/unpacked/$binary" | grep -q -E '\.(symtab|debug_info)' ||
    fail "the packaged $binary is not stripped"
done

#!/usr/bin/env bash
# The boundary check itself: a small tree with one file breaking each rule,
# and one keeping them all, must be reported file by file, rule by rule.
set -u
check=$(dirname "$0")/boundary_check.sh
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

plant() {  # FILE LINE...
  mkdir -p "$root/$(dirname "$1")"
  local file=$1
  shift
  printf '%s\n' "$@" > "$root/$file"
}
plant demo/frame.cpp '#include <cstdint>' '#include <unistd.h>'
plant machine/vga.cpp '#include "host/program/options.h"'
plant host/program/session.cpp '#include "host/program/session.h"' '#include "host/desktop/signals.h"'
plant host/program/output_file.cpp '#include <poll.h>'
plant host/sound/music_host.cpp '#include <thread>' '#include "host/program/exit_codes.h"'
plant host/picture/scaler.cpp '#include <SDL.h>'
plant host/recorder/record_media.h '#include <libavformat/avformat.h>'
plant host/recorder/record_writer.cpp '#include "host/desktop/terminal.h"'
plant host/desktop/window/window_sdl.cpp '#include <SDL.h>' '#include <thread>' '#  include <libavcodec/avcodec.h>'
plant host/desktop/audio/audio_sdl.cpp '#include <alsa/asoundlib.h>' '#include <libopenmpt/libopenmpt.hpp>'
plant host/sound/module_file.cpp '#include <emscripten/emscripten.h>'
plant host/desktop/terminal.cpp '#include "host/web/page_console.h"'
plant host/windows/windows_platform.cpp '#include "host/desktop/window/window.h"' \
  '#include "host/desktop/audio/audio_sdl.h"' '#include "host/desktop/signals.h"' '#include <windows.h>'
plant host/base/output_file.cpp '#include <windows.h>'
plant host/web/page_clock.cpp '#include <emscripten/emscripten.h>' '#include "host/web/page_clock.h"'

expected="demo/frame.cpp:2 includes unistd.h: the show and its machine see no host library and no OS header
host/base/output_file.cpp:1 includes windows.h: Windows' headers belong to host/windows/ and host/os/windows/
host/desktop/audio/audio_sdl.cpp:2 includes libopenmpt/libopenmpt.hpp: libopenmpt belongs to the sound (host/sound/)
host/desktop/terminal.cpp:1 includes host/web/page_console.h: only a platform includes its own headers
host/desktop/window/window_sdl.cpp:3 includes libavcodec/avcodec.h: FFmpeg belongs to the recorder (host/recorder/)
host/picture/scaler.cpp:1 includes SDL.h: SDL, X11 and ALSA belong to the desktop platform (host/desktop/)
host/program/session.cpp:2 includes host/desktop/signals.h: shared code may not include a platform
host/recorder/record_writer.cpp:1 includes host/desktop/terminal.h: only a platform includes its own headers
host/sound/module_file.cpp:1 includes emscripten/emscripten.h: Emscripten belongs to the web platform (host/web/)
host/sound/music_host.cpp:1 includes thread: shared code includes nothing of one platform's (terminal, signals, waits, threads)
host/windows/windows_platform.cpp:3 includes host/desktop/signals.h: only a platform includes its own headers
machine/vga.cpp:1 includes host/program/options.h: the show and its machine see nothing of the host"

actual=$("$check" "$root")
status=$?
if [[ $status -ne 1 || $actual != "$expected" ]]; then
  echo "exit $status, expected 1; got:"
  echo "$actual"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "the check names every planted violation"

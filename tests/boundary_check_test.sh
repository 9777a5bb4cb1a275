#!/usr/bin/env bash
# The boundary check itself: a small tree with one file breaking each rule,
# and files keeping them all, must be reported file by file, rule by rule.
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
plant host/program/session.h '#include "host/program/session.h"' '#include "host/desktop/signals.h"'
plant host/base/output_file.cpp '#include <poll.h>' '#include "host/os/write_file.h"' \
  '#include "host/os/posix/file_mode.h"' '#include "host/program/options.h"'
plant host/sound/music_host.cpp '#include <thread>' '#include "host/base/exit_codes.h"' \
  '#include "host/picture/scaler.h"'
plant host/os/cpu_time.h '#include <sys/resource.h>'
plant host/os/posix/cpu_time.cpp '#include <sys/resource.h>' '#include "host/os/cpu_time.h"' \
  '#include "host/base/exit_codes.h"'
plant host/recorder/record_loader.cpp '#include <dlfcn.h>' '#include "host/program/session.h"' \
  '#include "host/sound/audio_sink.h"'
plant host/program/session.cpp '#include "host/recorder/record_writer.h"'
plant host/windows/console.cpp '#include <windows.h>' '#include "host/program/platform.h"'
plant host/windows/windows_platform.cpp '#include "host/desktop/window/window.h"' \
  '#include "host/desktop/audio/audio_sdl.h"' '#include "host/desktop/signals.h"'
plant host/desktop/platform.cpp '#include "host/windows/console.h"'
plant host/picture/scaler.cpp '#include <SDL.h>'
plant host/recorder/record_media.h '#include <libavformat/avformat.h>'
plant host/recorder/record_writer.cpp '#include "host/desktop/terminal.h"'
plant host/desktop/window/window_sdl.cpp '#include <SDL.h>' '#include <thread>' '#  include <libavcodec/avcodec.h>'
plant host/desktop/audio/audio_sdl.cpp '#include <alsa/asoundlib.h>' '#include <libopenmpt/libopenmpt.hpp>'
plant host/sound/module_file.cpp '#include <emscripten/emscripten.h>'
plant host/desktop/terminal.cpp '#include "host/web/page_console.h"'
plant host/web/page_clock.cpp '#include <emscripten/emscripten.h>' '#include "host/web/page_clock.h"'

order="os < base < picture, sound < recorder < program < the platforms"
expected="demo/frame.cpp:2 includes unistd.h: the show and its machine see no host library and no OS header
host/base/output_file.cpp:1 includes poll.h: shared code sees the operating system only through host/os/ (no POSIX or Windows header)
host/base/output_file.cpp:3 includes host/os/posix/file_mode.h: only an operating system's own folder includes its headers; the rest use host/os/
host/base/output_file.cpp:4 includes host/program/options.h: host/base/ is below host/program/ and never includes it ($order)
host/desktop/audio/audio_sdl.cpp:2 includes libopenmpt/libopenmpt.hpp: libopenmpt belongs to the sound (host/sound/)
host/desktop/platform.cpp:1 includes host/windows/console.h: only a platform includes its own headers
host/desktop/terminal.cpp:1 includes host/web/page_console.h: only a platform includes its own headers
host/desktop/window/window_sdl.cpp:3 includes libavcodec/avcodec.h: FFmpeg belongs to the recorder (host/recorder/)
host/os/cpu_time.h:1 includes sys/resource.h: shared code sees the operating system only through host/os/ (no POSIX or Windows header)
host/os/posix/cpu_time.cpp:3 includes host/base/exit_codes.h: host/os/ is below host/base/ and never includes it ($order)
host/picture/scaler.cpp:1 includes SDL.h: SDL, X11 and ALSA belong to the desktop platform (host/desktop/)
host/program/session.h:2 includes host/desktop/signals.h: shared code may not include a platform
host/recorder/record_loader.cpp:1 includes dlfcn.h: shared code sees the operating system only through host/os/ (no POSIX or Windows header)
host/recorder/record_loader.cpp:2 includes host/program/session.h: host/recorder/ is below host/program/ and never includes it ($order)
host/recorder/record_writer.cpp:1 includes host/desktop/terminal.h: shared code may not include a platform
host/sound/module_file.cpp:1 includes emscripten/emscripten.h: Emscripten belongs to the web platform (host/web/)
host/sound/music_host.cpp:1 includes thread: shared code includes nothing of one platform's (terminal, signals, waits, threads)
host/sound/music_host.cpp:3 includes host/picture/scaler.h: host/sound/ and host/picture/ stand side by side and never include each other ($order)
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

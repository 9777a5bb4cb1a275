#!/usr/bin/env bash
# The layout's include rules (host/README.md), checked on every #include of
# the show, the machine and the host:
#
#   - the show and its machine see no host library, no OS header and no
#     host/ header;
#   - SDL, X11 and ALSA only in host/desktop/; FFmpeg (libav*, libsw*) only in
#     host/recorder/; libopenmpt only in host/sound/;
#   - the shared folders (host/program, host/sound, host/picture) include
#     nothing of one platform's: no terminal, no signals, no poll() waits, no
#     threads;
#   - Emscripten's headers only in host/web/; Windows' only in host/windows/
#     and host/os/windows/;
#   - nothing outside a platform's folder (host/desktop/, host/web/) includes
#     that platform's headers, but for the Windows platform, which shares the
#     desktop's SDL window and audio (host/desktop/window/, audio/).
#
# Usage: boundary_check.sh ROOT. Prints one line per broken rule, the file
# and line, the header and the rule, and exits 1; or "boundary clean".
set -u
cd "$1" || exit 2

# One file may use one header the rules would refuse it, for the reason given.
allowed=(
  # Whether a pipe's reader has gone, asked of the file itself: no wait.
  "host/program/output_file.cpp poll.h"
)

show='^(demo|gfx|sine|music|machine)/'
shared='^host/(program|sound|picture)/'
os_header='^(unistd\.h|sys/|fcntl\.h|termios\.h|pthread\.h|signal\.h|poll\.h)'
host_library='^(SDL|libav|libsw|libopenmpt|png\.h|zlib\.h|X11/|alsa/|emscripten)'
platform_only='^(termios\.h|signal\.h|poll\.h|pthread\.h|thread|future|condition_variable)$'

# The rule `header`, included by `file`, breaks; nothing when none.
broken_rule() {
  local file=$1 header=$2
  if [[ $file =~ $show ]]; then
    if [[ $header =~ $host_library || $header =~ $os_header ]]; then
      echo "the show and its machine see no host library and no OS header"
    elif [[ $header == host/* ]]; then
      echo "the show and its machine see nothing of the host"
    fi
    return
  fi
  if [[ $header =~ ^(SDL|X11/|alsa/) && $file != host/desktop/* ]]; then
    echo "SDL, X11 and ALSA belong to the desktop platform (host/desktop/)"
  elif [[ $header =~ ^(libav|libsw) && $file != host/recorder/* ]]; then
    echo "FFmpeg belongs to the recorder (host/recorder/)"
  elif [[ $header == libopenmpt* && $file != host/sound/* ]]; then
    echo "libopenmpt belongs to the sound (host/sound/)"
  elif [[ $header == emscripten* && $file != host/web/* ]]; then
    echo "Emscripten belongs to the web platform (host/web/)"
  elif [[ $header =~ ^(windows\.h|io\.h|mmsystem\.h|winver\.h)$ && ! $file =~ ^host/(os/)?windows/ ]]; then
    echo "Windows' headers belong to host/windows/ and host/os/windows/"
  elif [[ $file == host/windows/* && $header =~ ^host/desktop/(window|audio)/ ]]; then
    :
  elif [[ $header =~ ^host/(desktop|web)/ && $file != "${BASH_REMATCH[0]}"* ]]; then
    if [[ $file =~ $shared ]]; then
      echo "shared code may not include a platform"
    else
      echo "only a platform includes its own headers"
    fi
  elif [[ $file =~ $shared && $header =~ $platform_only ]]; then
    echo "shared code includes nothing of one platform's (terminal, signals, waits, threads)"
  fi
}

status=0
while IFS=: read -r file line text; do
  [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]] || continue
  header=${BASH_REMATCH[1]}
  rule=$(broken_rule "$file" "$header")
  [[ -z $rule ]] && continue
  for exception in "${allowed[@]}"; do
    [[ $exception == "$file $header" ]] && continue 2
  done
  echo "$file:$line includes $header: $rule"
  status=1
done < <(grep -rnE '^\s*#\s*include' demo gfx sine music machine host 2>/dev/null |
  sort -t: -k1,1 -k2,2n)

[[ $status -eq 0 ]] && echo "boundary clean"
exit $status

#!/usr/bin/env bash
# The layout's include rules (host/README.md), checked on every #include of
# the show, the machine and the host:
#
#   - the show and its machine see no host library, no OS header and no
#     host/ header;
#   - SDL, X11 and ALSA only in host/desktop/; FFmpeg (libav*, libsw*) only in
#     host/recorder/; libopenmpt only in host/sound/;
#   - the host's folders in one order, bottom to top: os < base < picture,
#     sound < recorder < program < the platforms; a folder includes only
#     those below it, never one above it nor its sibling;
#   - the shared folders (host/base, host/picture, host/sound, host/recorder,
#     host/program, and host/os's own headers) see the operating system only
#     through host/os/: no POSIX or Windows header; only an implementation
#     folder of host/os/ and the platforms include them;
#   - the shared folders include nothing of one platform's: no terminal, no
#     signals, no poll() waits, no threads;
#   - Emscripten's headers only in host/web/;
#   - nothing outside a platform's folder (host/desktop/, host/web/,
#     host/windows/) includes that platform's headers, but for the Windows
#     platform, which shares the desktop's SDL window and audio
#     (host/desktop/window/, audio/); nothing outside an implementation
#     folder of host/os/ includes its headers.
#
# Usage: boundary_check.sh ROOT. Prints one line per broken rule, the file
# and line, the header and the rule, and exits 1; or "boundary clean".
set -u
cd "$1" || exit 2

show='^(demo|gfx|sine|music|machine)/'
shared='^host/((base|picture|sound|recorder|program)/|os/[^/]+$)'
platform='^host/(desktop|web|windows)/'
os_implementation='^host/os/[^/]+/'
os_header='^(unistd\.h|sys/|fcntl\.h|termios\.h|pthread\.h|signal\.h|poll\.h|dlfcn\.h|dirent\.h|spawn\.h|semaphore\.h|pwd\.h|libgen\.h|windows\.h|winsock2?\.h|io\.h|direct\.h|process\.h)'
host_library='^(SDL|libav|libsw|libopenmpt|png\.h|zlib\.h|X11/|alsa/|emscripten)'
platform_only='^(termios\.h|signal\.h|poll\.h|pthread\.h|thread|future|condition_variable)$'
order='os < base < picture, sound < recorder < program < the platforms'

# The place of a host folder in the order, or nothing for one outside it.
level() {
  case $1 in
    os) echo 0 ;;
    base) echo 1 ;;
    picture | sound) echo 2 ;;
    recorder) echo 3 ;;
    program) echo 4 ;;
    desktop | web | windows) echo 5 ;;
  esac
}

# The rule the order breaks when host/`from`/ includes host/`to`/; nothing
# when it keeps it.
order_rule() {
  local from=$1 to=$2
  [[ $from == "$to" ]] && return
  local low high
  low=$(level "$from")
  high=$(level "$to")
  [[ -z $low || -z $high ]] && return
  if ((high > low)); then
    echo "host/$from/ is below host/$to/ and never includes it ($order)"
  elif ((high == low)); then
    echo "host/$from/ and host/$to/ stand side by side and never include each other ($order)"
  fi
}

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
  elif [[ $file == host/windows/* && $header =~ ^host/desktop/(window|audio)/ ]]; then
    return
  elif [[ $header =~ $platform && $file != "${BASH_REMATCH[0]}"* ]]; then
    if [[ $file =~ $shared ]]; then
      echo "shared code may not include a platform"
    else
      echo "only a platform includes its own headers"
    fi
  elif [[ $header =~ $os_implementation && $file != "${BASH_REMATCH[0]}"* ]]; then
    echo "only an operating system's own folder includes its headers; the rest use host/os/"
  elif [[ $file =~ $shared && $header =~ $os_header ]]; then
    echo "shared code sees the operating system only through host/os/ (no POSIX or Windows header)"
  elif [[ $file =~ $shared && $header =~ $platform_only ]]; then
    echo "shared code includes nothing of one platform's (terminal, signals, waits, threads)"
  elif [[ $file =~ ^host/([^/]+)/ ]]; then
    local from=${BASH_REMATCH[1]}
    [[ $header =~ ^host/([^/]+)/ ]] && order_rule "$from" "${BASH_REMATCH[1]}"
  fi
}

status=0
while IFS=: read -r file line text; do
  [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"]([^\>\"]+)[\>\"] ]] || continue
  header=${BASH_REMATCH[1]}
  rule=$(broken_rule "$file" "$header")
  [[ -z $rule ]] && continue
  echo "$file:$line includes $header: $rule"
  status=1
done < <(grep -rnE '^\s*#\s*include' demo gfx sine music machine host 2>/dev/null |
  sort -t: -k1,1 -k2,2n)

[[ $status -eq 0 ]] && echo "boundary clean"
exit $status

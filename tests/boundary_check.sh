#!/usr/bin/env bash
# The show and its machine see no host library and no OS header: only host/
# (and tools/, tests/, bench/) may include them.
set -u
cd "$1"
pattern='#\s*include\s*[<"](SDL|libav|libsw|libopenmpt|png\.h|zlib\.h|unistd\.h|sys/|fcntl\.h|termios\.h|pthread\.h|signal\.h|poll\.h)'
hits=$(grep -rnE "$pattern" demo gfx sine music machine || true)
if [[ -n "$hits" ]]; then
  echo "host headers outside host/:"
  echo "$hits"
  exit 1
fi
echo "boundary clean"

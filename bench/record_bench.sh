#!/usr/bin/env bash
# How much faster than real time --record makes the whole show: the show's
# length (from the frame trace: the end of its last picture) over the wall
# time of the run, for the .mkv master and the .mp4 for sharing.
#
#   bench/record_bench.sh [BUILD_DIR] [RUNS]      (default build/release, 3)
#   CPUS=0,1 bench/record_bench.sh               (pinned to those CPUs)
#
# Each kind is recorded RUNS times; the best run is reported.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build/release}" && pwd)"
runs="${2:-3}"
zunk="$build/host/zunk"
[[ -x "$zunk" ]] || { echo "record_bench: no $zunk; build first" >&2; exit 1; }

pin=()
if [[ -n "${CPUS:-}" ]]; then pin=(taskset -c "$CPUS"); fi
cores="$("${pin[@]}" nproc)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/assets/zunk.mod" "$work/"
cd "$work"

now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }

echo "cores: $cores of $(nproc)${CPUS:+ (CPUs $CPUS)}; best of $runs runs"
printf '%-10s %10s %10s %12s %10s\n' file show wall "x real time" frames/s
for file in show.mkv show.mp4; do
  best=""
  for ((i = 0; i < runs; i++)); do
    start="$(now)"
    "${pin[@]}" "$zunk" --trace show.trace --record "$file"
    wall="$(calc "$(now) - $start")"
    if [[ -z "$best" ]] || [[ "$(calc "$wall < $best")" == 1 ]]; then best="$wall"; fi
  done
  frames="$(grep -vc '^#' show.trace)"
  show="$(calc "(329600 + 359200 * $frames) / 25175000")"
  printf '%-10s %9.2fs %9.2fs %11.1fx %10.0f\n' "$file" "$show" "$best" \
    "$(calc "$show / $best")" "$(calc "$frames / $best")"
done

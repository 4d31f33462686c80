#!/usr/bin/env bash
# What the bench's own host costs, beside the plug-in it runs: instructions per game call
# under callgrind (the difference between two runs of equipped frames, so start-up drops out),
# the host's against its ceiling in perf/instruction_ceilings.tsv and the plug-in's own; then
# the peak memory of a run of 100 000 and of 1 000 000 equipped frames, which must stay flat.
#   perf/host_cost.sh RUNNER PLUGIN
set -euo pipefail
source "$(dirname "$0")/../scripts/usage.sh"
check_usage "usage: $0 RUNNER PLUGIN   the host's instructions per game call and its memory over 1 000 000 frames" 2 2 "" "$@"
runner=$(realpath "$1") plugin=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-host-cost-XXXXXX)
trap 'rm -rf "$work"' EXIT

# Equipped from the start: the state file says worn, so every frame after the first second
# re-attaches the sidearm and audits the outfit.
scenario() {  # FRAMES
  printf 'write Quorvantellisade/Quorvantellisade.dat "1\\r\\n"\nload\nframes %d\n' "$1" > "$work/f$1.scn"
  echo "$work/f$1.scn"
}
# Total instructions, the plug-in's own, and the game calls of one run.
measure() {  # FRAMES
  local out=$work/cg.$1
  valgrind --tool=callgrind --callgrind-out-file="$out" "$runner" --plugin "$plugin" "$(scenario "$1")" \
    > "$work/trace.$1" 2> "$work/valgrind.$1"
  local total own calls
  total=$(awk '/^summary:/ {print $2}' "$out")
  own=$(callgrind_annotate --threshold=100 "$out" 2>/dev/null |
    awk -v so="[$plugin]" 'index($0, so) { gsub(",", "", $1); sum += $1 } END { print sum + 0 }')
  calls=$(grep -cE '^  [A-Za-z_:0-9]+\(' "$work/trace.$1")
  echo "$total $own $calls"
}
read -r total1 own1 calls1 <<<"$(measure 2000)"
read -r total2 own2 calls2 <<<"$(measure 4000)"
calls=$((calls2 - calls1))
host=$(( (total2 - total1 - (own2 - own1)) / calls ))
own=$(( (own2 - own1) / calls ))
ceiling=$(awk -F'\t' '$1 == "host_per_game_call" {print $2}' "$root/perf/instruction_ceilings.tsv")
echo "host cost: $host instructions per game call (ceiling $ceiling), the plug-in's own code $own, over $calls calls"

# Peak memory (resident, KiB) of a long run; the trace goes nowhere.
peak() {  # FRAMES
  /usr/bin/time -f %M -o "$work/peak.$1" "$runner" --plugin "$plugin" "$(scenario "$1")" > /dev/null
  cat "$work/peak.$1"
}
short=$(peak 100000)
long=$(peak 1000000)
echo "host memory: peak $((short / 1024)) MiB over 100 000 equipped frames, $((long / 1024)) MiB over 1 000 000"
status=0
if [ "$host" -gt "$ceiling" ]; then echo "host cost: over its ceiling"; status=1; fi
# Flat: ten times the frames may not take more than 8 MiB more.
if [ "$long" -gt $((short + 8192)) ]; then echo "host memory: grows with frames"; status=1; fi
exit "$status"

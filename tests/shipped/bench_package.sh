#!/usr/bin/env bash
# The bench package as a mod author meets it, in empty folders with nothing of this project's
# build: its files; the guide's "From the package" commands, run as they stand, a new plug-in
# to its first green trace natively and under Wine; and the CI workflow it ships, its steps run
# as GitHub Actions would run them, on our second sample against its golden traces.
#   tests/shipped/bench_package.sh PACKAGE.tar.gz
set -euo pipefail
source "$(dirname "$0")/../../scripts/usage.sh"
check_usage "usage: $0 PACKAGE.tar.gz   try the bench package as a mod author would" 1 1 "" "$@"
root=$(cd "$(dirname "$0")/../.." && pwd)
package=$(realpath "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}"/quorvantellisade-bench-package-XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {  # what ok?
  if [ "$2" = ok ]; then passed=$((passed + 1)); echo "pass  $1"; else failed=$((failed + 1)); echo "FAIL  $1"; fi
}

mkdir -p "$work/pkg"
tar -xzf "$package" -C "$work/pkg"
bench=$(echo "$work"/pkg/quorvantellisade-bench-*)
missing=
for f in bin/quorvantellisade-sim bin/bench-check windows/quorvantellisade-sim.exe windows/ScriptHookRDR2.dll \
    windows/quorvantellisade-game.exe windows/loader/dinput8.dll lib/libScriptHookRDR2.a \
    include/interface/script_hook_all.h include/interface/game_call.h include/interface/windows_types.h \
    share/quorvantellisade-bench/native_exports.map share/quorvantellisade-bench/github-workflow.yml \
    share/doc/quorvantellisade-bench/bench.md; do
  [ -e "$bench/$f" ] || missing+=" $f"
done
check "the package holds the runners, the stand-ins, the loader, the headers, the import library and the guide${missing:+ (missing:$missing)}" \
  "$([ -z "$missing" ] && echo ok)"

# The guide's shell blocks of "From the package", in order, in an empty folder.
awk '/^## From the package/ { inside = 1; next } /^## / { inside = 0 }
  inside && /^```sh$/ { code = 1; next } code && /^```$/ { code = 0; next } inside && code' \
  "$bench/share/doc/quorvantellisade-bench/bench.md" > "$work/guide.sh"
mkdir -p "$work/guide"
status=0
(cd "$work/guide" && BENCH=$bench TMPDIR=$work bash -e "$work/guide.sh") > "$work/guide.out" 2>&1 || status=$?
if [ "$status" -eq 0 ] && grep -qx '# passed' "$work/guide.out" && grep -qx 'bench-check: 2 passed, 0 failed' "$work/guide.out"; then
  check "the guide's commands: a new plug-in's first green trace, natively and under Wine" ok
else
  check "the guide's commands (status $status): $(tail -5 "$work/guide.out" | tr '\n' ' ')" no
fi

# The workflow: its env, then each step's `run` block, as the runner would run them; the
# packages step only checked against what our setup installs (the machine has them).
workflow=$bench/share/quorvantellisade-bench/github-workflow.yml
mkdir -p "$work/ci"
cp -r "$root/sample/bounty/golden" "$work/ci/golden"
awk '/^env:/ { env = 1; next } env && /^[^ ]/ { env = 0 }
  env && /^  [A-Z_]+:/ { key = $1; sub(/:$/, "", key); value = $0; sub(/^  [A-Z_]+: */, "", value); print "export " key "=" value }' \
  "$workflow" > "$work/ci/env.sh"
awk -v dir="$work/ci" '/^      - name: / { name = $3 } /^        run: \|/ { file = dir "/step-" ++n "-" name ".sh"; next }
  file && /^          / { sub(/^          /, ""); print > file; next } { file = "" }' "$workflow"
cat >> "$work/ci/env.sh" <<VARS
export BENCH_PACKAGE=$package BENCH=$work/ci/bench PLUGIN_SOURCE=$root/sample/bounty/bounty_board.cpp PLUGIN_NAME=BountyBoard
export SCENARIOS=$root/sample/bounty/scenarios GOLDEN=$work/ci/golden RUNNER_OPTIONS="--natives $root/sample/bounty/natives.json"
VARS
steps_ok=ok
for step in "$work"/ci/step-*.sh; do
  case $step in
    *-packages.sh)
      for p in $(grep -oE 'no-install-recommends .*' "$step" | cut -d' ' -f2-); do
        tr -s ' ()' '\n' < "$root/scripts/setup" | grep -qxF -- "$p" ||
          { echo "the workflow installs $p, which scripts/setup does not"; steps_ok=no; }
      done
      continue ;;
  esac
  status=0
  (cd "$work/ci" && source env.sh && TMPDIR=$work bash -e "$step") > "$step.out" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then echo "workflow step $(basename "$step"): status $status"; tail -20 "$step.out"; steps_ok=no; fi
done
grep -q 'bench-check: .* passed, 0 failed' "$work"/ci/step-*-scenarios.sh.out 2>/dev/null || steps_ok=no
check "the shipped workflow's steps on the second sample, natively and under Wine, against its golden traces" "$steps_ok"
echo "bench package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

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
    windows/recorder/ScriptHookRDR2.dll share/doc/quorvantellisade-bench/bench.md share/doc/quorvantellisade-bench/recording.md; do
  [ -e "$bench/$f" ] || missing+=" $f"
done
check "the package holds the runners, the stand-ins, the loader, the recorder, the headers, the import library and the guides${missing:+ (missing:$missing)}" \
  "$([ -z "$missing" ] && echo ok)"

# The guide names only what the package holds, or says that a path is this repository's.
if python3 "$root/tests/shipped/guide_paths.py" "$bench/share/doc/quorvantellisade-bench/bench.md" "$bench" > "$work/paths.out"; then
  check "the guide's paths: $(tail -1 "$work/paths.out")" ok
else
  check "the guide's paths: $(tr '\n' ' ' < "$work/paths.out")" no
fi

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

# The recording guide's "Trying it without the game", in the guide's folder: the guide's
# plug-in recorded in the stand-in game behind the package's recorder, and replayed.
awk '/^### Trying it without the game/ { inside = 1; next } /^#+ / { inside = 0 }
  inside && /^```sh$/ { code = 1; next } code && /^```$/ { code = 0; next } inside && code' \
  "$bench/share/doc/quorvantellisade-bench/recording.md" > "$work/recording.sh"
status=0
(cd "$work/guide" && BENCH=$bench TMPDIR=$work bash -e "$work/recording.sh") > "$work/recording.out" 2>&1 || status=$?
if [ "$status" -eq 0 ] && [ "$(grep -c '^expect nth 1 0x4F67E8ECA7D3F667' "$work/guide/replay.scn" 2>/dev/null)" -eq 1 ] &&
   [ "$(tr -d '\r' < "$work/recording.out" | grep -cx '# passed')" -eq 2 ]; then
  check "the recording guide's commands: the guide's plug-in recorded in the stand-in game and replayed" ok
else
  check "the recording guide's commands (status $status): $(tail -5 "$work/recording.out" | tr '\n' ' ')" no
fi

# bench-check on what breaks, each case in a folder of its own beside the guide's plug-in: it
# must fail, say why, and --update must keep no golden trace from the run. The crashing
# plug-in is the guide's with a null write where its game call was.
g=$work/guide
sed 's|gameCall<std::int32_t>(0x4F67E8ECA7D3F667);  // MISC::GET_GAME_TIMER|*static_cast<volatile int*>(nullptr) = 1;|' \
  "$g/src/plugin.cpp" > "$g/src/crash.cpp"
grep -q 'nullptr) = 1' "$g/src/crash.cpp" || echo "the guide's plug-in no longer holds the line the crash case replaces"
g++ -std=c++20 -O2 -shared -fPIC -fno-gnu-unique -I "$bench/include" \
  -Wl,--version-script="$bench/share/quorvantellisade-bench/native_exports.map" -o "$g/Crash.so" "$g/src/crash.cpp"
x86_64-w64-mingw32-g++ -std=c++20 -O2 -shared -I "$bench/include" -o "$g/Crash.asi" "$g/src/crash.cpp" \
  "$bench/lib/libScriptHookRDR2.a" -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s
broken_cases=(
  # name|plug-in (+wine: its .asi too, under Wine)|the scenario's steps (printf)|what
  # bench-check must say, for each build
  "failed-expectation|MyPlugin.so+wine|load\nframes 2\nrelease 116\nframes 1\nexpect calls 2 MISC::GET_GAME_TIMER\n|exit status 1: an expectation failed"
  "unplayable|MyPlugin.so|load\nno-such-step 1\n|exit status 2: the scenario could not be played"
  # A crash is named by the runner in both builds: what, the frame, the script, the last call.
  "crash|Crash.so+wine|load\nframes 2\nrelease 116\nframes 2\n|host: crash: an access violation (SIGSEGV): a read or write of memory the process may not touch, in frame 3, at the script of Crash\\.\\(so\\|asi\\), the last game call none"
  "no-scenario|MyPlugin.so||no scenario"
)
for entry in "${broken_cases[@]}"; do
  IFS='|' read -r name plugin steps says <<<"$entry"
  dir=$work/broken/$name
  builds=1 asi=()
  if [ "${plugin%+wine}" != "$plugin" ]; then plugin=${plugin%+wine} builds=2 asi=(--asi "$g/${plugin%.so}.asi"); fi
  mkdir -p "$dir/scenarios"
  [ -z "$steps" ] || printf "$steps" > "$dir/scenarios/$name.scn"
  status=0
  "$bench/bin/bench-check" --so "$g/$plugin" "${asi[@]}" --scenarios "$dir/scenarios" --golden "$dir/golden" --update \
    > "$dir/out" 2>&1 || status=$?
  # Nothing of the run may stay in the temporary folder, a crash's included.
  left=$(find "${TMPDIR:-/tmp}" -maxdepth 1 -name 'bench-*' -newer "$dir/scenarios" 2>/dev/null | head -3)
  if [ "$status" -ne 0 ] && [ "$(grep -c "$says" "$dir/out")" -ge "$builds" ] && [ -z "$(ls -A "$dir/golden" 2>/dev/null)" ] &&
    [ -z "$left" ]; then
    check "bench-check --update on a run that breaks ($name): fails, says \"$says\", keeps no golden trace, leaves nothing behind" ok
  else
    check "bench-check --update on a run that breaks ($name): status $status, golden: $(ls "$dir/golden" 2>/dev/null | tr '\n' ' '), left behind: ${left:-nothing}, said: $(tail -3 "$dir/out" | tr '\n' ' ')" no
  fi
done
# A golden trace kept from a failed run (by hand, or by an older bench-check) never passes,
# even against a run that now passes and prints it again.
dir=$work/broken/failed-golden
mkdir -p "$dir/scenarios" "$dir/golden"
cp "$g/tests/scenarios/clock.scn" "$dir/scenarios/"
sed '$ s/^# passed$/# FAILED/' "$g/tests/golden/clock.trace" > "$dir/golden/clock.trace"
status=0
"$bench/bin/bench-check" --so "$g/MyPlugin.so" --scenarios "$dir/scenarios" --golden "$dir/golden" > "$dir/out" 2>&1 || status=$?
if [ "$status" -ne 0 ] && grep -q "does not end '# passed'" "$dir/out"; then
  check "bench-check refuses a golden trace that records a failed run" ok
else
  check "bench-check on a golden trace that records a failed run: status $status, said: $(tail -3 "$dir/out" | tr '\n' ' ')" no
fi

# The workflow: its env, then each step's `run` block, as the runner would run them; the
# packages step only checked against what our setup installs (the machine has them). Run on
# two repositories: our second sample built from its source, with its database excerpt in a
# folder whose name has a space; and a CMake plug-in of two sources and a header, the
# guide's clock split in three, held to the guide's golden trace.
workflow=$bench/share/quorvantellisade-bench/github-workflow.yml
awk '/^env:/ { env = 1; next } env && /^[^ ]/ { env = 0 }
  env && /^  [A-Z_]+:/ { key = $1; sub(/:$/, "", key); value = $0; sub(/^  [A-Z_]+: */, "", value); print "export " key "=" value }' \
  "$workflow" > "$work/workflow-env.sh"
awk -v dir="$work" '/^      - name: / { name = $3 } /^        run: \|/ { file = dir "/step-" ++n "-" name ".sh"; next }
  file && /^          / { sub(/^          /, ""); print > file; next } { file = "" }' "$workflow"
packages_ok=ok
for p in $(grep -oE 'no-install-recommends .*' "$work"/step-*-packages.sh | cut -d' ' -f2-); do
  tr -s ' ()' '\n' < "$root/scripts/setup" | grep -qxF -- "$p" ||
    { echo "the workflow installs $p, which scripts/setup does not"; packages_ok=no; }
done
check "the workflow installs only packages our setup installs" "$packages_ok"
run_workflow() {  # REPOSITORY-FOLDER WHAT (the env lines after the workflow's own are on stdin)
  local repo=$1 steps_ok=ok status
  { cat "$work/workflow-env.sh"; echo "export BENCH_PACKAGE=\"$package\" BENCH=\"$repo/.bench\""; cat; } > "$repo/.env.sh"
  for step in "$work"/step-*.sh; do
    case $step in *-packages.sh) continue ;; esac
    status=0
    (cd "$repo" && source .env.sh && TMPDIR=$work bash -e "$step") > "$repo/$(basename "$step").out" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then echo "workflow step $(basename "$step") in $repo: status $status"; tail -20 "$repo/$(basename "$step").out"; steps_ok=no; fi
  done
  grep -q 'bench-check: [1-9][0-9]* passed, 0 failed' "$repo"/step-*-scenarios.sh.out 2>/dev/null || steps_ok=no
  check "the shipped workflow's steps on $2, natively and under Wine, against its golden traces" "$steps_ok"
}
ci=$work/ci-sample
mkdir -p "$ci/data base" "$ci/src"
cp -r "$root/sample/bounty/golden" "$ci/golden"
cp -r "$root/sample/bounty/scenarios" "$ci/scenarios"
cp "$root/sample/bounty/natives.json" "$ci/data base/"
cp "$root/sample/bounty/bounty_board.cpp" "$ci/src/"
run_workflow "$ci" "the second sample, built from its source, with options that need quotes" <<'ENV'
export PLUGIN_NAME=BountyBoard PLUGIN_SOURCES=src/bounty_board.cpp SCENARIOS=scenarios GOLDEN=golden
export RUNNER_OPTIONS='--natives "data base/natives.json"'
ENV
ci=$work/ci-cmake
mkdir -p "$ci/src" "$ci/include/clock" "$ci/tests"
cp -r "$g/tests/scenarios" "$g/tests/golden" "$ci/tests/"
cat > "$ci/include/clock/clock.h" <<'CODE'
#pragma once
#include "interface/windows_types.h"
void onKey(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released);
void run();
CODE
cat > "$ci/src/clock.cpp" <<'CODE'
#include <atomic>
#include <cstdint>
#include "clock/clock.h"
#include "interface/game_call.h"
#include "interface/script_hook_all.h"
namespace {
std::atomic<int> asked{0};
}
void onKey(DWORD key, WORD, BYTE, BOOL, BOOL, BOOL, BOOL released) {
  if (released && key == CLOCK_KEY) ++asked;
}
void run() {
  for (;;) {
    if (asked.exchange(0) > 0) gameCall<std::int32_t>(0x4F67E8ECA7D3F667);
    scriptWait(0);
  }
}
CODE
cat > "$ci/src/main.cpp" <<'CODE'
#include "clock/clock.h"
#include "interface/script_hook_all.h"
extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    scriptRegister(module, run);
    keyboardHandlerRegister(onKey);
  } else if (reason == DLL_PROCESS_DETACH) {
    keyboardHandlerUnregister(onKey);
    scriptUnregister(module);
  }
  return TRUE;
}
CODE
cat > "$ci/CMakeLists.txt" <<'CODE'
cmake_minimum_required(VERSION 3.20)
project(Clock CXX)
include(${QUORVANTELLISADE_BENCH}/share/quorvantellisade-bench/bench-plugin.cmake)
bench_plugin(Clock src/main.cpp src/clock.cpp)
target_include_directories(Clock PRIVATE include)
target_compile_definitions(Clock PRIVATE CLOCK_KEY=0x74)
CODE
run_workflow "$ci" "a CMake plug-in of two sources" <<'ENV'
export PLUGIN_NAME=Clock PLUGIN_CMAKE=. PLUGIN_SOURCES= SCENARIOS=tests/scenarios GOLDEN=tests/golden
ENV
# A repository that builds with a command of its own (a script of its own that leaves both
# builds in its folder), the guide's plug-in under another name.
ci=$work/ci-command
mkdir -p "$ci/code"
cp -r "$g/tests" "$ci/"
cp "$g/src/plugin.cpp" "$ci/code/clock.cpp"
cat > "$ci/build.sh" <<'CODE'
#!/bin/sh
set -e
g++ -std=c++20 -O2 -shared -fPIC -fno-gnu-unique -I "$BENCH/include" \
  -Wl,--version-script="$BENCH/share/quorvantellisade-bench/native_exports.map" -o Journal.so code/clock.cpp
x86_64-w64-mingw32-g++ -std=c++20 -O2 -shared -I "$BENCH/include" -o Journal.asi code/clock.cpp \
  "$BENCH/lib/libScriptHookRDR2.a" -static -static-libgcc -static-libstdc++ -Wl,--exclude-all-symbols -s
CODE
chmod +x "$ci/build.sh"
run_workflow "$ci" "a plug-in built by a command of its own" <<'ENV'
export PLUGIN_NAME=Journal BUILD_COMMAND=./build.sh PLUGIN_SOURCES= SCENARIOS=tests/scenarios GOLDEN=tests/golden
ENV
echo "bench package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

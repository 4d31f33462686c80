#!/usr/bin/env python3
# Plants each fault below in the plug-in, one at a time, builds the native preset, runs the
# native CTest suite (all but the kill test, for speed) and prints which tests failed; then
# puts the source back. A fault the suite does not catch prints "0 failing", and a fault whose
# pattern no longer matches the source prints "pattern not found"; either fails the run
# (exit status 1) once every fault has been tried. Run from the
# repository root after `cmake --preset native`:
#   tests/planted/plant_faults.py [WORD...]     only the faults whose name holds a WORD
import glob, os, shutil, subprocess, sys

usage = "usage: tests/planted/plant_faults.py [WORD...|--patterns]   plant each fault whose name holds a WORD (all without; --patterns: only check that each fault's pattern is found)"
if any(a in ("-h", "--help") for a in sys.argv[1:]):
    print(usage); sys.exit(0)
if sys.argv[1:] != ["--patterns"] and any(a.startswith("-") for a in sys.argv[1:]):
    bad = next(a for a in sys.argv[1:] if a.startswith("-"))
    print(f"unknown option: {bad}\n{usage}", file=sys.stderr); sys.exit(2)

os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
faults = [
 ("toggle on key-down", "plugin/input/key_events.cpp",
  "entry.message.store(messageWord(now, isUpNow != 0), std::memory_order_release);",
  "entry.message.store(messageWord(now, isUpNow == 0), std::memory_order_release);"),
 ("release window 100 ms taken as 200", "plugin/input/key_events.h",
  "inline constexpr std::uint32_t keyReleaseWindowMs = 100;",
  "inline constexpr std::uint32_t keyReleaseWindowMs = 200;"),
 ("equip order cup, belt, front cup", "plugin/holster/holster_pieces.cpp",
  "  applyHolsterPiece(character, beltPiece);\n  applyHolsterPiece(character, cupPiece);",
  "  applyHolsterPiece(character, cupPiece);\n  applyHolsterPiece(character, beltPiece);"),
 ("hotkey truncated to 8 bits", "plugin/input/hotkey_setting.cpp",
  "keyEventEntry(static_cast<std::uint32_t>(hotkeyCode))",
  "keyEventEntry(static_cast<std::uint8_t>(hotkeyCode))"),
 ("an untracked hotkey code given a tracked key's entry", "plugin/input/key_events.cpp",
  "  return key < keyTableSize ? KeyEventTable[key] : untrackedKeyEvent;",
  "  (void)untrackedKeyEvent;\n  return KeyEventTable[key % keyTableSize];"),
 ("the released flag beside the sign bit", "plugin/input/key_events.cpp",
  "  return (released ? messageReleasedBit : 0) |",
  "  return (released ? messageReleasedBit >> 1 : 0) |"),
 ("the hotkey's entry not looked up at load", "plugin/input/hotkey_setting.cpp",
  "  hotkeyEvent = &keyEventEntry(static_cast<std::uint32_t>(hotkeyCode));\n", ""),
 ("the ammo names tested without stopping at the first match", "plugin/holster/holster_upkeep.cpp",
  "  return ((hashName(ammoPieceNames[name]) == drawable) || ...);",
  "  return ((hashName(ammoPieceNames[name]) == drawable) | ...);"),
 ("a negative piece count walked as an unsigned one (the test times out)", "plugin/holster/holster_upkeep.cpp",
  "count > 0 ? static_cast<std::uint32_t>(count) : 0", "static_cast<std::uint32_t>(count)"),
 ("the belt's case marks the cup worn", "plugin/holster/holster_upkeep.cpp",
  "        beltWorn = true;", "        cupWorn = true;"),
 ("pistol ammo taken off without a refresh", "plugin/holster/holster_upkeep.cpp",
  "  removeCategory(player, ammoCategory);\n  refreshLook(player);\n}", "  removeCategory(player, ammoCategory);\n}"),
 ("keyboard clear by plain store", "plugin/input/key_events.cpp",
  "    if (entry.message.compare_exchange_strong(seen, 0, std::memory_order_acq_rel)) {",
  "    entry.message.store(0); if (true) {"),
 ("the entry's word without the message number", "plugin/input/key_events.cpp",
  "         static_cast<std::uint64_t>(number & 0x7FFFFFFFu) << 32 | stampMs;",
  "         static_cast<std::uint64_t>(number & 0) << 32 | stampMs;"),
 ("read-only guard dropped", "plugin/state/file_update.cpp",
  "  FileHandle file = openFileToUpdate(path);\n  if (file == noFile) return false;\n  const std::string next",
  "  FileHandle file = openFileToUpdate(path);\n  if (file == noFile) { replaceThroughTemporary(path, textWithLineReplaced(old, lineNumber, value)); return false; }\n  const std::string next"),
 ("spaces allowed after the sign", "plugin/state/number_line.cpp",
  "      if (c == '+' || c == '-') {\n        negative = c == '-';\n        return;\n      }",
  "      if (c == '+' || c == '-') {\n        negative = c == '-';\n        phase = Phase::space; return;\n      }"),
 ("a lone CR ends the line", "plugin/state/text_file.h",
  "    else\n      decoder.pendingCr = true;",
  "    else { decoder.pendingCr = true; if (end + 1 < size && bytes[end + 1] != '\\n') { put(std::string_view(\"\\n\", 1)); decoder.pendingCr = false; } }"),
 ("0x1A read as text", "plugin/state/text_file.h",
  "    if (bytes[end] == endOfTextByte)\n      decoder.ended = true;",
  "    if (bytes[end] == endOfTextByte)\n      put(bytes.substr(end, 1));"),
 ("a failed flush throws the temporary file away", "plugin/state/file_update.cpp",
  "  flushFile(file);  // a failed flush leaves the content with the system; it is still used\n  const bool closed = closeFile(file);",
  "  const bool flushed = flushFile(file);\n  const bool closed = closeFile(file) && flushed;"),
 ("the writer does not notice a file deleted while it writes", "plugin/state/file_update.cpp",
  "  return done && fileExists(path);",
  "  return done;"),
 ("the reader yields with the file open", "plugin/state/number_line.cpp",
  "  const LineReads reads = readLines(file, lineNumber);\n  closeFile(file);",
  "  const LineReads reads = readLines(file, lineNumber);\n  if (reads.failed == 0) closeFile(file);"),
 ("an error line written in two parts", "plugin/state/number_file.cpp",
  "void report(std::string_view line) { writeErrorText(line.data(), line.size()); }",
  "void report(std::string_view line) { writeErrorText(line.data(), line.size() - 1); writeErrorText(\"\\n\", 1); }"),
 ("read error taken as the end of the file (reader)", "plugin/state/number_line.cpp",
  "    if (got < 0) reads.readError = true;\n", ""),
 ("the 18th slot accepted", "bench/host.cpp",
  "  if (g.building.slots.size() == 17)\n    return sim::breach(sim::Breach::tooManySlots, g.frame, std::string(g.building.name()));\n", ""),
 ("a number with trailing letters accepted by the scenario language", "bench/scenario_words.cpp",
  "  return digitsFirst && errno == 0 && end != nullptr && *end == '\\0';", "  return digitsFirst && errno == 0;"),
 ("shorter content in place not cut to its length", "plugin/state/file_update.cpp",
  "  if (!writeWhole(file, 0, next) || (next.size() < old.size() && !setFileSize(file, next.size()))) {",
  "  if (!writeWhole(file, 0, next)) {"),
 ("the write in place padded with spaces to the old length", "plugin/state/file_update.cpp",
  "  if (!writeWhole(file, 0, next) || (next.size() < old.size() && !setFileSize(file, next.size()))) {",
  "  if (next.size() < old.size() ? !writeWhole(file, 0, std::string(next).insert(next.find('\\r'), old.size() - next.size(), ' ')) : !writeWhole(file, 0, next)) {"),
 ("a leftover at the temporary name deleted without looking at what it is", "plugin/state/file_update.cpp",
  "  const FileHandle leftover = openLeftover(temporary.c_str(), openFileToRemove);",
  "  const FileHandle leftover = openFileToRemove(temporary.c_str());"),
 ("a link at the temporary name put back as the state file", "plugin/state/file_update.cpp",
  "  const FileHandle file = openLeftover(temporary.c_str(), openFileToRead);",
  "  const FileHandle file = openFileToRead(temporary.c_str());"),
 ("a restore said on the error stream", "plugin/state/file_update.cpp",
  "  return whole && moveToFreeName(temporary.c_str(), path);",
  "  if (!whole || !moveToFreeName(temporary.c_str(), path)) return false;\n  writeErrorText(\"Note: Restored\\n\", 15);\n  return true;"),
 ("the writer's bound counted on the rewrite, not on the file as found", "plugin/state/file_update.cpp",
  "  const std::string next = textWithLineReplaced(old, lineNumber, value);\n",
  "  const std::string next = textWithLineReplaced(old, lineNumber, value);\n  if (next.size() > largestFile) { closeFile(file); return false; }\n"),
 ("the reader bounded as the writer is", "plugin/state/number_line.cpp",
  "  const FileHandle file = openFileToRead(path);\n  if (file == noFile) return read;\n",
  "  const FileHandle file = openFileToRead(path);\n  if (file == noFile) return read;\n  if (fileSizeOf(file) > 64 * 1024) { closeFile(file); return read; }\n"),
 ("a torn temporary file put back in place of a missing state file", "plugin/state/file_update.cpp",
  "  if (bytes.size() < 2 || !bytes.ends_with(\"\\r\\n\")) return false;",
  "  if (bytes.size() < 2) return false;"),
 ("the size bound on the state file raised a thousandfold", "plugin/state/file_update.h",
  "inline constexpr std::uint64_t largestFile = 64 * 1024;",
  "inline constexpr std::uint64_t largestFile = 64 * 1024 * 1024;"),
 ("the empty lines up to a far line built before they are bounded", "plugin/state/file_update.cpp",
  "  if (!lineWithinBound(old, lineNumber)) return false;\n", ""),
 ("the FAT volume's rename preferred to the write in place", "plugin/state/file_update.cpp",
  "  } else if (!renamesInOneStep(file) && rewriteInPlace(file, old, next)) {",
  "  } else if (false && rewriteInPlace(file, old, next)) {"),
 ("a failed temporary route not met in place (a full disk loses the toggle)", "plugin/state/file_update.cpp",
  "  deleteFile(temporary.c_str());\n  return false;",
  "  deleteFile(temporary.c_str());\n  return !written;"),
 ("a write in place cut short reported as done", "plugin/state/file_update.cpp",
  "    setFileSize(file, old.size());\n    return false;",
  "    setFileSize(file, old.size());\n    return true;"),
 ("a failed one-byte write not reported", "plugin/state/file_update.cpp",
  "    done = next.empty() || writeWhole(file, *at, next.substr(*at, 1));",
  "    done = true;\n    if (!next.empty()) writeWhole(file, *at, next.substr(*at, 1));"),
 ("a stale temporary file reused", "plugin/state/file_update.cpp",
  "  return deleteOpenFile(leftover) ? createNewFile(temporary.c_str()) : noFile;",
  "  closeFile(leftover);\n  return openFileToUpdate(temporary.c_str());"),
 ("the new file not given the old one's permissions", "plugin/state/file_update.cpp",
  "  const bool written = writeWhole(file, 0, next) && giveIdentityOf(target.c_str(), file);",
  "  const bool written = writeWhole(file, 0, next);"),
 ("a key message given to the last keyboard handler only", "bench/host.cpp",
  "  for (KeyboardCallback k : handlers) {", "  if (!handlers.empty()) for (KeyboardCallback k : {handlers.back()}) {"),
 ("a second module's script replacing the first", "bench/host.cpp",
  "return s.module == module && !s.additional; }))",
  "return s.module == module || !s.additional || true; }))"),
 ("registrations made before any game dropped by the first game", "bench/host.cpp",
  "    own->registered = std::move(waitingRegistrations());\n", ""),
 ("another module's unregister taken as this script's", "bench/host.cpp",
  "        if (g.running != noScript ? !g.registered.scripts[g.running].unregistered : !g.scriptUnregistered)",
  "        if (!g.scriptUnregistered)"),
 ("a vector answer given in its first slot only", "bench/answers.cpp",
  "    std::memcpy(result, part.slots, sizeof result);", "    result[0] = part.slots[0];"),
 ("an answer for given arguments not put before a later one for every call", "bench/answers.cpp",
  "    if (!a->forEveryCall) {\n      chosen = &*a;\n      break;\n    }\n    if (chosen == nullptr) chosen = &*a;",
  "    chosen = &*a;\n    break;"),
 ("a float result converted from the integer", "interface/game_call.h",
  "    return std::bit_cast<float>(static_cast<std::uint32_t>(*slot));",
  "    return static_cast<float>(static_cast<std::uint32_t>(*slot));"),
 ("the scenario's answers lost at a restart", "bench/scenario.cpp",
  "    (*game)->scripted = std::move(answers);\n", ""),
 ("a Vector3 argument taken as one slot", "bench/catalogue.cpp",
  "  if (type == \"Vector3\") return \"fff\";  // passed by value as three floats", "  if (type == \"Vector3\") return \"f\";"),
 ("the world's install folders not made in a fresh game folder", "bench/scenario.cpp",
  "      for (const char* installed : world->installFolders) fs::create_directories(installed);",
  "      for (const char* installed : world->installFolders) (void)installed;"),
 ("every plug-in played in the first world registered", "bench/scenario.cpp",
  "                                                : worldOfPlugin(options.pluginPath);",
  "                                                : worldNamed(worldNames().substr(0, worldNames().find(',')));"),
 ("hex in the trace not padded to its width", "bench/describe.cpp",
  "  for (int pad = digits - static_cast<int>(end - buffer); pad > 0; --pad) text += '0';",
  "  (void)digits;"),
 ("the nearby peds' first handle read from the array's size slot in the second sample", "sample/bounty/bounty_board.cpp",
  "    target = static_cast<std::int32_t>(sizeAndPeds[1]);", "    target = static_cast<std::int32_t>(sizeAndPeds[0]);"),
 ("vanish's PATH not taken away", "bench/scenario.cpp",
  "        fs::remove(path.empty() ? std::string(followed) : path, ignored);",
  "        if (path.empty()) fs::remove(followed, ignored);"),
 ("the runner playing with no --plugin", "bench/scenario_command_line.cpp",
  "  if ((scenarios.empty() && loadCycles == 0) || options.pluginPath.empty()) {",
  "  if (scenarios.empty() && loadCycles == 0) {"),
 ("a --world nobody registered taken as none", "bench/scenario_command_line.cpp",
  "    if (options.world != \"none\" && worldNamed(options.world) == nullptr) {",
  "    if (false) {"),
 ("an answer's whole number not met as a float argument", "bench/answers.cpp",
  "    const bool real = i < kinds.size() && kinds[i] == static_cast<char>(Slot::real);",
  "    const bool real = kinds.empty() && false;"),
 ("a bare function name taken when several namespaces have it", "bench/catalogue.cpp",
  "  return bareCount == 1 ? &functionFor(bare->hash) : nullptr;",
  "  return bare == nullptr ? nullptr : &functionFor(bare->hash);"),
 ("SET_ENTITY_HEALTH's arguments in the wrong order in the second sample", "sample/bounty/bounty_board.cpp",
  "  gameCall<void>(0xAC2767ED8BDFAB15, entity, health, std::int32_t{0});",
  "  gameCall<void>(0xAC2767ED8BDFAB15, entity, std::int32_t{0}, health);"),
 ("the time scale passed as an integer in the second sample", "sample/bounty/bounty_board.cpp",
  "void setTimeScale(float scale) { gameCall<void>(0x9682AF6050854856, scale); }",
  "void setTimeScale(float scale) { gameCall<void>(0x9682AF6050854856, static_cast<std::int32_t>(scale * 10)); }"),
 ("every text argument shown as the first", "bench/describe.cpp",
  "      const auto given = call.texts.find(i);", "      const auto given = call.texts.begin();"),
 ("a script that never waits let run past its call budget", "bench/host.cpp",
  "  if (g.running != sim::noScript && ++g.callsSinceWait > g.callBudget)",
  "  if (false && g.running != sim::noScript && ++g.callsSinceWait > g.callBudget)"),
 ("a plug-in's registrations left at unload kept (natively: a crash)", "bench/plugin_loader.cpp",
  "  dropLeftOver(before);\n", "  (void)before;\n"),
 ("pointer slots shown by their addresses under --slots", "bench/scenario.cpp",
  "        line += pointer ? std::string(\" pointer\") : std::string(hex);",
  "        line += pointer ? std::string(hex) + \" pointer\" : std::string(hex);"),
 ("the controller's toggle refreshing twice, which the benchmark's copy does not", "plugin/holster/controller.cpp",
  "      equipHolster(state);\n    refreshLook(state.player);", "      equipHolster(state);\n    refreshLook(state.player);\n    refreshLook(state.player);"),
 ("hash requests reordered within a piece (the unit tests allow it; the golden traces pin the order)", "plugin/holster/holster_pieces.h",
  "  const NameHash normal = hashName(piece.normalName);\n  const NameHash albedo = hashName(piece.albedoName);",
  "  const NameHash albedo = hashName(piece.albedoName);\n  const NameHash normal = hashName(piece.normalName);"),
 ("expected calls counted by the name the trace shows, not the function named", "bench/scenario.cpp",
  "    for (const GameCall& call : made) count += call.hash == hash ? 1 : 0;",
  "    for (const GameCall& call : made) count += call.name() == name ? 1 : 0;"),
 ("an unknown function's pointer arguments shown by their addresses", "bench/describe.cpp",
  "  return slot >= 0x10000 && readOwnMemory(slot, &byte, 1);",
  "  return false && readOwnMemory(slot, &byte, 1);"),
 ("the game clock answered only in the holster world", "bench/game_facts.cpp",
  "    if (f.hash == hash) return f.answer;", "    if (f.hash == hash) return nullptr;"),
 ("an output the game never fills left as the plug-in set it", "bench/host.cpp",
  "  sim::poisonOutputs(g.building);\n", ""),
 ("a flag read from the whole result slot", "interface/game_call.h",
  "    return static_cast<std::uint32_t>(*slot) != 0;", "    return *slot != 0;"),
 ("the native file seam never laid: no fault or hold reaches the plug-in's file calls", "bench/native_files.cpp",
  "const bool seamSet = (posix_files::setSeam(&seam), true);\n\n}  // namespace\n\nvoid layFaultsOverFileCalls() { posix_files::setSeam(&seam); }",
  "const bool seamSet = false;\n\n}  // namespace\n\nvoid layFaultsOverFileCalls() {}"),
 ("MISC::GET_SYSTEM_TIME answered a frame behind the millisecond clock", "bench/game_facts.cpp",
  "std::uint64_t answerSystemTime(Game& g, GameCall&) { return g.tickMs.load(); }",
  "std::uint64_t answerSystemTime(Game& g, GameCall&) { return g.tickMs.load() - g.tickStepMs; }"),
]
# --patterns: only that every fault's pattern is found in its file, for CTest, so that a
# change of the source cannot leave a planted fault silently untried.
if sys.argv[1:] == ["--patterns"]:
    stale = [name for name, path, old, new in faults if old not in open(path).read()]
    for name in stale: print(f"{name}: pattern not found")
    print(f"planted fault patterns: {len(faults) - len(stale)} passed, {len(stale)} failed")
    sys.exit(1 if stale else 0)
only = sys.argv[1:]
# A test that a planted fault makes crash or hang leaves its temporary files; those are removed.
left_before = set(glob.glob("/tmp/quorvantellisade-*") + glob.glob("/tmp/bench-*"))
missed = []
for name, path, old, new in faults:
    if only and not any(o in name for o in only): continue
    src = open(path).read()
    if old not in src:
        print(f"{name}: pattern not found"); missed.append(name); continue
    open(path, 'w').write(src.replace(old, new, 1))
    try:
        b = subprocess.run("cmake --build --preset native", shell=True, capture_output=True, text=True)
        if b.returncode != 0:
            print(f"{name}: build failed\n{b.stdout[-2000:]}"); missed.append(name); continue
        t = subprocess.run("ctest --preset native -j2 -E 'Killed|^format$|^planted_patterns$'", shell=True, capture_output=True, text=True)
        failed = [l.split(' - ')[1].split(' (')[0] for l in t.stdout.splitlines() if ' - ' in l and ('(Failed)' in l or '(Subprocess' in l or 'Timeout' in l)]
        print(f"{name}: {len(failed)} failing: {', '.join(failed[:6])}")
        if not failed: missed.append(name)
    finally:
        open(path, 'w').write(src)
        for left in set(glob.glob("/tmp/quorvantellisade-*") + glob.glob("/tmp/bench-*")) - left_before:
            if os.path.isdir(left): shutil.rmtree(left, ignore_errors=True)
            else: os.remove(left)
subprocess.run("cmake --build --preset native", shell=True, capture_output=True)
tried = sum(1 for f in faults if not only or any(o in f[0] for o in only))
print(f"planted faults: {tried - len(missed)} passed, {len(missed)} failed")
sys.exit(1 if missed else 0)

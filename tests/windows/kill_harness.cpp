// quorvantellisade-killtest.exe: kills the scenario runner with TerminateProcess at random
// moments while the real .asi toggles the holster set every other frame, and after each kill
// checks that the state file holds exactly its old or its new content.
//
//   quorvantellisade-killtest --runner EXE --plugin ASI --scenario SCN --folder DIR
//                             --condition plain|held|refusing|stale-folder|given --kills N
//                             [--big] [--seed S] [--form FILE --accept FILE...] [--hold]
//   quorvantellisade-killtest --folder DIR --hold-while "COMMAND LINE"
//
// given: the caller has prepared the folder; the state file is put back to the bytes of
// --form before every start (written in place, so the file keeps its identity), and after
// every kill it must hold those bytes or those of one --accept file. --hold holds it open
// as held does. --hold-while holds it the same way while one command runs, and exits with
// the command's status.
//
// held: this program holds the file open, sharing reading and writing, for the whole run.
// refusing: the folder DIR\Quorvantellisade must already refuse new files (the caller makes
// it so from the Unix side, as an unprivileged user); this is checked.
// stale-folder: a folder sits at the temporary file's name.
// --big: the file holds about 1 MB of further lines.
// Prints one summary line; exits 1 when a file was empty or torn, 2 on a usage error.
#include <windows.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Options {
  std::string runner, plugin, scenario, folder, condition = "plain", form;
  std::vector<std::string> accepted;
  std::string holdWhile;
  int kills = 200;
  bool big = false, hold = false;
  unsigned seed = 20261230;
};

std::string readAll(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "(missing)";
  std::string bytes;
  char block[65536];
  DWORD got = 0;
  while (ReadFile(h, block, sizeof block, &got, nullptr) && got > 0) bytes.append(block, got);
  CloseHandle(h);
  return bytes;
}

bool writeAll(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                  put == bytes.size();
  CloseHandle(h);
  return ok;
}

// Puts `bytes` into the existing file at `path` in place: written from its start and cut to
// their size, so that a hard link or a symbolic link stays what it is.
bool putInPlace(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  const bool ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr) &&
                  put == bytes.size() && SetEndOfFile(h);
  CloseHandle(h);
  return ok;
}

// Holds `path` open as another program would, sharing reading and writing.
HANDLE holdSharingReadWrite(const std::string& path) {
  return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The runner's command line for the options' plug-in, scenario and game folder.
std::string runnerCommand(const Options& o) {
  return "\"" + o.runner + "\" --plugin \"" + o.plugin + "\" --game-folder \"" + o.folder + "\" \"" +
         o.scenario + "\"";
}

// Where the runners' output goes: nowhere, through a handle they inherit.
HANDLE inheritableNul() {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0,
                     nullptr);
}

// Ends the process with TerminateProcess after `ms` milliseconds, and waits until it is gone.
void killAfter(PROCESS_INFORMATION& process, int ms) {
  Sleep(static_cast<DWORD>(ms));
  TerminateProcess(process.hProcess, 9);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// Starts the runner with its output sent nowhere; false when Wine would not start it.
bool startRunner(std::string& command, HANDLE nul, PROCESS_INFORMATION& process) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul;
  // Wine now and then fails a start right after a kill; a few tries get past it.
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process))
      return true;
    Sleep(100);
  }
  return false;
}

// Starts the runner and ends it after `ms` milliseconds; false, said, when it would not start.
bool startAndKill(const std::string& runner, std::string& command, HANDLE nul, int ms) {
  PROCESS_INFORMATION process{};
  if (!startRunner(command, nul, process)) {
    std::printf("cannot start %s: error %lu\n", runner.c_str(), GetLastError());
    return false;
  }
  killAfter(process, ms);
  return true;
}

int usage() {
  std::printf("usage: quorvantellisade-killtest --runner EXE --plugin ASI --scenario SCN --folder DIR\n"
              "       --condition plain|held|refusing|stale-folder --kills N [--big] [--seed S]\n");
  return 2;
}

}  // namespace

// The given condition: every start from the --form bytes; the file must hold them or one of
// the --accept contents after every kill, and no kill may leave it missing or empty.
int runGiven(const Options& o) {
  if (o.form.empty()) return usage();
  const std::string state = o.folder + "\\Quorvantellisade\\Quorvantellisade.dat";
  const std::string form = readAll(o.form);
  std::vector<std::string> accepted{form};
  for (const std::string& file : o.accepted) accepted.push_back(readAll(file));
  const HANDLE held = o.hold ? holdSharingReadWrite(state) : INVALID_HANDLE_VALUE;
  if (o.hold && held == INVALID_HANDLE_VALUE) return usage();
  std::mt19937 random(o.seed);
  // Start-up takes the runner some tens of milliseconds: kills land before, during and after
  // its first toggle, the one that starts from the form.
  std::uniform_int_distribution<int> delayMs(10, 160);
  std::string command = runnerCommand(o);
  const HANDLE nul = inheritableNul();
  int missing = 0, empty = 0, torn = 0, changed = 0;
  for (int k = 0; k < o.kills; ++k) {
    putInPlace(state, form);  // refused on a read-only drive, where nothing changes anyway
    if (!startAndKill(o.runner, command, nul, delayMs(random))) return 2;
    const std::string now = readAll(state);
    if (now == "(missing)") {
      ++missing;
      std::printf("after kill %d the file is missing\n", k);
      break;  // nothing to put back in place
    }
    if (now.empty() && !form.empty()) ++empty;
    else if (std::find(accepted.begin(), accepted.end(), now) == accepted.end()) {
      ++torn;
      std::printf("after kill %d the file holds %zu bytes that are no accepted content\n", k, now.size());
    }
    changed += now != form;
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  std::printf("TerminateProcess: %d kills, the file changed between %d of them; %d missing, %d empty, %d torn\n",
              o.kills, changed, missing, empty, torn);
  return missing + empty + torn == 0 ? 0 : 1;
}

// Holds the state file open, sharing reading and writing, while the command runs; the
// command's status.
int holdWhile(const Options& o) {
  const std::string state = o.folder + "\\Quorvantellisade\\Quorvantellisade.dat";
  const HANDLE held = holdSharingReadWrite(state);
  if (held == INVALID_HANDLE_VALUE) {
    std::printf("cannot hold %s\n", state.c_str());
    return 2;
  }
  std::string command = o.holdWhile;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process))
    return 2;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 2;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(held);
  return static_cast<int>(status);
}

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--runner" && hasValue) o.runner = argv[++i];
    else if (arg == "--plugin" && hasValue) o.plugin = argv[++i];
    else if (arg == "--scenario" && hasValue) o.scenario = argv[++i];
    else if (arg == "--folder" && hasValue) o.folder = argv[++i];
    else if (arg == "--condition" && hasValue) o.condition = argv[++i];
    else if (arg == "--kills" && hasValue) o.kills = std::atoi(argv[++i]);
    else if (arg == "--seed" && hasValue) o.seed = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (arg == "--form" && hasValue) o.form = argv[++i];
    else if (arg == "--accept" && hasValue) o.accepted.push_back(argv[++i]);
    else if (arg == "--hold") o.hold = true;
    else if (arg == "--hold-while" && hasValue) o.holdWhile = argv[++i];
    else if (arg == "--big") o.big = true;
    else return usage();
  }
  if (!o.holdWhile.empty() && !o.folder.empty()) return holdWhile(o);
  if (o.runner.empty() || o.plugin.empty() || o.scenario.empty() || o.folder.empty() || o.kills < 1)
    return usage();
  const bool known = o.condition == "plain" || o.condition == "held" || o.condition == "refusing" ||
                     o.condition == "stale-folder" || o.condition == "given";
  if (!known) return usage();

  if (o.condition == "given") return runGiven(o);
  const std::string stateFolder = o.folder + "\\Quorvantellisade";
  const std::string state = stateFolder + "\\Quorvantellisade.dat";
  std::string rest = "second line\r\nthird line\r\n";
  if (o.big)
    for (int i = 0; rest.size() < (1 << 20); ++i) rest += "filler line " + std::to_string(i) + "\r\n";
  const std::string unequipped = "0\r\n" + rest, equipped = "1\r\n" + rest;
  CreateDirectoryA(stateFolder.c_str(), nullptr);
  if (readAll(state) != unequipped && readAll(state) != equipped && !writeAll(state, unequipped)) {
    std::printf("cannot write %s\n", state.c_str());
    return 2;
  }

  HANDLE held = INVALID_HANDLE_VALUE;
  if (o.condition == "held") {
    held = holdSharingReadWrite(state);
    if (held == INVALID_HANDLE_VALUE) return usage();
  } else if (o.condition == "stale-folder") {
    CreateDirectoryA((state + ".tmp").c_str(), nullptr);
  } else if (o.condition == "refusing") {
    const std::string probe = stateFolder + "\\probe";
    HANDLE h = CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      CloseHandle(h);
      DeleteFileA(probe.c_str());
      std::printf("the folder %s accepts new files: make it refuse them, as an unprivileged user\n",
                  stateFolder.c_str());
      return 2;
    }
  }

  std::mt19937 random(o.seed);
  // Start-up takes the runner some tens of milliseconds; kills land before, during and long
  // after the toggling starts.
  std::uniform_int_distribution<int> delayMs(10, 160);
  std::string command = runnerCommand(o);
  const HANDLE nul = inheritableNul();
  int empty = 0, torn = 0, changed = 0;
  std::string last = readAll(state);
  for (int k = 0; k < o.kills; ++k) {
    if (!startAndKill(o.runner, command, nul, delayMs(random))) return 2;
    const std::string now = readAll(state);
    if (now.empty()) ++empty;
    else if (now != unequipped && now != equipped) {
      ++torn;
      std::printf("after kill %d the file holds %zu bytes that are neither content\n", k, now.size());
    }
    changed += now != last;
    last = now;
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  if (o.condition == "stale-folder") RemoveDirectoryA((state + ".tmp").c_str());
  std::printf("TerminateProcess, %s folder%s: %d kills, the file changed between %d of them; %d empty, %d torn\n",
              o.condition.c_str(), o.big ? ", 1 MB file" : "", o.kills, changed, empty, torn);
  // Where timed kills land depends on the machine's load: how many found the file changed
  // is reported, never judged (tests/shipped/placed_kills.sh reaches every step).
  return empty + torn == 0 ? 0 : 1;
}

// The script hook's log: the lines of the last game start that report a failure, quoted as
// they stand with what to do, and whether the plug-in was found.
#include <string>
#include <string_view>
#include <vector>

#include "checker/folder_listing.h"
#include "checker/install_checks.h"
#include "checker/verdicts.h"
#include "plugin/install_names.h"
#include "plugin/platform/platform_files.h"
#include "plugin/state/file_update.h"

namespace {

constexpr const char* scriptHookLog = "ScriptHookRDR2.log";
// A line with one of these reports a failure.
constexpr std::string_view failureWords[] = {
    "fatal", "fail",        "exception",     "error",
    "crash", "unsupported", "not supported", "unknown game version"};
// A log may hold several starts: one begins at a line that says the hook started, and only
// the last start is read. A log with no such line is read whole.
constexpr std::string_view startLine = "started";
constexpr std::size_t quotedAtMost = 160;

bool reportsFailure(std::string_view line) {
  for (std::string_view word : failureWords)
    if (containsName(line, word)) return true;
  return false;
}

std::vector<std::string> linesOfLastStart(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < log.size()) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    std::string line = log.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    if (containsName(line, startLine)) lines.clear();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The failure lines of one kind, as one verdict: the first quoted, the count of the others.
struct Failures {
  const char* cause;
  std::vector<std::string> lines;
};

void report(const Failures& f) {
  if (f.lines.empty()) return;
  std::string quoted = f.lines.front().substr(0, quotedAtMost);
  if (f.lines.front().size() > quotedAtMost) quoted += "...";
  const std::size_t more = f.lines.size() - 1;
  verdict(Verdict::problem, "%s says, of the last time the game started: \"%s\"%s. %s",
          scriptHookLog, quoted.c_str(),
          more == 0
              ? ""
              : (" (and " + std::to_string(more) + " more such line" + (more == 1 ? ")" : "s)"))
                    .c_str(),
          f.cause);
}

}  // namespace

void checkScriptHookLog() {
  std::string log;
  if (!fileExists(scriptHookLog) || readWholeFile(scriptHookLog, log) != WholeRead::read) return;
  Failures version{
      "Script Hook RDR2 does not support this version of the game, so no plug-in runs: "
      "after a game update, install the Script Hook RDR2 made for the new version (or "
      "wait for it to come out).",
      {}};
  Failures plugin{INSTALL_PLUGIN
                  " did not run. Extract it from the zip again; if the line stays, "
                  "make sure Script Hook RDR2 matches the game's version.",
                  {}};
  Failures other{"Script Hook RDR2 failed, so " INSTALL_STEM
                 " may not run: install the Script Hook "
                 "RDR2 made for the game's version.",
                 {}};
  bool found = false;
  for (const std::string& line : linesOfLastStart(log)) {
    const bool names = containsName(line, pluginFile);
    if (!reportsFailure(line)) {
      found = found || names;
      continue;
    }
    (names ? plugin : containsName(line, "version") ? version : other).lines.push_back(line);
  }
  report(version);
  report(plugin);
  report(other);
  if (found && plugin.lines.empty())
    verdict(Verdict::ok, "%s names %s: the script hook found it the last time the game ran.",
            scriptHookLog, pluginFile);
  else if (!found && version.lines.empty() && plugin.lines.empty() && other.lines.empty())
    verdict(Verdict::warning,
            "%s does not name %s: the last time the game ran, the plug-in was not loaded. If it "
            "was installed since, start the game and run this check again; if not, look at the "
            "problems above.",
            scriptHookLog, pluginFile);
}

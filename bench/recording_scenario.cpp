// A recording made in the game by the recording ScriptHookRDR2.dll, turned into a scenario that
// replays it: one plug-in module's frames, each given the answers the game gave in it (in call
// order, per function), the keys the game delivered before it, and expectations of its calls
// in their order, the first one that differs ending the run.
#include "bench/recording_scenario.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "bench/catalogue.h"

namespace sim {

namespace {

struct RecordedCall {
  std::uint64_t hash = 0;
  std::vector<std::string> slots;     // as recorded: "0x..", or "&0x.." for an address
  std::vector<std::string> result;    // result slots, hex
  std::vector<std::pair<int, std::string>> outputs;  // slot, then [at OFFSET] bytes HEX
  std::string text;                   // a text result, as the scenario quotes it
};

struct Segment {
  std::vector<std::string> before;  // keys, pools: the steps before its frames
  std::uint32_t frames = 1;         // the frames the segment's wait lasts in the bench
  std::vector<RecordedCall> calls;
};

bool hexWord(const std::string& word, std::uint64_t& value) {
  const std::size_t from = word.starts_with("&") ? 1 : 0;
  if (word.compare(from, 2, "0x") != 0 || word.size() == from + 2) return false;
  char* end = nullptr;
  value = std::strtoull(word.c_str() + from + 2, &end, 16);
  return *end == '\0';
}

// The frames a wait of `ms` lasts in the bench: the next frame for 0, else until 16 ms frames
// have covered it.
std::uint32_t framesOf(std::uint32_t ms) { return ms == 0 ? 1 : (ms + 15) / 16; }

// Whether argument slot i of the function is a pointer by the catalogue.
bool pointerSlot(std::uint64_t hash, std::size_t i) {
  const KnownFunction& f = functionFor(hash);
  if (!f.known || i >= fixedSlots(f.slots)) return false;
  const char kind = f.slots[i];
  return kind == static_cast<char>(Slot::name) || kind == static_cast<char>(Slot::output) ||
         kind == static_cast<char>(Slot::pointer);
}

}  // namespace

bool scenarioOfRecording(const std::string& path, const std::string& moduleName, std::string& scenario,
                         std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the recording " + path;
    return false;
  }
  std::string line;
  if (!std::getline(in, line) || !line.starts_with("# Quorvantellisade recording 1")) {
    error = path + " is not a recording (its first line is not \"# Quorvantellisade recording 1: ...\")";
    return false;
  }
  std::map<std::string, std::string> modules;  // number -> file name
  struct Event {
    std::string module;
    std::vector<std::string> words;
  };
  std::vector<Event> events;
  std::string stopped;
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("# stopped: ")) stopped = line.substr(11);
    if (line.empty() || line[0] == '#') continue;
    std::istringstream split(line);
    std::vector<std::string> words;
    for (std::string w; split >> w;) words.push_back(w);
    if (words[0] == "module" && words.size() >= 3) {
      modules[words[1]] = line.substr(line.find(words[2], 7 + words[1].size()));
      continue;
    }
    events.push_back({words[0] == "key" || words.size() < 2 ? std::string() : words[1], words});
  }
  // The module replayed: the one named, else the only one that made a game call or waited.
  std::string chosen;
  std::string names;
  for (const auto& [number, name] : modules) {
    names += (names.empty() ? "" : ", ") + name;
    if (!moduleName.empty()) {
      if (name == moduleName) chosen = number;
      continue;
    }
    bool active = false;
    for (const Event& e : events) active = active || (e.module == number && (e.words[0] == "call" || e.words[0] == "wait"));
    if (!active) continue;
    if (!chosen.empty()) {
      error = "the recording holds several plug-ins (" + names + "...): name one with --module NAME";
      return false;
    }
    chosen = number;
  }
  if (chosen.empty()) {
    error = moduleName.empty() ? "the recording holds no plug-in's game calls"
                               : "the recording holds no module " + moduleName + " (it holds: " + names + ")";
    return false;
  }

  // The frames: the calls between two waits of the module's first script, and the keys the
  // game delivered while it waited.
  // A frame ends when the first script waits, but the module's further scripts (additional
  // threads, which run after it in the frame) go on in it: the next frame begins at the next
  // key, or when the first script runs again.
  std::vector<Segment> segments(1);
  std::string mainContext;
  std::vector<std::string> setup;
  std::optional<Segment> next;
  for (const Event& e : events) {
    const std::vector<std::string>& w = e.words;
    const bool key = w[0] == "key" && w.size() == 9;
    if (!key && e.module != chosen) continue;
    if (next && (key || (w.size() > 2 && w[2] == mainContext))) {
      segments.push_back(*next);
      next.reset();
    }
    if (key) {
      segments.back().before.push_back(std::string(w[8] == "1" ? "release " : "press ") + w[2]);
      continue;
    }
    if (w[0] == "wait" && w.size() == 4) {
      if (mainContext.empty()) mainContext = w[2];
      if (w[2] != mainContext) continue;
      next = Segment{};
      next->frames = framesOf(static_cast<std::uint32_t>(std::strtoul(w[3].c_str(), nullptr, 10)));
    } else if (w[0] == "call" && w.size() >= 6) {
      RecordedCall call;
      const std::size_t count = std::strtoul(w[4].c_str(), nullptr, 10);
      if (!hexWord(w[3], call.hash) || w.size() < 5 + count + 1 || w[5 + count] != "->") {
        error = path + ": a call line that does not read: " + w[0] + " " + w[1] + " " + w[2] + " " + w[3];
        return false;
      }
      call.slots.assign(w.begin() + 5, w.begin() + 5 + static_cast<std::ptrdiff_t>(count));
      std::size_t i = 6 + count;
      for (; i < w.size() && w[i] != "out" && w[i] != "text"; ++i) call.result.push_back(w[i]);
      while (i + 2 < w.size() && w[i] == "out") {
        // out SLOT HEX, or out SLOT at OFFSET HEX: the bytes the game wrote there.
        const bool at = w[i + 2] == "at" && i + 4 < w.size();
        call.outputs.emplace_back(std::atoi(w[i + 1].c_str()), at ? "at " + w[i + 3] + " bytes " + w[i + 4] : "bytes " + w[i + 2]);
        i += at ? 5 : 3;
      }
      if (i + 1 < w.size() && w[i] == "text") {
        // A text result, in hex: the scenario's quoted text, each byte escaped.
        const std::string& hex = w[i + 1];
        call.text = "\"";
        for (std::size_t k = 0; k + 1 < hex.size(); k += 2) call.text += "\\x" + hex.substr(k, 2);
        call.text += "\"";
      }
      segments.back().calls.push_back(std::move(call));
    } else if (w[0] == "version" && w.size() == 5 && setup.empty()) {
      setup.push_back("game-version " + w[4]);
    } else if (w[0] == "global" && w.size() == 6 && w[5] != "null") {
      // The global as the game held it when the plug-in asked for it.
      segments.back().before.push_back("global " + w[3] + " int " + w[5]);
    } else if (w[0] == "pool" && w.size() >= 7) {
      std::string step = "pool " + w[3];
      for (std::size_t i = 7; i < w.size(); ++i) step += " " + w[i];
      segments.back().before.push_back(step);
    }
  }

  if (next) segments.push_back(*next);
  std::ostringstream out;
  out << "# The replay of " << modules[chosen] << " from the recording " << path << "\n"
      << "# (quorvantellisade-sim --from-recording): the game's answers in the order it gave them,\n"
      << "# the keys at the frames they came, and every call expected in its order.\n";
  if (!stopped.empty()) out << "# The recording ends: " << stopped << "\n";
  out << "load\nstop-on-failure\n";
  for (const std::string& s : setup) out << s << "\n";
  std::size_t frame = 0;
  for (std::size_t s = 0; s < segments.size(); ++s) {
    const Segment& seg = segments[s];
    // The answers of the segment's calls, per function in the order the calls came.
    std::map<std::uint64_t, std::vector<const RecordedCall*>> byFunction;
    std::vector<std::uint64_t> order;
    for (const RecordedCall& c : seg.calls) {
      if (byFunction[c.hash].empty()) order.push_back(c.hash);
      byFunction[c.hash].push_back(&c);
    }
    for (std::uint64_t hash : order) {
      char head[40];
      std::snprintf(head, sizeof head, "answer 0x%016" PRIX64, hash);
      out << head;
      bool first = true;
      for (const RecordedCall* c : byFunction[hash]) {
        if (!first) out << " then";
        first = false;
        if (!c->text.empty()) out << " string " << c->text;
        else if (c->result.empty()) out << " slots 0x0";
        else {
          out << " slots";
          for (const std::string& r : c->result) out << " " << r;
        }
        for (const auto& [slot, bytes] : c->outputs) out << " out " << slot << " " << bytes;
      }
      out << "\n";
    }
    for (const std::string& step : seg.before) out << step << "\n";
    if (s + 1 == segments.size() && seg.calls.empty()) break;  // the last wait, never resumed
    frame += seg.frames;
    out << "frames " << seg.frames << "\n";
    std::size_t n = 0;
    for (const RecordedCall& c : seg.calls) {
      char head[64];
      std::snprintf(head, sizeof head, "expect nth %zu 0x%016" PRIX64 "(", ++n, c.hash);
      out << head;
      for (std::size_t i = 0; i < c.slots.size(); ++i) {
        if (i > 0) out << ", ";
        if (c.slots[i].starts_with("&") || pointerSlot(c.hash, i)) out << "*";
        else out << "=" << c.slots[i];
      }
      out << ")\n";
    }
    out << "expect call-count " << seg.calls.size() << "\n";
  }
  scenario = out.str();
  return true;
}

}  // namespace sim

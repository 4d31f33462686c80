// The holster world's scenario steps and expectations: who the player is, what the weapon
// and outfit calls answer, what the player wears, and what the player sees.
#include "tests/holster_world/holster_world.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "bench/jenkins_hash.h"
#include "bench/scenario_words.h"

namespace sim {

namespace {

constexpr long long int32Min = INT32_MIN, int32Max = INT32_MAX, uint32Max = UINT32_MAX;

// Short names for the holster pieces, for readable scenarios.
struct Alias {
  const char* name;
  std::uint32_t drawable;
};
const Alias aliases[] = {
    {"belt", 0x527BDCF0},
    {"cup", 0x2A7EF979},
    {"front_cup", jenkinsHash("player_zero_holster_front_cup_000")},
};

// An asset: a known alias, a quoted asset name, or a 0x hash. False for a bare unknown word,
// which is most likely a misspelt alias.
bool assetHash(const std::string& asset, bool quoted, std::uint32_t& hash) {
  if (quoted) {
    hash = jenkinsHash(asset);
    return true;
  }
  for (const Alias& a : aliases) {
    if (asset != a.name) continue;
    hash = a.drawable;
    return true;
  }
  long long value = 0;
  if (asset.starts_with("0x") && wholeNumber(asset, value) && value >= 0 && value <= 0xFFFFFFFFll) {
    hash = static_cast<std::uint32_t>(value);
    return true;
  }
  return false;
}

// Word i as an asset; sets the mistake otherwise.
std::uint32_t assetAt(StepWords& in, std::size_t i) {
  std::uint32_t hash = 0;
  if (!assetHash(in.w[i], in.quoted[i], hash))
    in.mistake = "unknown asset " + in.w[i] + ": use belt, cup, front_cup, a \"quoted name\" or a 0x hash";
  return hash;
}

std::int32_t int32At(StepWords& in, std::size_t i) { return static_cast<std::int32_t>(in.numberAt(i, int32Min, int32Max)); }

// What the player would see now: the holster pieces on the character, and line 1 of the
// state file, which decides what the next start brings back.
void show(Game& g, StepWords&, std::vector<std::string>& said) {
  std::string pieces;
  for (const Alias& a : aliases)
    if (wears(holsterModel(g).player, a.drawable)) pieces += std::string(pieces.empty() ? "" : ", ") + a.name;
  const std::optional<std::string> state = readFile(holsterStateFile);
  std::string lineOne = "(no file)";
  if (state) lineOne = "\"" + state->substr(0, state->find_first_of("\r\n")) + "\"";
  said.push_back("  the player sees: holster pieces worn: " + (pieces.empty() ? std::string("none") : pieces) +
                 "; state file line 1: " + lineOne);
}

const WorldStep steps[] = {
    {"player", 1, 1, "player HANDLE",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       const std::int32_t handle = int32At(in, 1);
       if (in.mistake.empty()) holsterModel(g).player = handle;
     }},
    {"weapon-object", 1, 1, "weapon-object HANDLE",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       const std::int32_t handle = int32At(in, 1);
       if (in.mistake.empty()) holsterModel(g).weaponObject = handle;
     }},
    {"weapon-hash", 1, 1, "weapon-hash HASH",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       const long long hash = in.numberAt(1, int32Min, uint32Max);
       if (in.mistake.empty()) holsterModel(g).weaponHash = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash));
     }},
    {"piece-count", 1, 1, "piece-count N|off",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       holsterModel(g).pieceCountOverridden = in.w[1] != "off";
       if (holsterModel(g).pieceCountOverridden) holsterModel(g).pieceCountOverride = int32At(in, 1);
     }},
    {"wear", 1, 2, "wear ASSET [CATEGORY]",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       const std::uint32_t drawable = assetAt(in, 1);
       if (in.mistake.empty()) wear(holsterModel(g).player, drawable, in.w.size() == 3 ? in.w[2] : "");
     }},
    {"takeoff", 1, 1, "takeoff ASSET",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       const std::uint32_t drawable = assetAt(in, 1);
       if (in.mistake.empty()) std::erase_if(worn(holsterModel(g).player), [&](const Piece& p) { return p.drawable == drawable; });
     }},
    {"show", 0, 0, "show", show},
    // For the kill suites: the key released every other frame until the process is killed.
    {"toggle-forever", 1, 1, "toggle-forever KEY",
     [](Game& g, StepWords& in, std::vector<std::string>&) {
       const long long key = in.numberAt(1, 0, UINT32_MAX);
       for (; in.mistake.empty();) {
         keyUp(static_cast<DWORD>(key));
         runFrames(2);
         g.calls.clear();  // the record of calls would grow without end
         g.hostEvents.clear();
       }
     }},
};

// `expect worn ASSET...` and `expect bare ASSET...`: the player wears (does not wear) them.
void expectOutfit(Game& g, StepWords& in, bool worn, std::vector<std::string>& failures) {
  const char* what = worn ? "worn" : "bare";
  if (in.w.size() <= 2) in.mistake = std::string("expect ") + what + " names at least one asset";
  for (std::size_t i = 2; i < in.w.size() && in.mistake.empty(); ++i) {
    const std::uint32_t drawable = assetAt(in, i);
    if (in.mistake.empty() && wears(holsterModel(g).player, drawable) != worn)
      failures.push_back(in.w[i] + (worn ? " is not worn" : " is worn"));
  }
}

const WorldExpectation expectations[] = {
    {"worn", [](Game& g, StepWords& in, std::vector<std::string>& failures) { expectOutfit(g, in, true, failures); }},
    {"bare", [](Game& g, StepWords& in, std::vector<std::string>& failures) { expectOutfit(g, in, false, failures); }},
};

}  // namespace

std::span<const WorldStep> holsterSteps() { return steps; }
std::span<const WorldExpectation> holsterExpectations() { return expectations; }

}  // namespace sim


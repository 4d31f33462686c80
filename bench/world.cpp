// The registered worlds and the one in use.
#include "bench/world.h"

#include <filesystem>

#include "bench/scenario_words.h"

namespace sim {

namespace {

// Keeps pointers to the worlds a program registers and one pointer to the world in use. Searches
// by world or plug-in name go through the whole list in order of registration, so the first match
// wins, while function lookups see only the world in use. The list is made on first use, so
// addWorld works even during static initialisation.
std::vector<const World*>& registered() {
  static std::vector<const World*> worlds;
  return worlds;
}

const World* inUse = nullptr;

}  // namespace

long long StepWords::numberAt(std::size_t i, long long low, long long high) {
  return numberIn(w, i, low, high, mistake);
}

// Only the address is kept, so the world must outlive every later lookup.
void addWorld(const World& world) { registered().push_back(&world); }

const World* worldNamed(const std::string& name) {
  for (const World* w : registered())
    if (name == w->name) return w;
  return nullptr;
}

const World* worldOfPlugin(const std::string& pluginPath) {
  const std::string stem = std::filesystem::path(pluginPath).stem().string();
  for (const World* w : registered())
    if (stem == w->pluginName) return w;
  return nullptr;
}

const World* worldInstalledIn(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code error;
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    // Depth 0 is the folder's own entries, so depth 2 is what lies two folders down: those files
    // are still looked at, but their sibling folders are not entered.
    if (it.depth() >= 2) it.disable_recursion_pending();
    const fs::path& p = it->path();
    if (p.extension() != ".asi" && p.extension() != ".ASI") continue;
    if (const World* w = worldOfPlugin(p.string())) return w;
  }
  return nullptr;
}

std::string worldNames() {
  std::string names;
  for (const World* w : registered()) names += std::string(names.empty() ? "" : ", ") + w->name;
  return names;
}

void useWorld(const World* world) { inUse = world; }
const World* activeWorld() { return inUse; }

const KnownFunction& worldFunction(std::uint64_t hash) {
  if (inUse != nullptr)
    for (const KnownFunction& f : inUse->functions)
      if (f.hash == hash) return f;
  return unknownFunction;
}

const KnownFunction* worldFunctionNamed(std::string_view name) {
  if (inUse != nullptr)
    for (const KnownFunction& f : inUse->functions)
      if (f.name == name) return &f;
  return nullptr;
}

}  // namespace sim

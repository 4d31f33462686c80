// The converter from a recording (made in the game by the recording ScriptHookRDR2.dll) to a
// scenario that replays one plug-in module of it: quorvantellisade-sim --from-recording.
#pragma once

#include <string>

namespace sim {

// The scenario replaying module `moduleName` of the recording at `path` (empty: the only one
// that made game calls). False, with `error` set, when it cannot be made.
bool scenarioOfRecording(const std::string& path, const std::string& moduleName, std::string& scenario,
                         std::string& error);

}  // namespace sim

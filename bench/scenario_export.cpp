// The stand-in script hook's entry for the scenario runner program.
#include "bench/scenario.h"

extern "C" __declspec(dllexport) int quorvantellisadeScenarioMain(int argc, char** argv,
                                                                   const char* defaultPlugin) {
  return sim::scenarioMain(argc, argv, defaultPlugin);
}

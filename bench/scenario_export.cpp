// The stand-in script hook's entry for the scenario runner program.
#include "bench/scenario.h"

extern "C" __declspec(dllexport) int benchScenarioMain(int argc, char** argv) { return sim::scenarioMain(argc, argv); }

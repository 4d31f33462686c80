// quorvantellisade-sim: plays scenarios against the plug-in in the simulated host.
#include "bench/scenario.h"

#ifndef DEFAULT_PLUGIN_PATH
#define DEFAULT_PLUGIN_PATH "Quorvantellisade.so"
#endif

int main(int argc, char** argv) { return sim::scenarioMain(argc, argv, DEFAULT_PLUGIN_PATH); }

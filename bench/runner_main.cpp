// quorvantellisade-sim: plays scenarios against a plug-in in the simulated host.
#include "bench/scenario.h"

int main(int argc, char** argv) { return sim::scenarioMain(argc, argv); }

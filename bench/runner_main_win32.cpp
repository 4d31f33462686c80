// quorvantellisade-sim.exe: plays scenarios against a real .asi, loaded beside the stand-in
// ScriptHookRDR2.dll that holds the simulated host and game.
extern "C" __declspec(dllimport) int benchScenarioMain(int argc, char** argv);

int main(int argc, char** argv) { return benchScenarioMain(argc, argv); }

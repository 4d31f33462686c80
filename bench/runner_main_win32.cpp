// quorvantellisade-sim.exe: plays scenarios against the real Quorvantellisade.asi, loaded
// beside the stand-in ScriptHookRDR2.dll that holds the simulated host and game.
extern "C" __declspec(dllimport) int quorvantellisadeScenarioMain(int argc, char** argv,
                                                                   const char* defaultPlugin);

int main(int argc, char** argv) {
  return quorvantellisadeScenarioMain(argc, argv, "Quorvantellisade.asi");
}

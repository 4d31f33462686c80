// The install checks, run in the game folder as the working folder, so that every relative
// path means what it means to the plug-in. Each check prints its verdicts, one per cause.
#pragma once

// Where the .asi was found: in the game folder; elsewhere with the zip's own folder beside it
// (then the settings and state-file checks would only repeat that cause); or elsewhere.
enum class PluginPlace { gameFolder, zipElsewhere, elsewhere };

bool releaseOneFolderTooDeep();  // the zip one folder inside the game folder: one PROBLEM
bool checkGameFolder();  // the game's executable: false, said, when this is not the game folder
void checkScriptHook();  // ScriptHookRDR2.dll and an ASI loader, or them left in bin
PluginPlace checkPluginPlace();  // every copy where loaders look, and near misses of the name
void checkLoaderSettings();      // loader settings that keep the game folder from being searched
void checkHotkey(PluginPlace place);  // the INI file's key, read as the plug-in reads it
void checkStateFile();      // line 1 of the state file, read and written as the plug-in does
void checkScriptHookLog();  // the script hook's log of the last start, when there is one
void noteWine();            // under Wine: what the launch options must say for the loader

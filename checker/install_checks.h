// The install checks, run in the game folder as the working folder, so that every relative
// path means what it means to the plug-in. Each check prints one verdict.
#pragma once

void checkGameFolder();     // the game's executable
void checkScriptHook();     // ScriptHookRDR2.dll and an ASI loader
void checkPluginPlace();    // the .asi at the root, and no copy in a loader folder
void checkHotkey();         // the INI file's key, read as the plug-in reads it
void checkStateFile();      // line 1 of the state file, read and written as the plug-in does
void checkScriptHookLog();  // the script hook's log, when there is one

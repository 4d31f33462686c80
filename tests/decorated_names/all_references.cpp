// Takes the address of each of the 17 host functions the bench serves, so that the compiler
// emits its decorated name.
#include "interface/script_hook_all.h"

using AnyUnregister = void (*)(HINSTANCE);
using BodyUnregister = void (*)(void (*)());
// A const object at namespace scope has internal linkage unless an earlier declaration says
// extern. Without this line the compiler could drop the unused array, and the references to the
// host functions with it.
extern void* const allHostFunctions[];
// scriptUnregister is overloaded, so it takes two entries, and each static_cast picks one
// signature, HINSTANCE or void (*)(). A bare &scriptUnregister would be ambiguous inside
// reinterpret_cast.
void* const allHostFunctions[] = {
    reinterpret_cast<void*>(&scriptRegister),
    reinterpret_cast<void*>(&scriptRegisterAdditionalThread),
    reinterpret_cast<void*>(static_cast<AnyUnregister>(&scriptUnregister)),
    reinterpret_cast<void*>(static_cast<BodyUnregister>(&scriptUnregister)),
    reinterpret_cast<void*>(&scriptWait),
    reinterpret_cast<void*>(&keyboardHandlerRegister),
    reinterpret_cast<void*>(&keyboardHandlerUnregister),
    reinterpret_cast<void*>(&nativeInit),
    reinterpret_cast<void*>(&nativePush64),
    reinterpret_cast<void*>(&nativeCall),
    reinterpret_cast<void*>(&getGlobalPtr),
    reinterpret_cast<void*>(&worldGetAllPeds),
    reinterpret_cast<void*>(&worldGetAllVehicles),
    reinterpret_cast<void*>(&worldGetAllObjects),
    reinterpret_cast<void*>(&worldGetAllPickups),
    reinterpret_cast<void*>(&getScriptHandleBaseAddress),
    reinterpret_cast<void*>(&getGameVersion),
};

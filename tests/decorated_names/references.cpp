// Takes the address of each host function so that the compiler emits its decorated name.
#include "interface/script_hook.h"

extern void* const hostFunctions[];
void* const hostFunctions[] = {
    reinterpret_cast<void*>(&scriptRegister),
    reinterpret_cast<void*>(&scriptUnregister),
    reinterpret_cast<void*>(&scriptWait),
    reinterpret_cast<void*>(&keyboardHandlerRegister),
    reinterpret_cast<void*>(&keyboardHandlerUnregister),
    reinterpret_cast<void*>(&nativeInit),
    reinterpret_cast<void*>(&nativePush64),
    reinterpret_cast<void*>(&nativeCall),
};

// OwnDeclarations, for the runner: a plug-in that declares the host functions itself, with
// Windows' spellings of the types (no header of ours), as a mod author's port does. Its
// script reads the game clock each frame; its handler counts key-ups, which the script
// passes to the game as the argument of an unknown call.
typedef unsigned long long UINT64;
typedef unsigned long DWORD;
struct HINSTANCE__;
typedef HINSTANCE__* HINSTANCE;
typedef void (*KeyboardHandler)(DWORD, unsigned short, unsigned char, int, int, int, int);

void scriptRegister(HINSTANCE module, void (*body)());
void scriptUnregister(HINSTANCE module);
void scriptWait(DWORD ms);
void keyboardHandlerRegister(KeyboardHandler handler);
void keyboardHandlerUnregister(KeyboardHandler handler);
void nativeInit(UINT64 hash);
void nativePush64(UINT64 value);
UINT64* nativeCall();

namespace {
volatile int releases = 0;
void onKey(DWORD, unsigned short, unsigned char, int, int, int, int released) {
  if (released) releases = releases + 1;
}
void body() {
  for (;;) {
    nativeInit(0x4F67E8ECA7D3F667ull);  // the game clock
    nativeCall();
    nativeInit(0x7E57000000000001ull);  // nobody knows it: shown raw, with the count
    nativePush64(static_cast<UINT64>(releases));
    nativeCall();
    scriptWait(0);
  }
}
}  // namespace

extern "C" int DllMain(HINSTANCE module, DWORD reason, void*) {
  if (reason == 1) {
    scriptRegister(module, body);
    keyboardHandlerRegister(onKey);
  } else if (reason == 0) {
    scriptUnregister(module);
    keyboardHandlerUnregister(onKey);
  }
  return 1;
}

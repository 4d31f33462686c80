// Windows' own base types (DWORD, WORD, BYTE, BOOL, HINSTANCE) for the shipped build.
#pragma once

#include <windef.h>

// Windows' base types spelt as the Windows SDK spells them, for compiling the interface headers
// with clang as MSVC would, so it computes the decorated names of our own declarations.
#pragma once

typedef unsigned long DWORD;
typedef unsigned short WORD;
typedef unsigned char BYTE;
typedef int BOOL;
struct HINSTANCE__ {
  int unused;
};
typedef struct HINSTANCE__* HINSTANCE;
#define HOST_IMPORT __declspec(dllimport)

// The program entry. The identification library has already started: its
// start-up is part of static initialisation. The program reads no command line.

#include <windows.h>

#include "app/win32/program.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return korvex::win32::RunProgram(); }

// The `game` program: `game [-project DIR] [script] [args...]`. Like the Windows process entry, it
// turns the arguments back into one command line and enters the application shell with it.

#include "platformWin32/winMain.h"

int main(int argc, char** argv) { return Win32Shell::enterFromMain(argc, argv); }

#pragma once
// The program body: single-instance guard, process-wide names, data module,
// main window, message loop. Returns the process exit code.

int ProgramStart(int argc, char **argv);

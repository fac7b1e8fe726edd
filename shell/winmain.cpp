// The program's entry point: the whole life of the program is RunProgram's.
#include "shell/shell.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
  return RunProgram(instance, commandLine, showCommand);
}

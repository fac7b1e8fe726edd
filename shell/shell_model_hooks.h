// What the shell gives the model store's hooks besides its service calls (shell_services.cpp
// fills them); each file that holds a served function sets the hooks when it is linked.
#pragma once

#include <stdarg.h>

// ShowInfo and WaitInfoMessage with their arguments already taken (info_window.cpp).
void ShowInfoArgs(const char* format, va_list args);
void WaitInfoMessageArgs(const char* format, va_list args);
// Reads the model file options the front end keeps: numbered backups, the length of the
// recent-file list, the save question even for an unmodified model (model_file_state.cpp).
void ReadFileOptions();
// Fills the model store's and the geometry kernel's hooks into the shell (shell_services.cpp).
void SetShellModelHooks();

// Fixed menu texts and the common Save dialog of the shell.
#pragma once

#include <windows.h>
#include <stdint.h>

void GetFixedMenuText(const char* key, char* buffer);  // buffer holds 80 characters
const char* SaveFileDlg(HWND owner, const char* title, const char* filterName,
                        const char* filterPattern);

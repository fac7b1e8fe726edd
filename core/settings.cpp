// Reads single settings from the ini file: its name, and text, hexadecimal, integer and
// yes/no values of a key. Values are cut before a comment that starts with " #".
#include "core/core.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static char IniFileName[MAX_PATH];
static int IniFileSet = 0;

void SetIniFileName(const char* path) {
  if (!path) {
    IniFileSet = 0;
    IniFileName[0] = 0;
    return;
  }
  lstrcpynA(IniFileName, path, sizeof IniFileName);
  IniFileSet = 1;
}

const char* GetIniFileName() { return IniFileSet ? IniFileName : nullptr; }

int ReadSettingText(const char* section, const char* key, const char* def, char* buffer,
                    int size) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  if (IniFileSet)
    GetPrivateProfileStringA(section, key, "", buffer, (DWORD)size, IniFileName);
  // a comment begins at a number sign that has a blank in front of it
  for (char* p = buffer; *p; ++p) {
    if (*p == '#' && p > buffer && (p[-1] == ' ' || p[-1] == '\t')) {
      while (p > buffer && (p[-1] == ' ' || p[-1] == '\t')) --p;
      *p = 0;
      break;
    }
  }
  if (!buffer[0]) {
    lstrcpynA(buffer, def ? def : "", size);
    return 0;
  }
  return 1;
}

uint32_t ReadSettingHex(const char* section, const char* key, uint32_t def) {
  char text[260];
  if (!ReadSettingText(section, key, "", text, sizeof text)) return def;
  unsigned int v = def;
  if (sscanf(text, "%x", &v) != 1) return def;
  return v;
}

int ReadSettingInt(const char* section, const char* key, int def) {
  char text[260];
  if (!ReadSettingText(section, key, "", text, sizeof text)) return def;
  return atoi(text);
}

int ReadSettingWord(const char* section, const char* key, const char* yes, int def) {
  char text[260];
  if (!ReadSettingText(section, key, "", text, sizeof text)) return def;
  return lstrcmpiA(text, yes) == 0;
}

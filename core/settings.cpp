// Reads single settings from the ini file: text, hexadecimal, integer and yes/no values of a
// key. Values are cut before a comment that starts with " #".
#include "core/core.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int ReadSettingText(const char* section, const char* key, const char* def, char* buffer,
                    int size) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  if (GetIniFileName())
    GetPrivateProfileStringA(section, key, "", buffer, (DWORD)size, GetIniFileName());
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

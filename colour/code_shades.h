// Shade entries made for colour codes on first use, as the build tools that make the shipped
// models and libraries colour their faces: one entry a code, drawn as the code's colour with
// the default texture.
#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "colour/colour.h"
#include "core/core.h"

// The colours of a build tool: the options at their defaults (an ini file of the tool's own,
// emptied first, that holds nothing), the colour system at gamma 1 and the colour tables.
inline void StartBuildToolColours(const std::string& ini) {
  DeleteFileA(ini.c_str());
  SetIniFile(ini.c_str());
  const double gammaOne[3] = {1, 1, 1};
  InitColoroidSystem(nullptr, nullptr, gammaOne);
  InitColorTables();
}

// The shade entry of a colour code, made on first use and remembered in made; 0 when the
// shade table cannot grow.
inline int ShadeOfColourCode(int code, std::map<int, int>* made) {
  auto it = made->find(code);
  if (it != made->end()) return it->second;
  int shade = DefinedShades;
  if (shade >= ShadeEntries && !GrowShadeTable(shade + 1)) return 0;
  SetShadeColor(shade, code, code, ShadeTable[0].texture, kColorUsed);
  if (DefinedShades <= shade) DefinedShades = shade + 1;
  (*made)[code] = shade;
  return shade;
}

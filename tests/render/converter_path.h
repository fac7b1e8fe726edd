// The picture converter the build made (bin\Render\Alchlong.exe) as the converter option of a
// test, in the ini file too (an option reads it on first use); or any other path.
#pragma once

#include <windows.h>

#include <string>

#include "core/core.h"
#include "core/options.h"

inline void UseConverterAt(std::string path) {
  for (char& c : path)
    if (c == '/') c = '\\';
  WritePrivateProfileStringA("Config", "AlchemyPath", path.c_str(), GetIniFileName());
  AlchemyPath.Set(path.c_str());
}

inline void UseProgramConverter() { UseConverterAt(KX_PROGRAM_DIR "\\Render\\Alchlong.exe"); }

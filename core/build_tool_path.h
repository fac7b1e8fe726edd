// The build tools run under Wine with the build's Unix paths on their command line: a path
// such as "/work/..." becomes Wine's drive Z: path, backslashes throughout.
#pragma once

#include <string>

inline std::string WindowsPath(const char* path) {
  std::string s = path;
  for (char& c : s)
    if (c == '/') c = '\\';
  if (!s.empty() && s[0] == '\\' && (s.size() < 2 || s[1] != '\\')) s = "Z:" + s;
  return s;
}

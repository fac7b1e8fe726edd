// A copy of the texture folder the program ships with, for tests that change a library.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace e2e {

inline void CopyShippedTextures(const std::string& target) {
  CreateDirectoryA(target.c_str(), nullptr);
  std::string source = std::string(KX_PROGRAM_DIR) + "\\Texture\\";
  for (char& c : source)
    if (c == '/') c = '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((source + "*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no shipped textures in " << source;
    return;
  }
  do
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
      CopyFileA((source + fd.cFileName).c_str(), (target + fd.cFileName).c_str(), FALSE);
  while (FindNextFileA(h, &fd));
  FindClose(h);
}

}  // namespace e2e

// Ascii texture libraries written by hand for the tests: record lines as the ascii form writes
// them, and a small library of two groups, a subgroup and four textures in either name mode.
#pragma once

#include <stdio.h>

#include <string>
#include <vector>

namespace text_fixture {

// A record line as the ascii form writes it, with its bitmap and example file.
inline std::string Rec(const std::string& bitmap, const std::string& example) {
  return "  0.010000, " + bitmap +
         ", 3,   1.500000,   0.500000, -2147483647,   0.750000, 1,   0.200000,   0.600000,"
         "  12.500000, 1,   0.125000, 1001, " +
         bitmap +
         ", 0,   2.000000,   3.000000,   0.500000, 0,   0.000000, 2001, default.bmp, 0,"
         "   4.000000,   5.000000, " +
         example + "\r\n";
}

struct Line {
  int count, level;
  const char* name;
  const char* longName;
  const char* bitmap;   // surfaces only
  const char* example;
};

// A library of two groups, a subgroup and four textures, the default among them; the
// textures' counts number them as the library file does.
inline const std::vector<Line> kLibrary = {
    {1, 0, "* ROOT *", "* ROOT *", nullptr, nullptr},
    {3, 1, "Masonry", "Masonry and stone", nullptr, nullptr},
    {-1, 2, "DEF_SURFACE", "Default surface", "default.bmp", "_s000000.stk"},
    {-2, 2, "BRICK", "Red brick", "brick.bmp", "_s000001.stk"},
    {2, 2, "Paving", "Paving stones", nullptr, nullptr},
    {-3, 3, "COBBLE", "Cobblestones", "cobble.bmp", "_s000002.stk"},
    {-4, 3, "SLATE", "Slate slabs", "slate.bmp", "_s000005.stk"},
};

inline std::string Text(const std::vector<Line>& lines, bool oldNames, int variant) {
  std::string s = "STRUKTORA_TEXTURE_LIBRARY " + std::to_string(variant) + "\r\n";
  for (const Line& l : lines) {
    char node[96];
    if (oldNames)
      snprintf(node, sizeof node, "%5d,%5d, %s\r\n", l.count, l.level, l.name);
    else
      snprintf(node, sizeof node, "%5d,%5d, %s, %s\r\n", l.count, l.level, l.name, l.longName);
    s += node;
    if (l.count < 0) s += Rec(l.bitmap, l.example);
  }
  return s;
}

}  // namespace text_fixture

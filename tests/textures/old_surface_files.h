// The surface data files of old in their block layout, built from bytes: the names file
// "surf.d02" and the records file "surf.d01", each a head of 4100 unread bytes and blocks of
// 4096 bytes whose entries end at an entry of zeros.
#pragma once

#include "tests/textures/texture_test_env.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace old_surface_files {

inline std::string I16(int16_t v) { return std::string((const char*)&v, 2); }
inline std::string I32(int32_t v) { return std::string((const char*)&v, 4); }

// A names entry: a group (flags 1 in the number's high byte) or a surface with its number.
inline std::string NameEntry(const char* name, int32_t number, bool group, int16_t used = 1) {
  std::string e(42, '\x5A');  // bytes the conversion does not read
  e.replace(0, 2, I16(used));
  e.replace(2, 2, I16(7));
  e.replace(18, 4, I32(group ? 0x01000000 : number));
  std::string field(16, '\0');
  field.replace(0, strlen(name), name);
  e.replace(25, 16, field);
  return e;
}
inline const std::string kNameEnd = std::string(4, '\0') + std::string(38, '\x5A');

inline std::string RecordEntry(int32_t newId, int tag) {
  std::string e(170, '\x33');
  e.replace(0, 2, I16(1));
  e.replace(2, 4, I32(newId));
  SurfaceRecord r;
  memset(&r, 0, sizeof r);
  r.bumpBitmapTag = tag;
  r.bumpSizeX = 1.5f;
  texture_test::SetField(r.bumpBitmap, kBitmapNameSize, "default.bmp");
  texture_test::SetField(r.reflectBitmap, kBitmapNameSize, "default.bmp");
  texture_test::SetField(r.transpBitmap, kBitmapNameSize, "default.bmp");
  e.replace(29, 140, std::string((const char*)&r, sizeof r));
  return e;
}
inline const std::string kRecordEnd = std::string(2, '\0') + std::string(168, '\x33');

// Blocks behind the unread head: each block's entries, padded to the block's size (the last
// block as it is).
inline std::string Blocks(const std::vector<std::string>& blocks) {
  std::string s(4100, '\xEE');
  for (size_t i = 0; i < blocks.size(); ++i) {
    s += blocks[i];
    if (i + 1 < blocks.size()) s += std::string(4096 - blocks[i].size(), '\0');
  }
  return s;
}

}  // namespace old_surface_files

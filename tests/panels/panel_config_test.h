// Shared helpers of the panel configuration tests: compiling a source text into bytes, the
// repository's own configuration source, and the offsets of the record blocks in the bytes.
#pragma once

#include "panels/config_compiler.h"
#include "panels/panels.h"

#include "tests/support/test_support.h"

#include <string.h>

#include <set>
#include <string>

namespace panel_test {

// The compiled bytes of a source; fails the test with the compiler's message when it refuses.
inline std::string Compile(const std::string& source) {
  ConfigWriter w = {};
  char error[256] = "";
  bool ok = CompileConfigText(source.data(), source.size(), &w, error, sizeof error);
  EXPECT_TRUE(ok) << error;
  std::string bytes = ok ? std::string((const char*)w.data, w.size) : std::string();
  FreeConfigWriter(&w);
  return bytes;
}

inline std::string CompileError(const std::string& source) {
  ConfigWriter w = {};
  char error[256] = "";
  bool ok = CompileConfigText(source.data(), source.size(), &w, error, sizeof error);
  FreeConfigWriter(&w);
  return ok ? std::string("compiled") : std::string(error);
}

inline std::string RepositorySource() {
  return ReadWholeFile(KX_TEST_DATA_DIR "/../panels/panel_config.txt");
}

inline ConfigStatus Load(const std::string& bytes) {
  return LoadConfigBytes(bytes.data(), bytes.size());
}

inline ConfigHeaderRecord Header(const std::string& bytes) {
  ConfigHeaderRecord h;
  memcpy(&h, bytes.data(), sizeof h);
  return h;
}

// Offsets of the blocks behind the header.
struct Blocks {
  size_t pool, fonts, unitTypes, units, formats, entries, items, sets;
};
inline Blocks BlockOffsets(const std::string& bytes) {
  ConfigHeaderRecord h = Header(bytes);
  Blocks b;
  b.pool = sizeof h;
  b.fonts = b.pool + (size_t)h.poolSize;
  b.unitTypes = b.fonts + (size_t)h.fontCount * sizeof(FontRecord);
  b.units = b.unitTypes + (size_t)h.unitTypeCount * sizeof(UnitTypeRecord);
  b.formats = b.units + (size_t)h.unitCount * sizeof(UnitRecord);
  b.entries = b.formats + (size_t)h.formatCount * sizeof(FormatRecord);
  b.items = b.entries + (size_t)h.entryCount * sizeof(FormatEntryRecord);
  b.sets = b.items + (size_t)h.itemCount * sizeof(ItemRecord);
  return b;
}

// The looks that the items of the loaded configuration take from the picture library.
inline std::set<int32_t> LibraryLooks() {
  std::set<int32_t> looks;
  for (int i = 0; i < Config.itemCount; ++i) {
    PanelItem& item = Config.items[i];
    if (item.type <= kItemToggle && item.look >= 0 && item.look < kFirstConfigItem)
      looks.insert(item.look);
  }
  return looks;
}

template <class T>
void Poke(std::string* bytes, size_t at, T value) {
  memcpy(&(*bytes)[at], &value, sizeof value);
}

}  // namespace panel_test

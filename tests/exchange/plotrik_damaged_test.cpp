// Ten thousand damaged copies of the Plotrik fixtures, changed at record, field and byte
// level, each read or refused with numbered errors, and none writes a file but the libraries
// of the library folder (every tenth file answers the library questions Yes). A damaged file
// cost about 57 ms: every error it lists went into the trace window (about 15 ms a line under
// Wine), and the checking allocator walks every live block at each block operation (freeing
// the model before the next file took some 20 ms). The campaign runs with the plain allocator
// and without the trace window, its errors still listed; a second run reads its first files
// with the checking allocator and the trace window (KX_PLOTRIK_ALLOC_CHECKING;
// KX_PLOTRIK_DAMAGED_FROM and KX_PLOTRIK_DAMAGED_TO choose the part of the sequence read).
#include "exchange/plotrik/plotrik.h"

#include "core/core.h"
#include "core/trace_internal.h"
#include "objects/library_file.h"
#include "objects/objects.h"
#include "tests/exchange/plotrik_read_fixture.h"
#include "textures/textures.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using namespace model_test;
using plotrik_test::Fixture;

namespace {

// Decided before the first block is made.
const bool kAllocatorMode =
    (AllocChecking = GetEnvironmentVariableA("KX_PLOTRIK_ALLOC_CHECKING", nullptr, 0) > 0 ? 1 : 0,
     true);

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

const int kDamagedFiles = 10000;

int Setting(const char* name, int fallback) {
  char text[32];
  DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
  return n > 0 && n < sizeof text ? atoi(text) : fallback;
}

// The boxes of the campaign: the library questions of named pieces answered Yes while
// SaveNewElements is set (their elements are then saved into the libraries of the scratch
// folder), No otherwise; every other box is counted and answered so that reading goes on.
bool SaveNewElements = false;
int OtherBoxes = 0, Questions = 0;
std::string FirstOtherBox;
int CampaignBox(HWND, const char* text, const char* caption, UINT style) {
  if (!text && !caption) return IDOK;  // a beep
  if ((style & MB_TYPEMASK) == MB_YESNOCANCEL && (style & MB_ICONMASK) == MB_ICONQUESTION) {
    ++Questions;
    return SaveNewElements ? IDYES : IDNO;
  }
  if (!OtherBoxes++) FirstOtherBox = std::string(caption ? caption : "") + "|" + (text ? text : "");
  return (style & MB_TYPEMASK) == MB_OKCANCEL ? IDCANCEL : IDOK;
}

class PlotrikDamaged : public plotrik_test::PlotrikFileTest {
 protected:
  void SetUp() override {
    PlotrikFileTest::SetUp();
    if (AllocChecking) return;
    // the listed errors go nowhere: window tracing cannot be switched on without the class
    DestroyTraceWindow();
    UnregisterTraceClass();
  }
};

TEST_F(PlotrikDamaged, DamagedFilesAreReadWithoutHarm) {
  const int from = Setting("KX_PLOTRIK_DAMAGED_FROM", 0);
  const int to = Setting("KX_PLOTRIK_DAMAGED_TO", kDamagedFiles);
  std::vector<std::string> sources;
  for (const char* f : {"records.pkm", "library.pkm", "e25.pkm", "e32.pkm", "e18.pkm", "named.pkm", "e19.pkm"})
    sources.push_back(Fixture(f));
  uint32_t seed = 12345;
  auto next = [&]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFFFF;
  };
  const char* noise[] = {",", "-", "+", "(", ")", "[", "]", "//", "\\", "..\\", "1e308", "-0",
                         "99999999", "#", "\n", "S,", "profile,99,", "A,", "hole,", "P0,", "P9,"};
  int runs = 0;
  MessageBoxScript keptScript = BoxScript;
  BoxScript = CampaignBox;
  LibElemReaderProc keptReader = LibElemReader;
  LibElemReader = ReadElementFromLibraries;  // instances find their elements as at start-up
  std::string firstBox;
  for (int k = 0; k < to; ++k) {
    std::string t = sources[next() % sources.size()];
    int changes = 1 + next() % 4;
    for (int c = 0; c < changes && !t.empty(); ++c) {
      size_t at = next() % t.size();
      switch (next() % 5) {
        case 0: t[at] = (char)(next() & 0xFF); break;  // a byte
        case 1: t.erase(at, 1 + next() % 8); break;
        case 2: t.insert(at, noise[next() % (sizeof noise / sizeof noise[0])]); break;
        case 3: {  // a record repeated or dropped
          size_t start = t.rfind('\n', at);
          start = start == std::string::npos ? 0 : start + 1;
          size_t end = t.find('\n', at);
          std::string line = t.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
          if (next() % 2) t.insert(start, line);
          else t.erase(start, line.size());
          break;
        }
        default: {  // a field replaced by a number
          size_t comma = t.find(',', at);
          if (comma != std::string::npos) t.insert(comma + 1, std::to_string((int)next() - 8000000));
        }
      }
    }
    if (k < from) continue;  // the sequence is the same whatever part of it is read
    SaveNewElements = k % 10 == 0;
    int before = OtherBoxes;
    int result = Read(t, k % 7 == 0);
    // read, or refused with its lines listed as wrong commands
    ASSERT_TRUE(result == 1 || (PlotrikErrors.count > 0 && PlotrikErrors.code[0] == 5)) << t;
    if (OtherBoxes > before && firstBox.empty()) firstBox = FirstOtherBox + "\n" + t;
    for (int e = 0; e < PlotrikErrors.count && e < kPlotrikMaxErrorLog; ++e) {
      ASSERT_GE(PlotrikErrors.code[e], 1);
      ASSERT_LE(PlotrikErrors.code[e], 34);
    }
    ++runs;
    if (k % 500 == 0) ResetModelGlobals();
  }
  BoxScript = keptScript;
  LibElemReader = keptReader;
  CloseLibraries();
  EXPECT_EQ(to - from, runs);
  EXPECT_EQ(0, OtherBoxes) << firstBox;
  EXPECT_LT(0, Questions);
  // nothing was written beside the model but the libraries of the library folder, and nothing
  // above it
  std::vector<std::string> files;
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA(scratch.File("*").c_str(), &found);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, "..")) files.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  bool model = false;
  for (const std::string& f : files) {
    if (f == "model.pkm") {
      model = true;
      continue;
    }
    std::string ending = f.size() > 4 ? f.substr(f.size() - 4) : "";
    for (char& c : ending) c = (char)tolower((unsigned char)c);
    EXPECT_TRUE(ending == ".lib" || ending == ".new" || ending == ".old") << f;
  }
  EXPECT_TRUE(model);
  std::string above = scratch.path.substr(0, scratch.path.size() - 1);
  above = above.substr(0, above.rfind('\\') + 1);
  for (const char* name : {"outside", "Plotrik.lib", "Other.lib"})
    EXPECT_FALSE(FileExists((above + name).c_str())) << above + name;
}

}  // namespace

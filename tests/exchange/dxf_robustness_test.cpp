// Robustness of dxf.dll: ten thousand damaged copies of the drawings of the independent writer
// (cuts, bit flips, bytes and words set to extremes, slices repeated, dropped and swapped,
// numbers replaced by extremes, lines repeated, dropped and swapped), text and binary, each read
// under the fault guard with a watchdog for hangs. A refused copy returns nothing and holds no
// block; an accepted one gives finite corners and materials inside the tables it reports, and
// the end call releases everything. KX_ROBUST_READERS sets the number of copies (CI: 10,000).
#include "exchange/dxf/library/dxf_library.h"
#include "core/core.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <math.h>

#include <string>
#include <vector>

using namespace robust_test;

namespace {

const std::string kDrawings = std::string(KX_ARTEFACT_DIR) + "/dxf_drawings/";

struct ReadCase {
  std::string path;
  int32_t level, lineCount, faceCount, surfaces, colours;
  DxfLineRecord* lines;
  DxfFaceRecord* faces;
  DxfSurfaceName* surfaceNames;
  DxfColourEntry* colourTable;
};

void ReadOne(void* data) {
  ReadCase* c = (ReadCase*)data;
  DxfHeaderBlock header;
  c->level = DxfReadIdeator(c->path.c_str(), 0, &header, &c->lineCount, &c->lines,
                            &c->faceCount, &c->faces, &c->surfaceNames, &c->colourTable);
  DxfReadTableCounts(&c->surfaces, &c->colours);
}

bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!isfinite(v[i])) return false;
  return true;
}

// What is wrong with an accepted read, or an empty text.
std::string Check(const ReadCase& c) {
  if (c.colours < kDxfStandardColours || c.colours > kDxfMaxColours) return "colour count";
  for (int i = 0; i < c.faceCount; ++i) {
    const DxfFaceRecord& f = c.faces[i];
    if (!Finite(&f.corner[0][0], 9)) return "face corner not finite";
    if (f.material >= kDxfSurfaceMaterial ? f.material - kDxfSurfaceMaterial >= c.surfaces
                                          : f.material < 0 || f.material >= c.colours)
      return "face material outside the tables";
  }
  for (int i = 0; i < c.lineCount; ++i) {
    const DxfLineRecord& l = c.lines[i];
    if (!Finite(l.from, 3) || !Finite(l.to, 3)) return "line point not finite";
    if (l.material < 0 || l.material >= c.colours) return "line colour outside the table";
  }
  for (int i = 0; i < c.surfaces; ++i)
    if (!memchr(c.surfaceNames[i].name, 0, kDxfSurfaceNameSize)) return "surface name unended";
  return "";
}

TEST(DxfRobustness, DamagedDrawingsAreReadOrRefused) {
  const char* seeds[] = {"r12_ascii", "r2000_ascii", "r2018_ascii", "r12_binary",
                         "r2010_binary"};
  const int count = CopiesPerReader();
  const int perSeed = count / (int)(sizeof seeds / sizeof seeds[0]) + 1;
  ScratchFolder scratch;
  const std::string path = scratch.File("damaged.dxf");
  Figures f;
  f.reader = "DXF library";
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t s = 0; s < sizeof seeds / sizeof seeds[0]; ++s) {
    const std::string good = ReadWholeFile(kDrawings + seeds[s] + ".dxf");
    ASSERT_FALSE(good.empty()) << seeds[s];
    bool text = strstr(seeds[s], "ascii") != nullptr;
    std::vector<std::string> copies = DamagedCopies(good, perSeed, 31 + (unsigned)s, text);
    for (size_t i = 0; i < copies.size(); ++i) {
      CurrentCopy = (LONG)(f.tried);
      WriteWholeFile(path, copies[i]);
      ReadCase c = {path, -1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
      ++f.tried;
      if (RunGuarded(ReadOne, &c) != 1) {
        ++f.crashed;
        f.Fail(f.tried, "crashed", seeds[s]);
        DxfReadIdeatorEnd();
        continue;
      }
      if (c.level == 0) {
        ++f.refused;
        if (c.faces || c.lines || c.faceCount || c.lineCount || DxfHeldBlocks() != 0) {
          ++f.refusedChanged;
          f.Fail(f.tried, "refused but returned something", seeds[s]);
        }
      } else {
        ++f.accepted;
        std::string problem = c.level < 1 || c.level > 4 ? "format level" : Check(c);
        if (!problem.empty()) {
          ++f.acceptedDamaging;
          f.Fail(f.tried, problem.c_str(), seeds[s]);
        }
      }
      DxfReadIdeatorEnd();
      if (DxfHeldBlocks() != 0) {
        ++f.acceptedDamaging;
        f.Fail(f.tried, "blocks held after the end call", seeds[s]);
      }
    }
  }
  f.seconds = Now() - start;
  f.Print();
  f.Expect();
}

}  // namespace

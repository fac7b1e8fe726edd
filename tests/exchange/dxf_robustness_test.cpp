// Robustness of dxf.dll: ten thousand damaged copies of the drawings of the independent writer
// (cuts, bit flips, bytes and words set to extremes, slices repeated, dropped and swapped,
// numbers replaced by extremes, lines repeated, dropped and swapped), text and binary, and ten
// thousand of the DWG drawings the library's own test wrote, each read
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
const std::string kDwgDrawings = std::string(KX_ARTEFACT_DIR) + "/dwg_written/";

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

// Reads count damaged copies of each good drawing (spread over them) under the fault guard and
// the watchdog, and counts what became of them.
Figures ReadDamagedCopies(const char* reader, const std::vector<std::string>& names,
                          const std::vector<std::string>& goods, const std::vector<bool>& text,
                          const std::string& path, unsigned seed, int count) {
  const int perSeed = count / (int)goods.size() + 1;
  Figures f;
  f.reader = reader;
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t s = 0; s < goods.size(); ++s) {
    std::vector<std::string> copies = DamagedCopies(goods[s], perSeed, seed + (unsigned)s, text[s]);
    const char* name = names[s].c_str();
    for (size_t i = 0; i < copies.size(); ++i) {
      CurrentCopy = (LONG)(f.tried);
      WriteWholeFile(path, copies[i]);
      ReadCase c = {path, -1, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr};
      ++f.tried;
      if (RunGuarded(ReadOne, &c) != 1) {
        ++f.crashed;
        f.Fail(f.tried, "crashed", name);
        DxfReadIdeatorEnd();
        continue;
      }
      if (c.level == 0) {
        ++f.refused;
        if (c.faces || c.lines || c.faceCount || c.lineCount || DxfHeldBlocks() != 0) {
          ++f.refusedChanged;
          f.Fail(f.tried, "refused but returned something", name);
        }
      } else {
        ++f.accepted;
        std::string problem = c.level < 1 || c.level > 4 ? "format level" : Check(c);
        if (!problem.empty()) {
          ++f.acceptedDamaging;
          f.Fail(f.tried, problem.c_str(), name);
        }
      }
      DxfReadIdeatorEnd();
      if (DxfHeldBlocks() != 0) {
        ++f.acceptedDamaging;
        f.Fail(f.tried, "blocks held after the end call", name);
      }
    }
  }
  f.seconds = Now() - start;
  return f;
}

TEST(DxfRobustness, DamagedDrawingsAreReadOrRefused) {
  std::vector<std::string> names = {"r12_ascii", "r2000_ascii", "r2018_ascii", "r12_binary",
                                    "r2010_binary"};
  std::vector<std::string> goods;
  std::vector<bool> text;
  for (const std::string& name : names) {
    goods.push_back(ReadWholeFile(kDrawings + name + ".dxf"));
    ASSERT_FALSE(goods.back().empty()) << name;
    text.push_back(name.find("ascii") != std::string::npos);
  }
  ScratchFolder scratch;
  Figures f = ReadDamagedCopies("DXF library", names, goods, text, scratch.File("damaged.dxf"),
                                31, CopiesPerReader());
  f.Print();
  f.Expect();
}

// DWG drawings the library's test wrote (written through its calls, one of every entity kind
// built object by object, and the paged forms of R2004, R2010, R2013, R2018 and R2007), damaged the
// same ways: cuts, bit flips, sizes, counts and offsets set huge, broken check sums. Each copy
// is refused, or read into sound records.
TEST(DwgRobustness, DamagedDrawingsAreReadOrRefused) {
  std::vector<std::string> names = {"surfaces",    "flat",        "kinds",       "kinds_r14",
                                    "kinds_r2004", "paged_mixed", "kinds_r2010", "r2013_mixed",
                                    "kinds_r2018", "kinds_r2007"},
                           goods;
  for (const std::string& name : names) {
    goods.push_back(ReadWholeFile(kDwgDrawings + name + ".dwg"));
    ASSERT_FALSE(goods.back().empty()) << name;
  }
  ScratchFolder scratch;
  const int count = CopiesPerReader();
  Figures f = ReadDamagedCopies("DWG reader", names, goods, std::vector<bool>(names.size(), false),
                                scratch.File("damaged.dwg"), 71, count);
  f.Print();
  f.Expect();
  EXPECT_GE(f.tried, count);
}

}  // namespace

// DWG drawings in dxf.dll: the bit codes come back as written; a table of drawings written
// through the library's calls as DXF and as DWG is read back into the same faces, lines,
// colours and surfaces from both forms (the DWG files stay in artefacts/dwg_written for the
// independent DWG readers of check_dwg_readback.mjs); DWG drawings of other releases are
// refused naming their release; ten thousand damaged DWG drawings are refused or read sanely,
// never crashing or hanging, and hold no block afterwards.
#include "colour/colour.h"
#include "exchange/dxf/library/dwg_bits.h"
#include "exchange/dxf/library/dxf_library.h"
#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

using namespace robust_test;

namespace {

const std::string kWritten = std::string(KX_ARTEFACT_DIR) + "/dwg_written/";

// ---- the bit stream --------------------------------------------------------------------------

TEST(DwgBits, EveryCodeComesBackAsWritten) {
  const int16_t shorts[] = {0, 1, 255, 256, 257, -1, 32767, -32768};
  const int32_t longs[] = {0, 1, 255, 256, -1, 0x7FFFFFFF, (int32_t)0x80000000};
  const double reals[] = {0.0, 1.0, -0.0, 0.5, -1e300, 3.14159, 1e-300};
  const uint32_t modular[] = {0, 1, 127, 128, 16383, 16384, 0x7FFFFFF};
  const int32_t signedModular[] = {0, 63, 64, -1, -63, -64, 1000000, -1000000};
  DwgBitWriter w;
  w.B(1);  // everything that follows starts off the byte boundary
  for (int16_t s : shorts) w.BS(s);
  for (int32_t l : longs) w.BL(l);
  for (double d : reals) w.BD(d), w.RD(d), w.DD(d, 0.5), w.DD(d * 1.0000001, d);
  for (uint32_t m : modular) w.MC(m), w.MS(m);
  for (int32_t m : signedModular) w.MCSigned(m);
  w.H(5, 0x1234);
  w.H(4, 0);
  w.TV("Layer 12");
  w.TV("");
  const double up[3] = {0, 0, 1}, other[3] = {0.25, -1, 7};
  w.BE(up);
  w.BE(other);
  w.BT(0);
  w.BT(2.5);

  DwgBitReader r(w.bytes.data(), w.bytes.size());
  EXPECT_EQ(1, r.B());
  for (int16_t s : shorts) EXPECT_EQ(s, r.BS());
  for (int32_t l : longs) EXPECT_EQ(l, r.BL());
  for (double d : reals) {
    double got = r.BD();
    EXPECT_EQ(0, memcmp(&d, &got, 8)) << d;
    EXPECT_EQ(d, r.RD());
    EXPECT_EQ(d, r.DD(0.5));
    EXPECT_EQ(d * 1.0000001, r.DD(d));
  }
  for (uint32_t m : modular) {
    EXPECT_EQ(m, r.MC());
    EXPECT_EQ(m, r.MS());
  }
  for (int32_t m : signedModular) EXPECT_EQ(m, r.MCSigned());
  DwgHandle h = r.H();
  EXPECT_EQ(5, h.code);
  EXPECT_EQ(0x1234u, h.value);
  h = r.H();
  EXPECT_EQ(4, h.code);
  EXPECT_EQ(0u, h.value);
  EXPECT_EQ("Layer 12", r.TV());
  EXPECT_EQ("", r.TV());
  double v[3];
  r.BE(v);
  EXPECT_TRUE(v[0] == 0 && v[1] == 0 && v[2] == 1);
  r.BE(v);
  EXPECT_TRUE(v[0] == 0.25 && v[1] == -1 && v[2] == 7);
  EXPECT_EQ(0.0, r.BT());
  EXPECT_EQ(2.5, r.BT());
  EXPECT_FALSE(r.Failed());
  // past the end: zeros and the failure flag, never a read outside the bytes
  r.Seek(r.Size());
  EXPECT_EQ(0u, r.RL());
  EXPECT_TRUE(r.Failed());
}

TEST(DwgBits, CheckSumsAndRelativeHandles) {
  // the check sum of the format: the 16-bit sum of the reflected 0x8005 polynomial
  const uint8_t text[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(0xBB3D, DwgCheckSum(0, text, sizeof text));
  EXPECT_EQ(0xC0C1, DwgCheckSum(0xC0C1, text, 0));
  DwgHandle h;
  h.code = 6;
  EXPECT_EQ(0x41u, DwgBitReader::Resolve(h, 0x40));
  h.code = 8;
  EXPECT_EQ(0x3Fu, DwgBitReader::Resolve(h, 0x40));
  h.code = 10, h.value = 5;
  EXPECT_EQ(0x45u, DwgBitReader::Resolve(h, 0x40));
  h.code = 12;
  EXPECT_EQ(0x3Bu, DwgBitReader::Resolve(h, 0x40));
  h.code = 5, h.value = 0x99;
  EXPECT_EQ(0x99u, DwgBitReader::Resolve(h, 0x40));
  // a handle claiming more than 8 bytes, a text longer than what is left
  const uint8_t bad[] = {0x5F, 0, 0, 0};
  DwgBitReader r(bad, sizeof bad);
  r.H();
  EXPECT_TRUE(r.Failed());
  DwgBitWriter w;
  w.BS(300);
  w.RC('a');
  DwgBitReader t(w.bytes.data(), w.bytes.size());
  EXPECT_EQ("", t.TV());
  EXPECT_TRUE(t.Failed());
}

// ---- drawings written as DXF and DWG ---------------------------------------------------------

struct Item {
  bool triangle;
  double p[3][3];
  int32_t rgb;
  int surface;  // -1 none
};

struct DrawingCase {
  const char* name;
  int faces, lines;
  bool flat;      // every z 0
  int surfaces;   // surface references used in turn
};

int32_t CodeOf(int32_t rgb) {
  int parts[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
  ColorCode code = 0;
  RGBToColoroid(parts, nullptr, nullptr, nullptr, &code, nullptr);
  return FlipCodeLightness(code);
}

std::vector<Item> Items(const DrawingCase& c) {
  const int32_t rgbs[] = {0xFF0000, 0x00FF00, 0x2040A0, 0xC86432, 0xFFFFFF};
  std::vector<Item> items;
  for (int i = 0; i < c.faces + c.lines; ++i) {
    Item t;
    t.triangle = i < c.faces;
    double z = c.flat ? 0 : 0.5 * (i % 7) - 1;
    double x = (i % 100) * 1.5, y = (i / 100) * 2.25;
    double p[3][3] = {{x, y + 0.25, z}, {x + 1, y, c.flat ? 0 : z + 0.75}, {x + 0.1, y + 1.125, 0}};
    memcpy(t.p, p, sizeof p);
    t.rgb = rgbs[i % 5];
    t.surface = c.surfaces ? (i / 3) % (c.surfaces + 1) - 1 : -1;
    items.push_back(t);
  }
  return items;
}

bool WriteDrawing(const std::string& path, const std::vector<Item>& items, int32_t options) {
  const char* names[3] = {"Brick red", "Concrete/Grey", "Glass"};
  const double base[3] = {10, -20, 3};
  DxfIdeatorParams(nullptr, options);
  if (!DxfWriteInit(path.c_str(), 1) || !DxfStartBlocks() || !DxfWriteBlock(base, 0)) return false;
  int surface = -1;
  for (const Item& t : items) {
    if (t.surface != surface && t.surface >= 0) {
      DxfSurfaceRecord s = {};
      memcpy(s.name, names[t.surface], strlen(names[t.surface]));
      s.one = 1;
      if (!DxfWriteSurfref1(s.name) || !DxfWriteSurfref2(&s)) return false;
      surface = t.surface;
    }
    if (t.triangle) {
      DxfTriangleRecord r = {};
      memcpy(r.corner, t.p, sizeof r.corner);
      r.colour = r.colour2 = (int16_t)CodeOf(t.rgb);
      r.edgeCode = 3;
      if (!DxfWriteTriangle(&r)) return false;
    } else {
      DxfLine3DRecord l = {};
      memcpy(l.from, t.p[0], sizeof l.from);
      memcpy(l.to, t.p[1], sizeof l.to);
      l.colour = (int16_t)CodeOf(t.rgb);
      if (!DxfWriteLine3D(&l)) return false;
    }
  }
  return DxfEndBlocks() && DxfWriteEnd();
}

struct Read {
  int32_t level = 0, lineCount = 0, faceCount = 0, surfaceCount = -1, colourCount = -1;
  DxfLineRecord* lines = nullptr;
  DxfFaceRecord* faces = nullptr;
  DxfSurfaceName* surfaces = nullptr;
  DxfColourEntry* colours = nullptr;
  DxfHeaderBlock header = {};
  explicit Read(const std::string& path) {
    DxfIdeatorParams(nullptr, 0);
    level = DxfReadIdeator(path.c_str(), 0, &header, &lineCount, &lines, &faceCount, &faces,
                           &surfaces, &colours);
    DxfReadTableCounts(&surfaceCount, &colourCount);
  }
  // Copies what the read returned (the library releases it with the next read).
  std::vector<DxfFaceRecord> Faces() const { return {faces, faces + faceCount}; }
  std::vector<DxfLineRecord> Lines() const { return {lines, lines + lineCount}; }
  int Number(int material) const { return colours[material].number; }
  ~Read() { DxfReadIdeatorEnd(); }
};

class Drawings : public ::testing::TestWithParam<DrawingCase> {};

// The same calls written as an R12 DXF drawing (colours as standard numbers, as in R2000 DWG)
// and as a DWG drawing give the same records; the DWG file's expectations go beside it for
// the independent readers.
TEST_P(Drawings, DxfAndDwgGiveTheSameRecords) {
  const DrawingCase c = GetParam();
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CreateDirectoryA(kWritten.c_str(), nullptr);
  std::vector<Item> items = Items(c);
  const std::string dxf = kWritten + c.name + ".dxf", dwg = kWritten + c.name + ".dwg";
  ASSERT_TRUE(WriteDrawing(dxf, items, kDxfWriteR12));
  ASSERT_TRUE(WriteDrawing(dwg, items, 0));
  ASSERT_EQ("AC1015", ReadWholeFile(dwg).substr(0, 6));

  std::vector<DxfFaceRecord> faces;
  std::vector<DxfLineRecord> lines;
  std::vector<int> faceNumbers, lineNumbers;
  std::vector<std::string> surfaceNames;
  {
    Read r(dxf);
    ASSERT_EQ(2, r.level);
    faces = r.Faces();
    lines = r.Lines();
    for (auto& f : faces)
      faceNumbers.push_back(f.material < kDxfSurfaceMaterial ? r.Number(f.material) : -1);
    for (auto& l : lines) lineNumbers.push_back(r.Number(l.material));
    for (int i = 0; i < r.surfaceCount; ++i) surfaceNames.push_back(r.surfaces[i].name);
  }
  Read r(dwg);
  ASSERT_EQ(4, r.level);
  ASSERT_EQ((int32_t)faces.size(), r.faceCount);
  ASSERT_EQ((int32_t)lines.size(), r.lineCount);
  ASSERT_EQ(c.faces, r.faceCount);
  ASSERT_EQ(c.lines, r.lineCount);
  ASSERT_EQ((int)surfaceNames.size(), r.surfaceCount);
  for (int i = 0; i < r.surfaceCount; ++i) EXPECT_STREQ(surfaceNames[i].c_str(), r.surfaces[i].name);
  for (size_t i = 0; i < faces.size(); ++i) {
    const DxfFaceRecord& f = r.faces[i];
    EXPECT_EQ(0, memcmp(faces[i].corner, f.corner, sizeof f.corner)) << i;
    EXPECT_EQ(faces[i].material, f.material) << i;
    EXPECT_EQ(faces[i].layer, f.layer) << i;
    if (f.material < kDxfSurfaceMaterial) {
      EXPECT_EQ(faceNumbers[i], r.Number(f.material)) << i;
      EXPECT_EQ(faces[i].colourCode, f.colourCode) << i;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const DxfLineRecord& l = r.lines[i];
    EXPECT_EQ(0, memcmp(lines[i].from, l.from, sizeof l.from)) << i;
    EXPECT_EQ(0, memcmp(lines[i].to, l.to, sizeof l.to)) << i;
    EXPECT_EQ(lineNumbers[i], r.Number(l.material)) << i;
  }
  // expectations for the independent readers: world corners (the block's insert at its base
  // point puts them where they were written) and colour numbers
  std::string expected;
  char text[400];
  for (size_t i = 0; i < faces.size(); ++i) {
    const DxfFaceRecord& f = faces[i];
    snprintf(text, sizeof text, "face %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %d\n",
             f.corner[0][0], f.corner[0][1], f.corner[0][2], f.corner[1][0], f.corner[1][1],
             f.corner[1][2], f.corner[2][0], f.corner[2][1], f.corner[2][2], faceNumbers[i]);
    expected += text;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const DxfLineRecord& l = lines[i];
    snprintf(text, sizeof text, "line %.17g %.17g %.17g %.17g %.17g %.17g %d\n", l.from[0],
             l.from[1], l.from[2], l.to[0], l.to[1], l.to[2], lineNumbers[i]);
    expected += text;
  }
  WriteWholeFile(kWritten + c.name + ".expected", expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Drawings,
    ::testing::Values(DrawingCase{"faces", 12, 0, false, 0}, DrawingCase{"lines", 0, 9, false, 0},
                      DrawingCase{"flat", 6, 6, true, 0},
                      DrawingCase{"surfaces", 15, 4, false, 3},
                      DrawingCase{"empty", 0, 0, false, 0},
                      DrawingCase{"many", 2500, 700, false, 2}),
    [](const ::testing::TestParamInfo<DrawingCase>& info) { return std::string(info.param.name); });

// ---- releases not read -----------------------------------------------------------------------

struct ReleaseCase {
  const char* tag;
  const char* release;
};
class Releases : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(Releases, OtherReleasesAreRefusedNamingTheRelease) {
  ScratchFolder scratch;
  const std::string path = scratch.File("other.dwg");
  std::string bytes(GetParam().tag);
  bytes.resize(4096, '\0');
  WriteWholeFile(path, bytes);
  Read r(path);
  EXPECT_EQ(0, r.level);
  char release[16] = "x";
  EXPECT_EQ(1, DxfRefusedRelease(release, sizeof release));
  EXPECT_STREQ(GetParam().release, release);
  EXPECT_EQ(0, DxfHeldBlocks());
}

INSTANTIATE_TEST_SUITE_P(Table, Releases,
                         ::testing::Values(ReleaseCase{"AC1009", "R11/R12"},
                                           ReleaseCase{"AC1018", "R2004"},
                                           ReleaseCase{"AC1021", "R2007"},
                                           ReleaseCase{"AC1032", "R2018"}));

TEST(Releases, DamagedOrForeignFilesNameNoRelease) {
  ScratchFolder scratch;
  const std::string path = scratch.File("foreign.dwg");
  WriteWholeFile(path, "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
  Read r(path);
  EXPECT_EQ(0, r.level);
  char release[16];
  EXPECT_EQ(0, DxfRefusedRelease(release, sizeof release));
  EXPECT_STREQ("", release);
}

// ---- damaged drawings ------------------------------------------------------------------------

struct ReadCase {
  std::string path;
  int32_t level, lineCount, faceCount;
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
}

// Cuts, bit flips, extreme bytes and words (sizes, offsets and counts set huge), slices
// repeated, dropped and swapped: each copy is refused, or read into finite records.
TEST(DwgRobustness, DamagedDrawingsAreRefusedOrReadSanely) {
  ScratchFolder scratch;
  std::vector<std::string> seeds;
  DrawingCase cases[] = {{"a", 8, 5, false, 2}, {"b", 40, 0, true, 0}, {"c", 0, 30, false, 0}};
  for (const DrawingCase& c : cases) {
    std::string seed = scratch.File((std::string(c.name) + ".dwg").c_str());
    ASSERT_TRUE(WriteDrawing(seed, Items(c), 0));
    seeds.push_back(ReadWholeFile(seed));
  }
  const int count = CopiesPerReader();
  const int perSeed = count / (int)seeds.size() + 1;
  const std::string path = scratch.File("damaged.dwg");
  Figures f;
  f.reader = "DWG reader";
  Watch watch;
  CurrentReader = f.reader;
  double start = Now();
  for (size_t s = 0; s < seeds.size(); ++s) {
    std::vector<std::string> copies = DamagedCopies(seeds[s], perSeed, 71 + (unsigned)s, false);
    for (size_t i = 0; i < copies.size(); ++i) {
      CurrentCopy = (LONG)f.tried;
      WriteWholeFile(path, copies[i]);
      ReadCase c = {path, -1, 0, 0, nullptr, nullptr, nullptr, nullptr};
      ++f.tried;
      if (RunGuarded(ReadOne, &c) != 1) {
        ++f.crashed;
        f.Fail(f.tried, "crashed", cases[s].name);
        DxfReadIdeatorEnd();
        continue;
      }
      if (c.level == 0) {
        ++f.refused;
        if (c.faces || c.lines || c.faceCount || c.lineCount || DxfHeldBlocks() != 0) {
          ++f.refusedChanged;
          f.Fail(f.tried, "refused but returned something", cases[s].name);
        }
      } else {
        ++f.accepted;
        bool sane = c.level == 4;
        for (int k = 0; k < c.faceCount && sane; ++k)
          for (int j = 0; j < 9; ++j) sane = sane && isfinite((&c.faces[k].corner[0][0])[j]);
        if (!sane) {
          ++f.acceptedDamaging;
          f.Fail(f.tried, "accepted with unsound records", cases[s].name);
        }
      }
      DxfReadIdeatorEnd();
      if (DxfHeldBlocks() != 0) {
        ++f.acceptedDamaging;
        f.Fail(f.tried, "blocks held after the end call", cases[s].name);
      }
    }
  }
  f.seconds = Now() - start;
  f.Print();
  f.Expect();
  EXPECT_GE(f.tried, count);
}

}  // namespace

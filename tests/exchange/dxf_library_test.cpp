// The outside DXF library dxf.dll through its calls: the drawings that the independent writer
// (tests/exchange/data/make_dxf_drawings.py) made in every version and form are read into the
// faces, segments, colours and surfaces it put in, inserts placed through nested matrices;
// triangles, lines and surfaces written are read back the same; the end call releases every
// block; damaged files are read or refused; DWG is refused both ways.
#include "colour/colour.h"
#include "exchange/dxf/library/dxf_library.h"
#include "tests/exchange/drawing_read_back.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dxf_test::Read;

const std::string kDrawings = std::string(KX_ARTEFACT_DIR) + "/dxf_drawings/";
const std::string kWritten = std::string(KX_ARTEFACT_DIR) + "/dxf_written/";
const double kExact = 1e-9;

struct ExpectedFace {
  double p[3][3];
  std::string colour, key;
};
struct ExpectedSegment {
  double a[3], b[3];
  std::string colour, key;
};
struct ExpectedArc {
  double centre[3], radius, start, sweep;
  std::string colour, key;
};
struct ExpectedEllipse {
  double centre[3], major[3], ratio, start, end;
  std::string colour, key;
};
struct Expected {
  int level = 0;
  std::vector<ExpectedFace> faces;
  std::vector<ExpectedSegment> segments;
  std::vector<ExpectedArc> arcs;
  std::vector<ExpectedEllipse> ellipses;
  std::vector<std::string> surfaces;
};

Expected ReadExpected(const std::string& path) {
  Expected e;
  std::istringstream in(ReadWholeFile(path));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "level") {
      words >> e.level;
    } else if (kind == "surface") {
      std::string name;
      words >> name;
      e.surfaces.push_back(name);
    } else if (kind == "face") {
      ExpectedFace f;
      for (auto& c : f.p) words >> c[0] >> c[1] >> c[2];
      words >> f.colour >> f.key;
      e.faces.push_back(f);
    } else if (kind == "segment") {
      ExpectedSegment s;
      words >> s.a[0] >> s.a[1] >> s.a[2] >> s.b[0] >> s.b[1] >> s.b[2] >> s.colour >> s.key;
      e.segments.push_back(s);
    } else if (kind == "arc") {
      ExpectedArc a;
      words >> a.centre[0] >> a.centre[1] >> a.centre[2] >> a.radius >> a.start >> a.sweep >>
          a.colour >> a.key;
      e.arcs.push_back(a);
    } else if (kind == "ellipse") {
      ExpectedEllipse x;
      words >> x.centre[0] >> x.centre[1] >> x.centre[2] >> x.major[0] >> x.major[1] >>
          x.major[2] >> x.ratio >> x.start >> x.end >> x.colour >> x.key;
      e.ellipses.push_back(x);
    }
  }
  return e;
}

bool Near(const double* a, const double* b) {
  for (int i = 0; i < 3; ++i)
    if (!(fabs(a[i] - b[i]) <= kExact)) return false;
  return true;
}

// The colour code (flipped form) of a screen colour, by the program's own colour system.
int32_t CodeOf(int32_t rgb) {
  int parts[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
  ColorCode code = 0;
  RGBToColoroid(parts, nullptr, nullptr, nullptr, &code, nullptr);
  return FlipCodeLightness(code);
}

// The colour an expected record names ("n<number>" or "t<rrggbb>") against a colour entry.
void ExpectColour(const Read& r, int32_t material, const std::string& colour,
                  const std::string& what) {
  ASSERT_GE(material, 0) << what;
  ASSERT_LT(material, r.colourCount) << what;
  const DxfColourEntry& entry = r.colours[material];
  if (colour[0] == 't') {
    EXPECT_EQ(1, entry.isTrue) << what;
    EXPECT_EQ(strtol(colour.c_str() + 1, nullptr, 16), entry.rgb) << what;
  } else {
    EXPECT_EQ(0, entry.isTrue) << what;
    EXPECT_EQ(atoi(colour.c_str() + 1), entry.number) << what;
    EXPECT_EQ(material, entry.number) << what;
  }
  EXPECT_EQ(CodeOf(entry.rgb), entry.colourCode) << what;
}

class GeneratedDrawing : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedDrawing, ReadsWhatTheWriterPutIn) {
  const std::string name = GetParam();
  Expected e = ReadExpected(kDrawings + name + ".expected");
  ASSERT_GT(e.level, 0) << "no expectations for " << name;
  Read r(kDrawings + name + ".dxf");
  ASSERT_EQ(e.level, r.level) << name;

  // tables and their counts
  ASSERT_EQ((int32_t)e.surfaces.size(), r.surfaceCount);
  for (size_t i = 0; i < e.surfaces.size(); ++i) EXPECT_STREQ(e.surfaces[i].c_str(), r.surfaces[i].name);
  std::set<std::string> trueColours;
  for (auto& f : e.faces)
    if (f.colour[0] == 't') trueColours.insert(f.colour);
  EXPECT_EQ(kDxfStandardColours + (int32_t)trueColours.size(), r.colourCount);

  // every expected face once, corners in order
  ASSERT_EQ((int32_t)e.faces.size(), r.faceCount) << name;
  std::map<std::string, int32_t> entityOfKey;
  std::set<int32_t> entities;
  std::vector<bool> used((size_t)r.faceCount);
  for (auto& x : e.faces) {
    int found = -1;
    for (int i = 0; i < r.faceCount && found < 0; ++i)
      if (!used[i] && Near(x.p[0], r.faces[i].corner[0]) && Near(x.p[1], r.faces[i].corner[1]) &&
          Near(x.p[2], r.faces[i].corner[2]))
        found = i;
    ASSERT_GE(found, 0) << name << ": no face " << x.key << " at " << x.p[0][0] << " "
                        << x.p[0][1] << " " << x.p[0][2];
    used[found] = true;
    const DxfFaceRecord& f = r.faces[found];
    auto key = entityOfKey.emplace(x.key, f.entity);
    EXPECT_EQ(key.first->second, f.entity) << name << ": faces of " << x.key;
    if (key.second) {
      EXPECT_TRUE(entities.insert(f.entity).second) << name << ": " << x.key;
    }
    if (f.material >= kDxfSurfaceMaterial) {
      ASSERT_LT(f.material - kDxfSurfaceMaterial, r.surfaceCount);
      int n = atoi(x.colour.c_str() + 1);
      EXPECT_EQ(CodeOf(r.colours[n].rgb), f.colourCode) << name << ": " << x.key;
    } else {
      ExpectColour(r, f.material, x.colour, name + ": face " + x.key);
      EXPECT_EQ(r.colours[f.material].colourCode, f.colourCode);
    }
  }

  // straight segments once each; the segments of an arc lie on it and run from its start to
  // its end
  std::vector<bool> segmentUsed((size_t)r.lineCount);
  for (auto& x : e.segments) {
    int found = -1;
    for (int i = 0; i < r.lineCount && found < 0; ++i)
      if (!segmentUsed[i] && Near(x.a, r.lines[i].from) && Near(x.b, r.lines[i].to)) found = i;
    ASSERT_GE(found, 0) << name << ": no segment " << x.key;
    segmentUsed[found] = true;
    const DxfLineRecord& l = r.lines[found];
    auto key = entityOfKey.emplace(x.key, l.entity);
    EXPECT_EQ(key.first->second, l.entity) << name << ": segments of " << x.key;
    if (key.second) {
      EXPECT_TRUE(entities.insert(l.entity).second) << name << ": " << x.key;
    }
    ExpectColour(r, l.material, x.colour, name + ": segment " + x.key);
  }
  for (auto& arc : e.arcs) {
    // the segments of the first entity not met yet that starts on the arc's circle
    std::vector<int> mine;
    for (int i = 0; i < r.lineCount; ++i) {
      const DxfLineRecord& l = r.lines[i];
      if (segmentUsed[i] || entities.count(l.entity)) continue;
      bool onCircle = fabs(hypot(l.from[0] - arc.centre[0], l.from[1] - arc.centre[1]) -
                           arc.radius) <= kExact;
      if (mine.empty() ? onCircle : l.entity == r.lines[mine[0]].entity) mine.push_back(i);
    }
    ASSERT_FALSE(mine.empty()) << name << ": no segments of " << arc.key;
    entities.insert(r.lines[mine[0]].entity);
    double a0 = arc.start * M_PI / 180, a1 = (arc.start + arc.sweep) * M_PI / 180;
    double first[3] = {arc.centre[0] + arc.radius * cos(a0), arc.centre[1] + arc.radius * sin(a0),
                       arc.centre[2]};
    double last[3] = {arc.centre[0] + arc.radius * cos(a1), arc.centre[1] + arc.radius * sin(a1),
                      arc.centre[2]};
    EXPECT_TRUE(Near(first, r.lines[mine.front()].from)) << name << ": start of " << arc.key;
    EXPECT_TRUE(Near(last, r.lines[mine.back()].to)) << name << ": end of " << arc.key;
    for (size_t k = 0; k < mine.size(); ++k) {
      const DxfLineRecord& l = r.lines[mine[k]];
      segmentUsed[mine[k]] = true;
      for (const double* p : {l.from, l.to}) {
        EXPECT_NEAR(arc.radius, hypot(p[0] - arc.centre[0], p[1] - arc.centre[1]), kExact);
        EXPECT_NEAR(arc.centre[2], p[2], kExact);
      }
      if (k) {
        EXPECT_TRUE(Near(r.lines[mine[k - 1]].to, l.from)) << name << ": " << arc.key;
      }
      ExpectColour(r, l.material, arc.colour, name + ": arc " + arc.key);
    }
  }
  // the segments of an ellipse (in a plane z = const) lie on it, from its start to its end
  for (auto& x : e.ellipses) {
    double a = hypot(x.major[0], x.major[1]), b = a * x.ratio;
    double u[2] = {x.major[0] / a, x.major[1] / a}, v[2] = {-u[1], u[0]};
    auto on = [&](const double* p) {
      double du = (p[0] - x.centre[0]) * u[0] + (p[1] - x.centre[1]) * u[1];
      double dv = (p[0] - x.centre[0]) * v[0] + (p[1] - x.centre[1]) * v[1];
      return fabs(du * du / (a * a) + dv * dv / (b * b) - 1) <= kExact &&
             fabs(p[2] - x.centre[2]) <= kExact;
    };
    std::vector<int> mine;
    for (int i = 0; i < r.lineCount; ++i) {
      const DxfLineRecord& l = r.lines[i];
      if (segmentUsed[i] || entities.count(l.entity)) continue;
      if (mine.empty() ? on(l.from) : l.entity == r.lines[mine[0]].entity) mine.push_back(i);
    }
    ASSERT_FALSE(mine.empty()) << name << ": no segments of " << x.key;
    entities.insert(r.lines[mine[0]].entity);
    auto at = [&](double t, double* p) {
      p[0] = x.centre[0] + x.major[0] * cos(t) + v[0] * b * sin(t);
      p[1] = x.centre[1] + x.major[1] * cos(t) + v[1] * b * sin(t);
      p[2] = x.centre[2];
    };
    double first[3], last[3];
    at(x.start, first);
    at(x.end, last);
    EXPECT_TRUE(Near(first, r.lines[mine.front()].from)) << name << ": start of " << x.key;
    EXPECT_TRUE(Near(last, r.lines[mine.back()].to)) << name << ": end of " << x.key;
    for (size_t k = 0; k < mine.size(); ++k) {
      const DxfLineRecord& l = r.lines[mine[k]];
      segmentUsed[mine[k]] = true;
      EXPECT_TRUE(on(l.from) && on(l.to)) << name << ": " << x.key << " segment " << k;
      if (k) {
        EXPECT_TRUE(Near(r.lines[mine[k - 1]].to, l.from)) << name << ": " << x.key;
      }
      ExpectColour(r, l.material, x.colour, name + ": ellipse " + x.key);
    }
  }
  for (int i = 0; i < r.lineCount; ++i) EXPECT_TRUE(segmentUsed[i]) << name << ": extra segment " << i;

  // the header block holds the extents of everything read
  for (int i = 0; i < r.faceCount; ++i)
    for (auto& c : r.faces[i].corner)
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(r.header.low[k], c[k]);
        EXPECT_GE(r.header.high[k], c[k]);
      }
}

INSTANTIATE_TEST_SUITE_P(Versions, GeneratedDrawing,
                         ::testing::Values("r12_ascii", "r12_binary", "r2000_ascii",
                                           "r2000_binary", "r2010_ascii", "r2010_binary",
                                           "r2018_ascii", "r2018_binary"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// ---- writing --------------------------------------------------------------------------------

struct WrittenCase {
  const char* name;
  int32_t options;
  bool trueColours;
};

class Writing : public ::testing::TestWithParam<WrittenCase> {};

// Triangles on two surfaces and on none, and lines, written through the calls; the file is read
// back by this library here and by the independent reader (check_dxf_readback.py) after the
// test, from the expectations written beside it.
TEST_P(Writing, TrianglesLinesAndSurfacesComeBack) {
  const WrittenCase c = GetParam();
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  CreateDirectoryA(kWritten.c_str(), nullptr);
  const std::string path = kWritten + c.name + ".dxf";
  const int32_t rgbs[] = {0xC86432, 0x2040A0, 0x10E010};
  struct Tri {
    double p[3][3];
    int32_t code;
    int surface;  // -1 none
  };
  std::vector<Tri> tris;
  for (int i = 0; i < 9; ++i) {
    Tri t = {{{i * 1.5, 0.25, 0}, {i * 1.5 + 1, 0, 0.5 * i}, {i * 1.5, 1.125, -2}},
             CodeOf(rgbs[i % 3]), i < 3 ? -1 : i < 6 ? 0 : 1};
    tris.push_back(t);
  }
  const char* surfaceNames[2] = {"Brick red", "Concrete/Grey"};
  const double base[3] = {100, 200, 3};

  DxfIdeatorParams(nullptr, c.options);
  ASSERT_NE(0, DxfWriteInit(path.c_str(), 1));
  ASSERT_NE(0, DxfStartBlocks());
  ASSERT_NE(0, DxfWriteBlock(base, 0));
  int surface = -1;
  for (const Tri& t : tris) {
    if (t.surface != surface && t.surface >= 0) {
      DxfSurfaceRecord s = {};
      memcpy(s.name, surfaceNames[t.surface],
             std::min(sizeof s.name, strlen(surfaceNames[t.surface])));
      s.one = 1;
      ASSERT_NE(0, DxfWriteSurfref1(s.name));
      ASSERT_NE(0, DxfWriteSurfref2(&s));
      surface = t.surface;
    }
    DxfTriangleRecord r = {};
    memcpy(r.corner, t.p, sizeof r.corner);
    r.colour = r.colour2 = (int16_t)t.code;
    r.edgeCode = 3;
    ASSERT_NE(0, DxfWriteTriangle(&r));
  }
  DxfLine3DRecord line = {{1, 2, 3}, {4, 5, 6.5}, (int16_t)CodeOf(rgbs[1]), {0, 0}};
  ASSERT_NE(0, DxfWriteLine3D(&line));
  ASSERT_NE(0, DxfEndBlocks());
  ASSERT_NE(0, DxfWriteEnd());
  EXPECT_EQ(0, DxfWriteTriangle(nullptr));  // nothing open any more

  // what the independent reader must find
  std::string expected;
  char text[512];
  for (const Tri& t : tris) {
    int32_t rgb = 0;
    double lin[3];
    ColoroidToRGB(FlipCodeLightness(t.code), lin);
    int parts[3];
    LinearToRGBArray(lin, parts);
    rgb = parts[0] << 16 | parts[1] << 8 | parts[2];
    snprintf(text, sizeof text, "face %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g %06x %s\n",
             t.p[0][0], t.p[0][1], t.p[0][2], t.p[1][0], t.p[1][1], t.p[1][2], t.p[2][0],
             t.p[2][1], t.p[2][2], c.trueColours ? rgb : -1 & 0xFFFFFF,
             t.surface < 0 ? "0" : t.surface == 0 ? "SURFACE-Brick red" : "SURFACE-Concrete_Grey");
    expected += text;
  }
  WriteWholeFile(kWritten + c.name + ".expected", expected);

  // read back by this library
  Read r(path);
  ASSERT_EQ(c.trueColours ? 4 : 2, r.level);
  ASSERT_EQ((int32_t)tris.size(), r.faceCount);
  ASSERT_EQ(1, r.lineCount);
  ASSERT_EQ(2, r.surfaceCount);
  EXPECT_STREQ("Brick red", r.surfaces[0].name);
  EXPECT_STREQ("Concrete_Grey", r.surfaces[1].name);  // a name may not hold '/'
  for (size_t i = 0; i < tris.size(); ++i) {
    const DxfFaceRecord& f = r.faces[i];
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(Near(tris[i].p[k], f.corner[k])) << i;
    if (tris[i].surface >= 0) {
      EXPECT_EQ(kDxfSurfaceMaterial + tris[i].surface, f.material) << i;
    } else {
      ASSERT_LT(f.material, r.colourCount);
      EXPECT_EQ(c.trueColours ? 1 : 0, r.colours[f.material].isTrue);
    }
    if (c.trueColours) {
      EXPECT_EQ(tris[i].code, f.colourCode) << i;
    }
  }
  EXPECT_TRUE(Near(line.from, r.lines[0].from));
  EXPECT_TRUE(Near(line.to, r.lines[0].to));
  if (c.trueColours) {
    EXPECT_EQ(line.colour, r.colours[r.lines[0].material].colourCode);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, Writing,
                         ::testing::Values(WrittenCase{"written_r2000", 0, true},
                                           WrittenCase{"written_r12", kDxfWriteR12, false}),
                         [](const ::testing::TestParamInfo<WrittenCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(Writing, CallsOutOfOrderAreRefused) {
  ScratchFolder scratch;
  const double base[3] = {0, 0, 0};
  DxfTriangleRecord t = {};
  EXPECT_EQ(0, DxfStartBlocks());
  EXPECT_EQ(0, DxfWriteTriangle(&t));
  EXPECT_EQ(0, DxfWriteEnd());
  EXPECT_EQ(0, DxfWriteInit(scratch.File("no such folder\\drawing.dxf").c_str(), 1));
  ASSERT_NE(0, DxfWriteInit(scratch.File("drawing.dxf").c_str(), 1));
  EXPECT_EQ(0, DxfWriteTriangle(&t));  // before the block
  EXPECT_EQ(0, DxfWriteSurfref2(nullptr));
  ASSERT_NE(0, DxfStartBlocks());
  ASSERT_NE(0, DxfWriteBlock(base, 0));
  DxfSurfaceRecord s = {};
  EXPECT_EQ(0, DxfWriteSurfref2(&s));  // without its name first
  t.corner[1][0] = NAN;
  EXPECT_EQ(0, DxfWriteTriangle(&t));
  ASSERT_NE(0, DxfEndBlocks());
  ASSERT_NE(0, DxfWriteEnd());
  Read r(scratch.File("drawing.dxf"));
  EXPECT_EQ(4, r.level);
  EXPECT_EQ(0, r.faceCount);
}

// ---- ownership, DWG and damaged files -----------------------------------------------------------

TEST(Reading, EndReleasesEveryBlock) {
  EXPECT_EQ(0, DxfHeldBlocks());
  {
    Read first(kDrawings + "r2000_ascii.dxf");
    ASSERT_EQ(4, first.level);
    EXPECT_EQ(4, DxfHeldBlocks());  // faces, lines, surface names, colours
    Read second(kDrawings + "r12_binary.dxf");  // a new read releases the old arrays
    ASSERT_EQ(2, second.level);
    EXPECT_EQ(4, DxfHeldBlocks());
  }
  EXPECT_EQ(0, DxfHeldBlocks());
  int32_t surfaces = -1, colours = -1;
  DxfReadTableCounts(&surfaces, &colours);
  EXPECT_EQ(0, surfaces);
  EXPECT_EQ(0, colours);
}

TEST(Reading, DwgMissingAndEmptyFilesAreRefused) {
  ScratchFolder scratch;
  WriteWholeFile(scratch.File("copy.dwg"), ReadWholeFile(kDrawings + "r2000_ascii.dxf"));
  WriteWholeFile(scratch.File("empty.dxf"), "");
  WriteWholeFile(scratch.File("words.dxf"), "no drawing here\n");
  for (const char* name : {"copy.dwg", "missing.dxf", "empty.dxf", "words.dxf"}) {
    Read r(scratch.File(name));
    EXPECT_EQ(0, r.level) << name;
    EXPECT_EQ(0, r.faceCount) << name;
    EXPECT_EQ(nullptr, r.faces) << name;
    EXPECT_EQ(0, DxfHeldBlocks()) << name;
  }
}

// Damages that each reader of counts and codes must survive, on every drawing: cuts in every
// part, huge and negative counts and codes, a block that inserts itself.
struct Damage {
  const char* what;
  const char* from;
  const char* to;
};

TEST(Reading, DamagedDrawingsAreReadOrRefused) {
  ScratchFolder scratch;
  const std::string good = ReadWholeFile(kDrawings + "r2000_ascii.dxf");
  const std::string goodR12 = ReadWholeFile(kDrawings + "r12_ascii.dxf");
  ASSERT_FALSE(good.empty());
  const Damage damages[] = {
      {"huge vertex count", "\n 90\n4\n", "\n 90\n2000000000\n"},
      {"negative vertex count", "\n 90\n4\n", "\n 90\n-7\n"},
      {"vertex count of gigabytes", "\n 90\n4\n", "\n 90\n100000000\n"},
      {"huge mesh size", "\n 71\n3\n", "\n 71\n1000000000\n"},
      {"huge array", "\n 70\n2\n", "\n 70\n2147483647\n"},
      {"huge group code", "\n  8\n", "\n99999999999\n"},
      {"negative group code", "\n 10\n", "\n-10\n"},
      {"face index out of range", "\n 71\n1\n", "\n 71\n-32000\n"},
      {"self insert", "\n  2\nLEAF\n 10\n5", "\n  2\nBRANCH\n 10\n5"},
      {"not a number", "\n 40\n2.0\n", "\n 40\nnan\n"},
  };
  for (const Damage& d : damages) {
    for (const std::string* source : {&good, &goodR12}) {
      std::string s = *source;
      size_t at = s.find(d.from);
      if (at == std::string::npos) continue;
      s.replace(at, strlen(d.from), d.to);
      WriteWholeFile(scratch.File("damaged.dxf"), s);
      Read r(scratch.File("damaged.dxf"));
      EXPECT_GE(r.level, 0) << d.what;
      if (r.level == 0) {
        EXPECT_EQ(0, r.faceCount + r.lineCount) << d.what;
      }
    }
  }
  int32_t whole = Read(kDrawings + "r2000_ascii.dxf").faceCount;
  for (size_t cut = 0; cut < good.size(); cut += good.size() / 97 + 1) {
    WriteWholeFile(scratch.File("cut.dxf"), good.substr(0, cut));
    Read r(scratch.File("cut.dxf"));
    EXPECT_LE(r.faceCount, whole) << cut;  // a cut never adds a face
  }
  EXPECT_EQ(0, DxfHeldBlocks() % 4);
}

}  // namespace

// The kxd exchange writer on small models built in the test: exact bytes of the smallest files,
// and bigger files read back with the reader below (the program itself has none; the format is
// read by the sibling product): variants, surface numbering and runs, floors by level, the
// slab outline put first, the wall side rule, object records, the terrain block, the listing
// beside the file and the failures that write nothing.
#include "exchange/exchange.h"

#include "colour/colour.h"
#include "core/options.h"
#include "interaction/drawing_service.h"
#include "modelfile/modelfile.h"
#include "tests/model/model_test_env.h"
#include "tests/terrain/small_terrain.h"

#include <math.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  for (int n : {9004, 9005, 9009, 9016, 9017, 9312})
    s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

// ---- expected bytes -------------------------------------------------------------------------

struct Bytes {
  std::string s;
  Bytes& b(int v) {
    s += (char)(uint8_t)v;
    return *this;
  }
  template <typename T>
  Bytes& raw(T v) {
    s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return *this;
  }
  Bytes& i16(int v) { return raw((int16_t)v); }
  Bytes& i32(int v) { return raw((int32_t)v); }
  Bytes& f32(float v) { return raw(v); }
  Bytes& f64(double v) { return raw(v); }
  Bytes& text(const std::string& t) {
    s += t;
    s += '\0';
    return *this;
  }
};

// ---- reading a file back --------------------------------------------------------------------

struct PolyRec {
  int n = 0, line = 0, attr = 0, holes = 0, flags = 0;
  char side = 0;
  std::vector<int32_t> points;
  std::vector<uint8_t> vertexFlags;
  std::vector<std::vector<int32_t>> holePoints;
};
struct GroupRec {
  int count = 0, surface = 0, code = 0, basis = 0;
  float axes[12] = {};
};
struct ElemRec {
  char tag = 0;
  int level = 0, count = 0, shape = -1;
  double value = 0;
  std::string name;
  bool hasMatrix = false;
  double matrix[16] = {};
  std::vector<GroupRec> groups;
  std::vector<PolyRec> polys;
};
struct Triangle {
  int32_t a, b, c;
  int edges;
};
struct KxdFile {
  std::string product, name;
  bool model = false, terrain = false;
  std::vector<Vec3> points;
  std::vector<std::string> surfaces;
  std::vector<ElemRec> elems;
  bool check = false;
  float checkValue = 0;
  std::vector<Vec3> terrainPoints;
  std::vector<std::string> terrainSurfaces;
  std::vector<GroupRec> terrainGroups;
  std::vector<Triangle> triangles;
  bool terrainCheck = false;
  bool complete = false;  // read to the end mark with no byte left over
};

struct Reader {
  const std::string& s;
  size_t at = 0;
  bool bad = false;
  template <typename T>
  T get() {
    T v{};
    if (at + sizeof v > s.size()) {
      bad = true;
      return v;
    }
    memcpy(&v, s.data() + at, sizeof v);
    at += sizeof v;
    return v;
  }
  int u8() { return get<uint8_t>(); }
  int peek() { return at < s.size() ? (uint8_t)s[at] : -1; }
  std::string text() {
    std::string t;
    while (at < s.size() && s[at]) t += s[at++];
    ++at;
    return t;
  }
  Vec3 point() {
    Vec3 p;
    p.x = get<double>();
    p.y = get<double>();
    p.z = get<double>();
    return p;
  }
  GroupRec group() {
    GroupRec g;
    g.count = get<int16_t>();
    g.surface = get<int16_t>();
    g.code = get<int16_t>();
    g.basis = u8();
    if (g.basis)
      for (float& f : g.axes) f = get<float>();
    return g;
  }
  PolyRec poly() {
    PolyRec p;
    p.n = get<uint16_t>();
    p.line = get<uint16_t>();
    p.attr = u8();
    p.holes = get<uint16_t>();
    p.side = (char)u8();
    p.flags = u8();
    for (int k = 0; k < p.n && !bad; ++k) {
      p.points.push_back(get<int32_t>());
      p.vertexFlags.push_back((uint8_t)u8());
    }
    for (int h = 0; h < p.holes && !bad; ++h) {
      std::vector<int32_t> hole(get<uint16_t>());
      for (int32_t& v : hole) v = get<int32_t>();
      p.holePoints.push_back(hole);
    }
    return p;
  }
  void polys(ElemRec* e) {
    int read = 0;
    while (read < e->count && !bad) {
      GroupRec g = group();
      e->groups.push_back(g);
      if (g.count <= 0) {
        bad = true;
        return;
      }
      for (int k = 0; k < g.count && !bad; ++k, ++read) e->polys.push_back(poly());
    }
  }
};

// shape: object records carry a shape number; shortFloors: levels are 16 bits.
KxdFile ReadKxd(const std::string& bytes, bool shape = false, bool shortFloors = true) {
  KxdFile f;
  Reader r{bytes};
  f.product = bytes.substr(0, 26);
  r.at = 26;
  if (r.u8() != 0) return f;
  f.name = r.text();
  if (r.peek() == 'B') {
    f.model = true;
    r.u8();
    int32_t points = r.get<int32_t>();
    int surfaces = r.get<int16_t>();
    for (int i = 0; i < points && !r.bad; ++i) f.points.push_back(r.point());
    for (int i = 0; i < surfaces && !r.bad; ++i) f.surfaces.push_back(r.text());
    while (!r.bad) {
      int tag = r.u8();
      if (tag == '$' || tag == 'X') {
        if (tag == 'X') {
          f.check = true;
          f.checkValue = r.get<float>();
          if (r.u8() != '$') r.bad = true;
        }
        break;
      }
      ElemRec e;
      e.tag = (char)tag;
      if (tag == 'F') {
        e.level = shortFloors ? r.get<int16_t>() : (int)r.get<int8_t>();
        e.value = r.get<double>();
      } else if (tag == 'S' || tag == 'W' || tag == 'R') {
        e.count = r.get<uint16_t>();
        e.value = r.get<double>();
        r.polys(&e);
      } else if (tag == 'O') {
        e.name = r.text();
        if (r.u8() != 0) r.bad = true;
        e.count = r.get<uint16_t>();
        if (shape) e.shape = r.get<int16_t>();
        if (!e.name.empty()) {
          e.hasMatrix = true;
          for (double& m : e.matrix) m = r.get<double>();
        }
        r.polys(&e);
      } else {
        r.bad = true;
      }
      f.elems.push_back(e);
    }
  }
  if (!r.bad && r.peek() == 'T') {
    f.terrain = true;
    r.u8();
    int32_t points = r.get<int32_t>();
    int surfaces = r.get<int16_t>();
    int32_t triangles = r.get<int32_t>();
    for (int i = 0; i < points && !r.bad; ++i) f.terrainPoints.push_back(r.point());
    for (int i = 0; i < surfaces && !r.bad; ++i) f.terrainSurfaces.push_back(r.text());
    while ((int32_t)f.triangles.size() < triangles && !r.bad) {
      GroupRec g = r.group();
      f.terrainGroups.push_back(g);
      if (g.count <= 0) r.bad = true;
      for (int k = 0; k < g.count && !r.bad; ++k) {
        Triangle t;
        t.a = r.get<int32_t>();
        t.b = r.get<int32_t>();
        t.c = r.get<int32_t>();
        t.edges = r.u8();
        f.triangles.push_back(t);
      }
    }
    int tag = r.u8();
    if (tag == 'Z') {
      f.terrainCheck = true;
      r.get<float>();
      tag = r.u8();
    }
    if (tag != '$') r.bad = true;
  }
  f.complete = !r.bad && r.u8() == '#' && r.at == bytes.size();
  return f;
}

// ---- the fixture ----------------------------------------------------------------------------

const char kName[] = "C:\\models\\house.kxd";

class KxdWriter : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    for (int i = 0; i < 10; ++i) {
      memset(&shades[i], 0, sizeof shades[i]);
      shades[i].flags = kColorUsed;
      shades[i].code = (int16_t)(400 + 20 * i + 3);  // hue 1, lightness i, saturation 3
    }
    ShadeTable = shades;
    ShadeEntries = 10;
    ConversionSTK.Set("New");
    StkTraceOn = 0;
    FloorNumbering = 1;
    ModelOptions |= kOptFloorLength2;
    outline.eq = PlaneEq{0, 0, 1, 0};
  }
  void TearDown() override {
    ShadeTable = nullptr;
    ShadeEntries = 0;
    ConversionSTK.Set("New");
    StkTraceOn = 0;
    ModelTest::TearDown();
  }
  // The file written for the parts, with the single-building question answered by answers.
  std::string Write(int parts = 3, std::vector<int> answers = {}) {
    BoxRecorder recorder(answers);
    int32_t file = MemoryModelFile(1);
    written = SaveKxd(file, parts, kName);
    boxes = recorder.boxes;
    const char* bytes = nullptr;
    uint32_t size = MemoryModelFileBytes(&bytes);
    return std::string(bytes, size);
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (const RecordedBox& b : boxes) out.push_back(b.beep ? "beep" : b.caption + "|" + b.text);
    return out;
  }
  // A closed polygon of the shade through the points, not linked anywhere.
  static POLY* Polygon(std::initializer_list<Vec3> points, int shade = 0) {
    POLY* p = MakePoly(points);
    p->attr |= kPolyClosed;
    p->shade = (int16_t)shade;
    return p;
  }
  static POLY* Square(double z, int shade = 0) {
    return Polygon({{0, 0, z}, {4, 0, z}, {4, 4, z}, {0, 4, z}}, shade);
  }
  // Links the children under the father in the given order.
  static void Children(Node* father, std::initializer_list<Node*> children) {
    std::vector<Node*> list(children);
    for (auto it = list.rbegin(); it != list.rend(); ++it) LinkChild(father, *it);
  }
  static SLAB* Slab(std::initializer_list<POLY*> polys, double thickness = 0.25) {
    SLAB* s = NewSlab();
    s->thickness = thickness;
    Node* chain = nullptr;
    for (auto it = std::rbegin(polys); it != std::rend(polys); ++it) {
      (*it)->link = chain;
      chain = *it;
    }
    AdoptPolys(s, static_cast<POLY*>(chain));
    return s;
  }
  template <typename T>
  static T* Element(T* e, std::initializer_list<POLY*> polys) {
    Node* chain = nullptr;
    for (auto it = std::rbegin(polys); it != std::rend(polys); ++it) {
      (*it)->link = chain;
      chain = *it;
    }
    AdoptPolys(e, static_cast<POLY*>(chain));
    return e;
  }
  static FLOOR* Floor(int level, double base, std::initializer_list<Node*> children) {
    FLOOR* f = NewFloor();
    f->number = (int16_t)level;
    f->baseLevel = base;
    Children(f, children);
    return f;
  }
  static std::string Header(const char* product) {
    return Bytes().s + product + "#01KXD" + std::string(1, '\0') + kName + std::string(1, '\0');
  }

  SHADE_ENTRY shades[10];
  PLANE outline{};
  int written = -1;
  std::vector<RecordedBox> boxes;
};

// ---- the smallest files ---------------------------------------------------------------------

TEST_F(KxdWriter, AModelWithoutPolygonsIsTheHeaderTheNameAndTheEndMark) {
  struct Case {
    const char* option;
    const char* product;
  } cases[] = {{"New", "Kormanexus v1.5     "},          {"new", "Kormanexus v1.5     "},
               {"", "Kormanexus v1.5     "},             {"Shape", "Kormanexus v1.5     "},
               {"old", "Tervolo Version 1.0 "},          {"OLD", "Tervolo Version 1.0 "},
               {"NewWithShape", "Kormanexus V1.5     "}, {"newwithholedshape", "Kormanexus V1.5     "}};
  for (const Case& c : cases) {
    ConversionSTK.Set(c.option);
    std::string bytes = Write();
    EXPECT_EQ(1, written) << c.option;
    EXPECT_EQ(Header(c.product) + "#", bytes) << c.option;
    EXPECT_EQ(26u + 1 + strlen(kName) + 1 + 1, bytes.size());
  }
}

TEST_F(KxdWriter, ASlabIsWrittenByteForByte) {
  POLY* square = Square(0, 2);
  SLAB* slab = Slab({square}, 0.3);
  slab->attr = 5;
  LinkChild(&ModelHead, slab);
  for (bool old : {false, true}) {
    ConversionSTK.Set(old ? "Old" : "New");
    Bytes expected;
    expected.s = Header(old ? "Tervolo Version 1.0 " : "Kormanexus v1.5     ");
    expected.b('B').i32(4).i16(1);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{4, 0, 0}, Vec3{4, 4, 0}, Vec3{0, 4, 0}})
      expected.f64(p.x).f64(p.y).f64(p.z);
    expected.text("DEF_SURFACE");
    expected.b('S').i16(1).f64(0.3);
    // group: one polygon, surface 0, shade 2's code with its lightness reversed, no basis
    expected.i16(1).i16(0).i16(FlipCodeLightness(400 + 40 + 3)).b(0);
    // polygon: 4 vertices, line colour 380 (no wire table), layer 5, no holes, 'U', closed
    expected.i16(4).i16(380).b(5).i16(0).b('U').b(0x80);
    for (int k = 0; k < 4; ++k) expected.i32(k).b(0);
    if (!old) expected.b('X').f32(4.0f + 1.0f / 65536.0f);
    expected.b('$').b('#');
    std::string bytes = Write();
    EXPECT_EQ(1, written);
    EXPECT_EQ(expected.s, bytes) << (old ? "old" : "new");
  }
  EXPECT_EQ(380, FlipCodeLightness(0));
  EXPECT_EQ(400 + 17 * 20 + 3, FlipCodeLightness(400 + 40 + 3));
}

// ---- surfaces and runs ----------------------------------------------------------------------

// Roofs keep the order of their polygons (a slab puts its level outline first).
TEST_F(KxdWriter, SurfacesAreNumberedInTheOrderOfTheirFirstUse) {
  ROOF* roof = Element(NewRoof(), {Square(0, 7), Square(0, 3), Square(0, 7)});
  LinkChild(&ModelHead, roof);
  KxdFile f = ReadKxd(Write());
  ASSERT_TRUE(f.complete);
  ASSERT_EQ(2u, f.surfaces.size());
  ASSERT_EQ(1u, f.elems.size());
  const ElemRec& e = f.elems[0];
  ASSERT_EQ(3u, e.groups.size());
  EXPECT_EQ(0, e.groups[0].surface);
  EXPECT_EQ(1, e.groups[1].surface);
  EXPECT_EQ(0, e.groups[2].surface);
  EXPECT_EQ(FlipCodeLightness(400 + 140 + 3), e.groups[0].code);
  EXPECT_EQ(FlipCodeLightness(400 + 60 + 3), e.groups[1].code);
  // the three squares share their points: 12 cells, 12 points (each polygon has its own)
  EXPECT_EQ(12u, f.points.size());
  EXPECT_EQ(std::vector<int32_t>({4, 5, 6, 7}), e.polys[1].points);
}

TEST_F(KxdWriter, RunsFollowTheSurfaceAndTheTextureBasis) {
  TexMapping turned = {{0, 0, 2, 2, 30}};
  TexMapping shifted = turned;
  shifted.part[0] = 2e-5;  // the origin moves by 2e-5 along the unit u
  TexMapping close = turned;
  close.part[0] = 5e-6;
  struct Case {
    const char* label;
    const char* option;
    std::vector<const TexMapping*> mappings;
    std::vector<int> counts;
    std::vector<int> basis;
  } cases[] = {
      {"no mappings", "New", {nullptr, nullptr, nullptr}, {3}, {0}},
      {"middle mapped", "New", {nullptr, &turned, nullptr}, {1, 1, 1}, {0, 1, 0}},
      {"all mapped alike", "New", {&turned, &turned, &turned}, {3}, {1}},
      {"old variant", "Old", {&turned, &turned, &turned}, {3}, {0}},
      {"origins 2e-5 apart", "New", {&turned, &shifted}, {1, 1}, {1, 1}},
      {"origins 5e-6 apart", "New", {&turned, &close}, {2}, {1}},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    std::vector<POLY*> polys;
    for (size_t i = 0; i < c.mappings.size(); ++i) {
      POLY* p = Square(0, 1);
      if (c.mappings[i]) SetPolyTexMapping(p, c.mappings[i], 0, 0);
      polys.push_back(p);
    }
    ROOF* roof = NewRoof();
    for (size_t i = 0; i + 1 < polys.size(); ++i) polys[i]->link = polys[i + 1];
    AdoptPolys(roof, polys[0]);
    LinkChild(&ModelHead, roof);
    ConversionSTK.Set(c.option);
    KxdFile f = ReadKxd(Write());
    ASSERT_TRUE(f.complete) << c.label;
    std::vector<int> counts, basis;
    for (const GroupRec& g : f.elems.at(0).groups) {
      counts.push_back(g.count);
      basis.push_back(g.basis);
    }
    EXPECT_EQ(c.counts, counts) << c.label;
    EXPECT_EQ(c.basis, basis) << c.label;
  }
}

TEST_F(KxdWriter, ABasisHoldsTheMappedAxesNormalAndOrigin) {
  POLY* p = Square(0, 1);
  TexMapping m = {{1, 0, 2, -1, 90}};  // offset 1 along u, u halved, v reversed, turned 90
  SetPolyTexMapping(p, &m, 0, 0);
  LinkChild(&ModelHead, Slab({p}));
  KxdFile f = ReadKxd(Write());
  ASSERT_TRUE(f.complete);
  const GroupRec& g = f.elems.at(0).groups.at(0);
  ASSERT_EQ(1, g.basis);
  // the default axes of a horizontal polygon: origin its first vertex, u (1, 0, 0), v (0, 1, 0)
  const float expected[12] = {0, 0.5f, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0};
  for (int k = 0; k < 12; ++k) EXPECT_NEAR(expected[k], g.axes[k], 1e-6) << k;
}

// ---- floors ---------------------------------------------------------------------------------

TEST_F(KxdWriter, FloorsAreWrittenByLevelAfterTheFloorCheck) {
  struct Case {
    int numbering;
    std::vector<int> levels;  // in sibling order
    std::vector<int> written;
    bool warned;
  } cases[] = {
      {1, {2, 0, 1}, {0, 1, 2}, false},  {1, {0, 2}, {0, 2}, true},
      {1, {1, -1}, {-1, 1}, false},      {0, {1, 0, -1}, {-1, 0, 1}, false},
      {0, {-1, 1}, {-1, 1}, true},       {1, {1, 1}, {1, 1}, true},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    ModelOptions |= kOptFloorLength2;
    FloorNumbering = c.numbering;
    BUILD* building = NewBuild();
    std::vector<Node*> floors;
    for (int level : c.levels)
      floors.push_back(Floor(level, level * 3.0, {Slab({Square(level * 3.0)})}));
    for (auto it = floors.rbegin(); it != floors.rend(); ++it) LinkChild(building, *it);
    LinkChild(&ModelHead, building);
    KxdFile f = ReadKxd(Write());
    ASSERT_TRUE(f.complete);
    std::vector<int> levels;
    for (const ElemRec& e : f.elems)
      if (e.tag == 'F') {
        levels.push_back(e.level);
        EXPECT_EQ(e.level * 3.0, e.value);
      }
    EXPECT_EQ(c.written, levels);
    std::vector<std::string> warning = {"ConvertToSTK|There is mistake at floor checking   Continue?"};
    EXPECT_EQ(c.warned ? warning : std::vector<std::string>(), Shown());
  }
}

TEST_F(KxdWriter, OneByteFloorLevelsAreClamped) {
  ModelOptions &= (uint8_t)~kOptFloorLength2;
  FloorNumbering = 0;
  BUILD* building = NewBuild();
  const int levels[] = {-2, -1, 0, 1, 2, 3};
  for (int i = 5; i >= 0; --i) LinkChild(building, Floor(levels[i], 0, {Slab({Square(i)})}));
  LinkChild(&ModelHead, building);
  std::string bytes = Write();
  KxdFile f = ReadKxd(bytes, false, false);
  ASSERT_TRUE(f.complete);
  std::vector<int> written;
  for (const ElemRec& e : f.elems)
    if (e.tag == 'F') written.push_back(e.level);
  EXPECT_EQ(std::vector<int>({-2, -1, 0, 1, 2, 3}), written);
  EXPECT_NE(std::string::npos, bytes.find(std::string("F\xFE", 2)));
  EXPECT_NE(std::string::npos, bytes.find(std::string("F\x03", 2)));
}

// ---- slabs, walls, roofs --------------------------------------------------------------------

TEST_F(KxdWriter, TheLevelOutlineOfASlabBecomesItsFirstPolygon) {
  POLY* upright = Polygon({{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}});
  POLY* sloped = Polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}});
  POLY* level = Square(2);
  SLAB* slab = Slab({upright, sloped, level});
  LinkChild(&ModelHead, slab);
  KxdFile f = ReadKxd(Write());
  ASSERT_TRUE(f.complete);
  EXPECT_EQ(level, slab->chain);
  EXPECT_EQ(upright, NextSiblingPoly(level));
  EXPECT_EQ(sloped, NextSiblingPoly(upright));
  EXPECT_TRUE(IsLastSibling(sloped));
  EXPECT_EQ(slab, sloped->link);
  const ElemRec& e = f.elems.at(0);
  ASSERT_EQ(3u, e.polys.size());
  EXPECT_EQ(4, e.polys[0].n);
  EXPECT_EQ(2.0, f.points[e.polys[0].points[0]].z);
  EXPECT_EQ(3, e.polys[2].n);
  EXPECT_EQ(slab, GetFather(level));
  EXPECT_EQ(slab, GetFather(sloped));
}

TEST_F(KxdWriter, AWallTakesItsSideFromTheSlabOutline) {
  struct Case {
    const char* label;
    uint8_t winding;      // flags of the outline
    bool slab;            // a slab before the wall in its floor
    bool levelOutline;
    std::vector<Vec3> wall;
    char side;
  } cases[] = {
      {"with the outline", kPolyWindingA, true, true, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, 'L'},
      {"against it", kPolyWindingA, true, true, {{4, 0, 0}, {0, 0, 0}, {0, 0, 3}, {4, 0, 3}}, 'R'},
      {"with, other winding", kPolyWindingB, true, true, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, 'R'},
      {"against, other winding", kPolyWindingB, true, true, {{4, 0, 0}, {0, 0, 0}, {0, 0, 3}, {4, 0, 3}}, 'L'},
      {"top edge first", kPolyWindingA, true, true, {{0, 0, 3}, {0, 0, 0}, {4, 0, 0}, {4, 0, 3}}, 'L'},
      {"closing edge", kPolyWindingA, true, true, {{0, 0, 0}, {0, 4, 0}, {0, 4, 3}, {0, 0, 3}}, 'R'},
      {"base off the outline", kPolyWindingA, true, true, {{0, 0, 1}, {4, 0, 1}, {4, 0, 3}, {0, 0, 3}}, 'L'},
      {"no winding", 0, true, true, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, 'L'},
      {"outline not level", kPolyWindingA, true, false, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, 'C'},
      {"no slab", kPolyWindingA, false, true, {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}, {0, 0, 3}}, 'C'},
  };
  for (const Case& c : cases) {
    ResetModel();
    ResetModelGlobals();
    ModelOptions |= kOptFloorLength2;
    POLY* wallPoly = MakePoly({c.wall[0], c.wall[1], c.wall[2], c.wall[3]});
    wallPoly->attr |= kPolyClosed;
    WALL* wall = Element(NewWall(), {wallPoly});
    std::vector<Node*> children;
    if (c.slab) {
      POLY* o = c.levelOutline ? Square(0) : Polygon({{0, 0, 0}, {4, 0, 0}, {4, 4, 1}, {0, 4, 1}});
      o->attr |= c.winding;
      o->plane = &outline;
      children.push_back(Slab({o}));
    }
    children.push_back(wall);
    BUILD* building = NewBuild();
    FLOOR* floor = NewFloor();
    for (auto it = children.rbegin(); it != children.rend(); ++it) LinkChild(floor, *it);
    LinkChild(building, floor);
    LinkChild(&ModelHead, building);
    KxdFile f = ReadKxd(Write());
    ASSERT_TRUE(f.complete) << c.label;
    const ElemRec& w = f.elems.back();
    ASSERT_EQ('W', w.tag) << c.label;
    ASSERT_EQ(1u, w.polys.size());
    EXPECT_EQ(c.side, w.polys[0].side) << c.label;
    // the vertices on the outline's plane z = 0 are flagged when a slab is current
    std::vector<uint8_t> flags;
    for (const Vec3& p : c.wall) flags.push_back(c.slab && p.z == 0 ? 0x02 : 0);
    EXPECT_EQ(flags, w.polys[0].vertexFlags) << c.label;
  }
}

TEST_F(KxdWriter, RoofsAndHolesAreWrittenWithTheirRecords) {
  POLY* base = Square(0);
  base->plane = &outline;
  base->attr |= kPolyWindingA;
  POLY* roofPoly = Polygon({{0, 0, 0}, {4, 0, 0}, {2, 2, 2}});
  POLY* hole = Polygon({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}});
  hole->attr |= kPolyHole;
  base->chain = hole;
  hole->kind |= kLastSibling;
  hole->link = base;
  SLAB* slab = Slab({base});
  ROOF* roof = Element(NewRoof(), {roofPoly});
  roof->thickness = 0.2;
  Children(slab, {roof});
  LinkChild(&ModelHead, slab);
  KxdFile f = ReadKxd(Write());
  ASSERT_TRUE(f.complete);
  ASSERT_EQ(2u, f.elems.size());
  const PolyRec& s = f.elems[0].polys.at(0);
  EXPECT_EQ(1, s.holes);
  ASSERT_EQ(1u, s.holePoints.size());
  EXPECT_EQ(3u, s.holePoints[0].size());
  EXPECT_EQ(Vec3({2, 2, 0}).x, f.points[s.holePoints[0][2]].x);
  EXPECT_EQ(std::vector<uint8_t>(4, 0), s.vertexFlags);  // a slab vertex never is
  const ElemRec& r = f.elems[1];
  EXPECT_EQ('R', r.tag);
  EXPECT_EQ(0.2, r.value);
  EXPECT_EQ('U', r.polys.at(0).side);
  EXPECT_EQ(std::vector<uint8_t>({0x02, 0x02, 0}), r.polys[0].vertexFlags);
}

// ---- objects --------------------------------------------------------------------------------

TEST_F(KxdWriter, ObjectRecordsCarryNamePlacementAndSubObjectPolygons) {
  static char name[] = "Chair";
  OBJCT* chair = Element(NewObject(), {Square(0, 1)});
  LINK* strng = NewLink();
  strng->item = name;
  strng->value = 1;
  chair->elemName = strng;
  chair->matrix.m[3][0] = 5;
  chair->flags = 0x80000007u;
  OBJCT* leg = Element(NewObject(), {Polygon({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 2)});
  LinkChild(chair, leg);
  OBJCT* bare = NewObject();  // no polygons: no record
  OBJCT* plain = Element(NewObject(), {Square(1, 1)});
  Children(&ModelHead, {chair, bare, plain});
  for (bool shape : {false, true}) {
    ConversionSTK.Set(shape ? "NewWithShape" : "New");
    KxdFile f = ReadKxd(Write(), shape);
    ASSERT_TRUE(f.complete);
    ASSERT_EQ(2u, f.elems.size());
    const ElemRec& o = f.elems[0];
    EXPECT_EQ("Chair", o.name);
    EXPECT_EQ(2, o.count);
    ASSERT_TRUE(o.hasMatrix);
    EXPECT_EQ(5.0, o.matrix[12]);
    EXPECT_EQ(1.0, o.matrix[0]);
    // the sub-object's polygon comes first; object polygons are flagged only under a slab
    ASSERT_EQ(2u, o.polys.size());
    EXPECT_EQ(3, o.polys[0].n);
    EXPECT_EQ('-', o.polys[0].side);
    EXPECT_EQ(std::vector<uint8_t>(3, 0), o.polys[0].vertexFlags);
    EXPECT_EQ("", f.elems[1].name);
    EXPECT_FALSE(f.elems[1].hasMatrix);
    if (shape) {
      EXPECT_EQ(0, o.shape);  // no shape outline: the number is cleared and written as 0
      EXPECT_EQ(0x80000000u, chair->flags);
    }
  }
}

TEST_F(KxdWriter, AnUnexpectedTopNodeIsReportedAndPassedOver) {
  PARCL* parcel = NewParcel();
  Children(&ModelHead, {parcel, Slab({Square(0)})});
  KxdFile f = ReadKxd(Write());
  ASSERT_TRUE(f.complete);
  ASSERT_EQ(1u, f.elems.size());
  EXPECT_EQ('S', f.elems[0].tag);
  EXPECT_EQ(std::vector<std::string>({"ConvertModel|Unexpexted node type"}), Shown());
}

TEST_F(KxdWriter, TheCurrentBuildingAloneWhenTheUserSaysSo) {
  BUILD* first = NewBuild();
  Children(first, {Floor(1, 0, {Slab({Square(0)})})});
  BUILD* second = NewBuild();
  Children(second, {Floor(1, 0, {Slab({Square(5), Square(6)})})});
  Children(&ModelHead, {first, second});
  CurBuild = second;
  KxdFile yes = ReadKxd(Write(3, {IDYES}));
  ASSERT_TRUE(yes.complete);
  EXPECT_EQ(std::vector<std::string>({"m9016|m9017"}), Shown());
  EXPECT_EQ(8u, yes.points.size());
  EXPECT_EQ(2u, yes.elems.size());
  KxdFile no = ReadKxd(Write(3, {IDNO}));
  ASSERT_TRUE(no.complete);
  EXPECT_EQ(12u, no.points.size());
  EXPECT_EQ(4u, no.elems.size());
}

// ---- the terrain block ----------------------------------------------------------------------

class KxdTerrain : public KxdWriter {
 protected:
  void SetUp() override {
    KxdWriter::SetUp();
    small.Make(4);
  }
  void TearDown() override {
    small.Drop();
    KxdWriter::TearDown();
  }
  terrain_test::SmallTerrain small;
  std::vector<TerrainPoint>& grid = small.grid;
};

TEST_F(KxdTerrain, AThreeByThreeGridGivesNinePointsAndEightTriangles) {
  grid[0].vattr |= kGridHiddenU;  // the first edge along u is hidden
  KxdFile f = ReadKxd(Write(2));
  ASSERT_TRUE(f.complete);
  EXPECT_FALSE(f.model);
  ASSERT_TRUE(f.terrain);
  EXPECT_TRUE(f.terrainCheck);
  EXPECT_EQ(9u, f.terrainPoints.size());
  EXPECT_EQ(0.8, f.terrainPoints[8].z);
  EXPECT_EQ(std::vector<std::string>({"DEF_SURFACE"}), f.terrainSurfaces);
  ASSERT_EQ(1u, f.terrainGroups.size());
  EXPECT_EQ(8, f.terrainGroups[0].count);
  EXPECT_EQ(0, f.terrainGroups[0].basis);
  ASSERT_EQ(8u, f.triangles.size());
  // cell 0, diagonal from 1 to 3: first (0, 1, 3), edge a-b hidden, c-a visible; second
  // (1, 4, 3) with a-b and b-c visible and its diagonal never
  EXPECT_EQ(0, f.triangles[0].a);
  EXPECT_EQ(1, f.triangles[0].b);
  EXPECT_EQ(3, f.triangles[0].c);
  EXPECT_EQ(0x01, f.triangles[0].edges);
  EXPECT_EQ(1, f.triangles[1].a);
  EXPECT_EQ(4, f.triangles[1].b);
  EXPECT_EQ(3, f.triangles[1].c);
  EXPECT_EQ(0x06, f.triangles[1].edges);
}

TEST_F(KxdTerrain, HiddenTrianglesLeaveTheirPointsOutAndRunsFollowSurfaces) {
  grid[0].vattr |= kGridHiddenFirst | kGridHiddenSecond;  // point 0 is used by no triangle
  grid[1].cols[0] = 6;                                     // cell 1: surfaces alternate
  grid[1].vattr |= kGridDiagonalMain;
  ConversionSTK.Set("Old");
  KxdFile f = ReadKxd(Write(2));
  ASSERT_TRUE(f.complete);
  EXPECT_FALSE(f.terrainCheck);
  ASSERT_EQ(8u, f.terrainPoints.size());
  EXPECT_EQ(0.1, f.terrainPoints[0].z);
  ASSERT_EQ(6u, f.triangles.size());
  std::vector<int> counts, surfaces;
  for (const GroupRec& g : f.terrainGroups) {
    counts.push_back(g.count);
    surfaces.push_back(g.surface);
  }
  EXPECT_EQ(std::vector<int>({1, 5}), counts);
  EXPECT_EQ(std::vector<int>({0, 1}), surfaces);
  // cell 1 with its diagonal from point 1 to 5: first (1, 2, 5) numbered (0, 1, 4)
  EXPECT_EQ(0, f.triangles[0].a);
  EXPECT_EQ(1, f.triangles[0].b);
  EXPECT_EQ(4, f.triangles[0].c);
}

// ---- the listing and the failures -----------------------------------------------------------

TEST_F(KxdWriter, TheListingBesideTheFileHasALineForEveryRecord) {
  ScratchFolder scratch;
  std::string name = scratch.File("house.kxd");
  POLY* twelve = MakePoly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0},
                           {5, 1, 0}, {4, 1, 0}, {3, 1, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  twelve->attr |= kPolyClosed;
  twelve->shade = 0;
  LinkChild(&ModelHead, Slab({twelve}, 0.5));
  ConversionSTK.Set("NewWithHoledShape");
  StkTraceOn = 1;
  BoxRecorder recorder;
  int32_t file = MemoryModelFile(1);
  ASSERT_EQ(1, SaveKxd(file, 3, name.c_str()));
  std::string listing = ReadWholeFile(scratch.File("house.trc"));

  std::string expected =
      "Kormanexus v1.5     F#01TRC\r\n"
      "NOTE:" + scratch.File("house.trc") + "\r\n"
      "BUILD Pnum = 12 Tnum =  1\r\n";
  ASSERT_EQ(expected, listing.substr(0, expected.size()));
  EXPECT_NE(std::string::npos, listing.find("   V[11] (    0.0000,    1.0000,    0.0000)\r\n"));
  EXPECT_NE(std::string::npos, listing.find("   T[ 0] DEF_SURFACE\r\nSLAB 1     0.5000\r\n"));
  char group[80];
  snprintf(group, sizeof group, "   Group n = 1 T[ 0] color %04x NoBasis\r\n",
           (unsigned)FlipCodeLightness(403));
  EXPECT_NE(std::string::npos, listing.find(group));
  EXPECT_NE(std::string::npos,
            listing.find("   Poly[ 1] n 12 wire 017c layer  0 hole 0 U-dir CLOSED PSU\r\n"));
  EXPECT_NE(std::string::npos,
            listing.find("      P[ 0]   P[ 1]   P[ 2]   P[ 3]   P[ 4]   P[ 5]   P[ 6]   P[ 7]  "
                         " P[ 8]   P[ 9]   \r\n      P[10]   P[11]   \r\n$\r\n#"));
  EXPECT_TRUE(recorder.boxes.empty());
  // the file itself names the listing's file in its header, with the upper-case field
  const char* bytes = nullptr;
  MemoryModelFileBytes(&bytes);
  EXPECT_EQ("Kormanexus V1.5     #01KXD", std::string(bytes, 26));
}

TEST_F(KxdWriter, WithoutItsListingNothingIsWritten) {
  LinkChild(&ModelHead, Slab({Square(0)}));
  StkTraceOn = 1;
  BoxRecorder recorder;
  int32_t file = MemoryModelFile(1);
  EXPECT_EQ(0, SaveKxd(file, 3, "Q:\\no such folder\\house.kxd"));
  const char* bytes = nullptr;
  EXPECT_EQ(0u, MemoryModelFileBytes(&bytes));
  ASSERT_EQ(1u, recorder.boxes.size());
  EXPECT_EQ("m9016", recorder.boxes[0].caption);
  EXPECT_EQ("m9005", recorder.boxes[0].text);
}

TEST_F(KxdWriter, AFailedWriteIsReported) {
  ScratchFolder scratch;
  std::string name = scratch.File("house.kxd");
  LinkChild(&ModelHead, Slab({Square(0)}));
  // a handle open for reading only: every write fails; the stop box is answered Cancel
  WriteWholeFile(name, "");
  int32_t file = OpenModelFileHandle(name.c_str());
  ASSERT_NE(-1, file);
  GoOnBoxes goOn;
  EXPECT_EQ(0, SaveKxd(file, 3, name.c_str()));
  CloseModelFileHandle(file);
  EXPECT_EQ(1, goOn.count);
}

}  // namespace

// Shapes leaving the program: curve records cut into lines and fitted arcs (a table of
// outlines), the shape records in Plotrik text at every precision and as kxd binary records,
// the Plotrik export read back through the Plotrik reader (boxes, extrusions with holes, nested
// objects, constructor outlines), the empty model, and the kxd export's contour and hole
// records with the numbers of their objects and their listing lines.
#include "exchange/plotrik/plotrik.h"

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "exchange/exchange.h"
#include "model/model.h"
#include "objects/lib_upkeep_service.h"
#include "objects/objects.h"
#include "textures/textures.h"
#include "modelfile/modelfile.h"
#include "surfaces/surface_attachment_service.h"
#include "tests/exchange/plotrik_read_fixture.h"
#include "tests/model/model_test_env.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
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

const double kPi = 3.14159265358979323846;

// ---- curves ------------------------------------------------------------------------------------

// A closed curve built piece by piece: lines with the edge as both tangents, elliptic arcs
// with their tangents; the nodes as a curve record.
struct CurveBuilder {
  std::vector<CurveNode> nodes;
  void Start(double x, double y) { nodes.push_back(CurveNode{{x, y, 0}, {0, 0, 0}, {0, 0, 0}}); }
  Vec3 Last() const { return nodes.back().position; }
  void LineTo(double x, double y) {
    Vec3 e = {x - Last().x, y - Last().y, 0};
    nodes.back().outgoing = e;
    nodes.push_back(CurveNode{{x, y, 0}, {0, 0, 0}, e});
  }
  // steps pieces on the ellipse (cx, cy, a, b) from parameter t0 to t1
  void Arc(double cx, double cy, double a, double b, double t0, double t1, int steps) {
    double sign = t1 > t0 ? 1 : -1;
    for (int k = 1; k <= steps; ++k) {
      double ta = t0 + (t1 - t0) * (k - 1) / steps, tb = t0 + (t1 - t0) * k / steps;
      Vec3 p = {cx + a * cos(tb), cy + b * sin(tb), 0};
      double len = hypot(p.x - Last().x, p.y - Last().y);
      auto tangent = [&](double t) {
        double x = -a * sin(t), y = b * cos(t), l = hypot(x, y);
        return Vec3{x / l * sign * len, y / l * sign * len, 0};
      };
      nodes.back().outgoing = tangent(ta);
      nodes.push_back(CurveNode{p, {0, 0, 0}, tangent(tb)});
    }
  }
  // The record: the last node closes onto the first when it lies there.
  CurveRecord* Record() {
    record.n = (int32_t)nodes.size() - 1;
    record.nodes = nodes.data();
    return &record;
  }
  CurveRecord record;
};

struct Segments {
  explicit Segments(ShapeSegment* s) : head(s) {}
  ~Segments() { FreeShapeSegments(head, nullptr); }
  std::vector<ShapeSegment*> All() const {
    std::vector<ShapeSegment*> v;
    for (ShapeSegment* s = head; s; s = s->next) v.push_back(s);
    return v;
  }
  std::string Kinds() const {
    std::string k;
    for (ShapeSegment* s : All()) k += s->kind > 0 ? 'L' : s->kind == 0 ? 'A' : '-';
    return k;
  }
  ShapeSegment* head;
};

class ShapeSegments : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    PKFullCircleEnabled.Set(false);
    ReadPlotrikOptions();
  }
};

TEST_F(ShapeSegments, OutlinesBecomeLinesAndFittedArcs) {
  struct Case {
    const char* name;
    void (*build)(CurveBuilder*);
    bool fullCircle;
    const char* kinds;
    double a, b;  // semi-axes of the first arc (0: none)
  } cases[] = {
      {"square", [](CurveBuilder* c) {
         c->Start(0, 0); c->LineTo(1, 0); c->LineTo(1, 1); c->LineTo(0, 1); c->LineTo(0, 0);
       }, false, "LLLL", 0, 0},
      {"circle of 12", [](CurveBuilder* c) {
         c->Start(2, 0); c->Arc(0, 0, 2, 2, 0, 2 * kPi, 12);
       }, false, "AA", 2, 2},
      {"circle of 40", [](CurveBuilder* c) {
         c->Start(1, 0); c->Arc(0, 0, 1, 1, 0, 2 * kPi, 40);
       }, false, "AA", 1, 1},
      {"circle of 40, full circles on", [](CurveBuilder* c) {
         c->Start(1, 0); c->Arc(0, 0, 1, 1, 0, 2 * kPi, 40);
       }, true, "A", 1, 1},
      {"ellipse lying", [](CurveBuilder* c) {
         c->Start(3, 1); c->Arc(1, 1, 2, 1, 0, 2 * kPi, 24);
       }, true, "A", 2, 1},
      {"ellipse standing", [](CurveBuilder* c) {
         c->Start(1, 0); c->Arc(0, 0, 1, 3, 0, 2 * kPi, 24);
       }, true, "A", 1, 3},
      {"arcs joined to lines", [](CurveBuilder* c) {
         // a slot: two straight sides and two half circles of radius 0.5
         c->Start(0, 0); c->LineTo(2, 0); c->Arc(2, 0.5, 0.5, 0.5, -kPi / 2, kPi / 2, 8);
         c->LineTo(0, 1); c->Arc(0, 0.5, 0.5, 0.5, kPi / 2, 3 * kPi / 2, 8);
       }, false, "LALA", 0.5, 0.5},
      {"a run of two nodes", [](CurveBuilder* c) {
         c->Start(0, 0); c->LineTo(1, 0); c->Arc(1, 0.5, 0.5, 0.5, -kPi / 2, 0, 1);
         c->LineTo(0, 0);
       }, false, "L-L", 0, 0},
      {"a short line dropped", [](CurveBuilder* c) {
         c->Start(0, 0); c->LineTo(1, 0); c->LineTo(1.003, 0.001); c->LineTo(0, 1);
         c->LineTo(0, 0);
       }, false, "LLL", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plotrik.fullCircleEnabled = c.fullCircle;
    CurveBuilder b;
    c.build(&b);
    Segments s(BuildCurveSegments(b.Record()));
    EXPECT_EQ(c.kinds, s.Kinds());
    for (ShapeSegment* seg : s.All()) {
      if (seg->kind != 0) continue;
      EXPECT_NEAR(c.a, (seg->right - seg->left) / 2, 1e-6);
      EXPECT_NEAR(c.b, (seg->top - seg->bottom) / 2, 1e-6);
      break;
    }
  }
}

TEST_F(ShapeSegments, ACircleIsSplitInHalvesUnlessFullCirclesAreOn) {
  CurveBuilder b;
  b.Start(1, 0);
  b.Arc(0, 0, 1, 1, 0, 2 * kPi, 40);
  {
    Segments s(BuildCurveSegments(b.Record()));
    std::vector<ShapeSegment*> all = s.All();
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(20, all[0]->lastNode - all[0]->firstNode);
    EXPECT_EQ(20, all[1]->lastNode - all[1]->firstNode);
    EXPECT_NEAR(kPi, all[0]->length, 1e-9);
    EXPECT_NEAR(kPi, all[1]->length, 1e-9);
  }
  Plotrik.fullCircleEnabled = 1;
  Segments s(BuildCurveSegments(b.Record()));
  ASSERT_EQ(1u, s.All().size());
  ShapeSegment* whole = s.head;
  double start, end;
  ArcAnglesAndLength(whole->firstNode, whole->lastNode, 0, 0, 1, 1, &start, &end);
  EXPECT_NEAR(2 * kPi, fabs(end - start), 1e-9);
  EXPECT_NEAR(whole->x1, whole->x2, 1e-12);
  EXPECT_NEAR(whole->y1, whole->y2, 1e-12);
}

TEST_F(ShapeSegments, AHalfEllipseAndAClockwiseArcAreMeasured) {
  CurveBuilder half;
  half.Start(2, 0);
  half.Arc(0, 0, 2, 1, 0, kPi, 16);
  half.LineTo(2, 0);
  Segments h(BuildCurveSegments(half.Record()));
  ASSERT_EQ("AL", h.Kinds());
  EXPECT_NEAR(4.844, h.head->length, 0.01);
  EXPECT_NEAR(2, h.head->x1, 1e-9);
  EXPECT_NEAR(-2, h.head->x2, 1e-9);

  CurveBuilder cw;
  cw.Start(0, 1);
  cw.Arc(0, 0, 1, 1, kPi / 2, 0, 8);  // a quarter clockwise
  cw.LineTo(0, 1);
  Segments c(BuildCurveSegments(cw.Record()));
  ASSERT_EQ("AL", c.Kinds());
  EXPECT_NEAR(-kPi / 2, c.head->length, 1e-6);
  // counter-clockwise order: the arc's points exchanged
  EXPECT_NEAR(1, c.head->x1, 1e-9);
  EXPECT_NEAR(0, c.head->y1, 1e-9);
  EXPECT_NEAR(0, c.head->x2, 1e-9);
  EXPECT_NEAR(1, c.head->y2, 1e-9);
}

TEST_F(ShapeSegments, AxesThroughTwoPointsComeInXYOrder) {
  double a = 0, b = 0;
  ASSERT_EQ(1, EllipseAxesThroughPoints(2, 0.0001, 2 * cos(1.0), sin(1.0), &a, &b));
  EXPECT_NEAR(2, a, 1e-3);
  EXPECT_NEAR(1, b, 1e-3);
  ASSERT_EQ(1, EllipseAxesThroughPoints(cos(0.5), 3 * sin(0.5), cos(1.0), 3 * sin(1.0), &a, &b));
  EXPECT_NEAR(1, a, 1e-9);
  EXPECT_NEAR(3, b, 1e-9);
  EXPECT_EQ(0, EllipseAxesThroughPoints(1, 0, -1, 0.5, &a, &b));  // the same x squared
}

// ---- the record writer ---------------------------------------------------------------------------

std::string Written() {
  const char* bytes = nullptr;
  size_t n = MemoryModelFileBytes(&bytes);
  return std::string(bytes, n);
}

class ShapeRecords : public ShapeSegments {
 protected:
  void SetUp() override {
    ShapeSegments::SetUp();
    SetModelFile(MemoryModelFile(1));
  }
  void TearDown() override {
    SetModelFile(-1);
    FreeShapeSegments(list, nullptr);
    ShapeSegments::TearDown();
  }
  ShapeSegment* Line(double x1, double y1, double x2, double y2) {
    ShapeSegment* s = NewShapeSegment(1, nullptr, nullptr);
    s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
    return Append(s);
  }
  ShapeSegment* Arc(double cx, double cy, double rx, double ry, double x1, double y1, double x2,
                    double y2, double length) {
    ShapeSegment* s = NewShapeSegment(0, nullptr, nullptr);
    s->left = cx - rx, s->right = cx + rx, s->top = cy + ry, s->bottom = cy - ry;
    s->x1 = x1, s->y1 = y1, s->x2 = x2, s->y2 = y2;
    s->length = length;
    return Append(s);
  }
  ShapeSegment* Append(ShapeSegment* s) {
    ShapeSegment** at = &list;
    while (*at) at = &(*at)->next;
    *at = s;
    return s;
  }
  ShapeSegment* list = nullptr;
};

TEST_F(ShapeRecords, TextRecordsRoundEachNumberToItsSetting) {
  const char* want[] = {"1235", "1234.6", "1234.57", "1234.568", "1234.5679", "1234.56789",
                        "1234.567890", "1234.5678900", "1234.56789000"};
  Line(1.23456789, 0, 0, 0);
  for (int p = 0; p <= 8; ++p) {
    SCOPED_TRACE(p);
    SetModelFile(MemoryModelFile(1));
    Plotrik.coordPrec = Plotrik.anglePrec = Plotrik.thickPrec = p;
    WriteShapeRecord(0, 1, Vec3{1.23456789, 0, 0}, Vec3{0, 0, 1234.56789}, 1.23456789, nullptr,
                     nullptr, list);
    std::string z = p ? "0." + std::string((size_t)p, '0') : "0";
    std::string w = want[p];
    EXPECT_EQ("Shape,1," + w + "," + z + "," + z + "," + z + "," + z + "," + w + "," + w +
                  "\r\nL," + w + "," + z + "," + z + "," + z + "\r\n",
              Written());
  }
}

TEST_F(ShapeRecords, ArcsAreCircularWithinTheirToleranceAndProfilesChangeOnce) {
  Plotrik.coordPrec = Plotrik.lengthPrec = Plotrik.radiusPrec = 0;
  Plotrik.profilePrec = 1;
  alignas(8) unsigned char block[4 + 16];
  ProfileBlock* profile = reinterpret_cast<ProfileBlock*>(block);
  profile->n = 2;
  float pairs[4] = {0, 0, 10, 200};
  memcpy(block + 4, pairs, sizeof pairs);
  Line(0, 0, 1, 0)->profile = profile;
  ShapeSegment* dropped = Line(1, 0, 1, 1);
  dropped->kind = -1;
  dropped->profile = profile;
  Arc(0, 0, 1.000, 1.004, 1, 0, 0, 1, 1.5)->profile = nullptr;
  Arc(0, 0, 1.000, 1.006, 1, 0, 0, 1, 1.5);
  WriteShapeRecord(0, 1, Vec3{0, 0, 0}, Vec3{0, 0, 0}, 0, nullptr, nullptr, list);
  EXPECT_EQ("Shape,3,0,0,0,0,0,0,0\r\n"
            "Profile,2,0.0,0.0,10.0,200.0\r\n"
            "L,0,0,1000,0\r\n"
            "Profile,0\r\n"
            "A,-1000,1004,1000,-1004,1000,0,0,1000,1500,1002\r\n"
            "E,-1000,1006,1000,-1006,1000,0,0,1000,1500\r\n",
            Written());
}

TEST_F(ShapeRecords, HeadersByNumber) {
  Line(0, 0, 1, 0);
  struct Case {
    int number;
    const char *lib, *elem, *head;
  } cases[] = {
      {1, "lib", nullptr, "Shape,1,0,0,0,0,0,0,0\r\n"},
      {1, "lib", "Box", "Shape,1,0,0,0,0,0,0,0,//lib\\Box\r\n"},
      {3, nullptr, "Box", "S3,1,0,0,0,0,0,0,0,//\\Box\r\n"},
      {-1, "lib", "Box", "Hole,1\r\n"},
      {-2, "lib", "Box", "Hole,1,0,0,0,0,0,0\r\n"},
  };
  for (const Case& c : cases) {
    SetModelFile(MemoryModelFile(1));
    WriteShapeRecord(0, c.number, Vec3{0, 0, 0}, Vec3{0, 0, 0}, 0, c.lib, c.elem, list);
    std::string w = Written();
    EXPECT_EQ(c.head, w.substr(0, w.find("\r\n") + 2));
  }
}

template <typename T>
T At(const std::string& s, size_t at) {
  T v;
  memcpy(&v, s.data() + at, sizeof v);
  return v;
}

TEST_F(ShapeRecords, BinaryContoursCountTheirLinesAndCircularArcs) {
  Line(0, 0, 2, 0);
  Line(2, 0, 2, 2);
  Arc(1, 2, 1, 1, 0, 2, 2, 2, -kPi);  // clockwise: written from its other end
  Arc(1, 2, 1, 2, 0, 2, 2, 2, 3);     // elliptic: not written
  WriteShapeRecord(1, 7, Vec3{1, 2, 3}, Vec3{0, 0, 90}, 0.5, nullptr, nullptr, list);
  std::string r = Written();
  ASSERT_EQ(180u, r.size());
  EXPECT_EQ('C', r[0]);
  EXPECT_EQ(180u, At<uint32_t>(r, 1));
  EXPECT_EQ(3u, At<uint32_t>(r, 5));
  EXPECT_EQ(0.5, At<double>(r, 9));
  EXPECT_EQ(90.0, At<double>(r, 33));
  EXPECT_EQ(1.0, At<double>(r, 41));
  EXPECT_EQ(7, At<int32_t>(r, 65));
  EXPECT_EQ('L', r[69]);
  EXPECT_EQ(2.0, At<double>(r, 98 + 1));  // the second line starts at (2, 0)
  EXPECT_EQ('A', r[127]);
  EXPECT_EQ(2.0, At<double>(r, 128));  // the start is the other end
  EXPECT_EQ(1, At<int32_t>(r, 152));
  EXPECT_EQ(1.0, At<double>(r, 156));
  EXPECT_EQ(2.0, At<double>(r, 164));
}

TEST_F(ShapeRecords, APlacedHoleMovesItsPointsEachTimeItIsWritten) {
  Line(0, 0, 1, 0);
  for (double want : {5.0, 10.0}) {
    SetModelFile(MemoryModelFile(1));
    WriteShapeRecord(2, -2, Vec3{5, 0, 0}, Vec3{0, 0, 0}, 0, nullptr, nullptr, list);
    std::string r = Written();
    ASSERT_EQ(38u, r.size());
    EXPECT_EQ('H', r[0]);
    EXPECT_EQ(want, At<double>(r, 10));
    EXPECT_EQ(want, list->x1);
  }
}

// ---- the export read back --------------------------------------------------------------------

class PlotrikExport : public plotrik_test::PlotrikFileTest {
 protected:
  void SetUp() override {
    PlotrikFileTest::SetUp();
    PKFullCircleEnabled.Set(false);
    PKDetailedExport.Set(true);
    PKCoordPrec.Set(3);
    PKThickPrec.Set(3);
    PKAnglePrec.Set(3);
    PKSaveColor.Set("no");
  }
  std::string Save() {
    int32_t file = MemoryModelFile(1);
    EXPECT_EQ(1, SavePlotrik(file, 1, "out.pkm"));
    SetModelFile(-1);
    return Written();
  }
  // Every point of every object's faces and holes, rounded to 0.1 mm, sorted.
  static std::vector<std::string> Geometry(Node* only = nullptr) {
    std::vector<std::string> points;
    std::vector<Node*> stack;
    if (only) stack.push_back(only);
    else
      for (Node* n = ModelHead.child; n; n = NextSibling(n)) stack.push_back(n);
    while (!stack.empty()) {
      Node* n = stack.back();
      stack.pop_back();
      if (NodeKind(n) != kKindObjct) continue;
      OBJCT* o = static_cast<OBJCT*>(n);
      for (Node* c = o->child; c; c = NextSibling(c)) stack.push_back(c);
      for (POLY* p = o->chain; p; p = NextSiblingPoly(p)) {
        auto add = [&](POLY* q) {
          for (EDGE* e = q->edges; e; e = e->next) {
            char b[80];
            snprintf(b, sizeof b, "%.1f %.1f %.1f", e->point->pos.x * 1e4, e->point->pos.y * 1e4,
                     e->point->pos.z * 1e4);
            points.push_back(b);
          }
        };
        add(p);
        for (POLY* h = p->chain; h; h = NextSiblingPoly(h)) add(h);
      }
    }
    std::sort(points.begin(), points.end());
    for (std::string& s : points)
      if (s.find("-0.0") != std::string::npos) s.replace(s.find("-0.0"), 4, "0.0");
    return points;
  }
};

TEST_F(PlotrikExport, AnEmptyModelIsTheEndLineAlone) { EXPECT_EQ("//", Save()); }

TEST_F(PlotrikExport, ModelsComeBackThroughTheReader) {
  const struct {
    const char *name, *text, *first;
    bool fullCircle;
  } cases[] = {
      {"a turned box", "P1,1000,2000,500,300,400,0,0,0,30,\n", "P1,+4,300.000,400.000,", false},
      {"a prism", "P1,+5,3000,0,0,0,0,0,1000,0,0,500,0,700,300,500,500,0,500,\n", "P1,+5,", false},
      {"an extrusion with a hole and an arc",
       "Shape,4,0,3000,0,0,0,0,200\nL,0,0,1000,0\nA,500,0,1500,1000,1000,0,1000,1000,1,500\n"
       "L,1000,1000,0,1000\nL,0,1000,0,0\nhole,4,250,250,0,0,0,0\nL,0,0,200,0\nL,200,0,200,200\n"
       "L,200,200,0,200\nL,0,200,0,0\n",
       "Shape,4,0.000,3000.000,", false},
      {"a profiled extrusion",
       "S,4,0,-3000,0,0,0,0,300\nprofile,2,0,0,100,300\nL,0,0,1000,0\nL,1000,0,1000,1000\n"
       "L,1000,1000,0,1000\nL,0,1000,0,0\n",
       "Shape,4,", false},
      // a circle in two halves is read back with other points: whole, it keeps them
      {"a circle", "S,1,5000,0,0,0,0,0,100\nA,-500,-500,500,500,500,0,500,0,1\n", "Shape,1,", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PKFullCircleEnabled.Set(c.fullCircle);
    ASSERT_EQ(1, Read(c.text));
    EXPECT_EQ(0, PlotrikErrors.count);
    std::vector<std::string> before = Geometry();
    ASSERT_FALSE(before.empty());
    std::string file = Save();
    EXPECT_EQ(0u, file.find(c.first)) << file;
    EXPECT_EQ("//", file.substr(file.size() - 2));
    ASSERT_EQ(1, Read(file));
    EXPECT_EQ(0, PlotrikErrors.count) << file;
    EXPECT_EQ(before, Geometry()) << file;
  }
}

TEST_F(PlotrikExport, TheProfileOfEachEdgeIsWrittenWithItsSegments) {
  ASSERT_EQ(1, Read("S,4,0,0,0,0,0,0,300\nprofile,2,0,0,100,300\nL,0,0,1000,0\nprofile,0\n"
                    "L,1000,0,1000,1000\nL,1000,1000,0,1000\nL,0,1000,0,0\n"));
  std::string file = Save();
  EXPECT_NE(std::string::npos, file.find("Profile,2,0.00,0.00,100.00,300.00\r\n")) << file;
  EXPECT_NE(std::string::npos, file.find("Profile,0\r\n")) << file;
}

// A named child piece is read as a child object: written a level deeper, it is read back with
// its geometry (the parent, which only groups, is written as the box of what it holds).
TEST_F(PlotrikExport, NestedObjectsAreWrittenALevelDeeper) {
  ASSERT_EQ(1, Read("P1,2000,1000,50,0,0,0,0,0,0,//Table\nP2,100,100,700,500,0,0,0,0,90,//Leg\n"));
  ASSERT_NE(nullptr, ModelHead.child);
  ASSERT_NE(nullptr, ModelHead.child->child);
  std::vector<std::string> leg = Geometry(ModelHead.child->child);
  std::string file = Save();
  EXPECT_EQ(0u, file.find("P1,100.000,100.000,700.000,400.000,0.000,0.000,")) << file;
  EXPECT_NE(std::string::npos, file.find("\r\nP2,+4,")) << file;
  ASSERT_EQ(1, Read(file));
  std::vector<std::string> after = Geometry();
  for (const std::string& p : leg)
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), p)) << p << "\n" << file;
}

TEST_F(PlotrikExport, ConstructorOutlinesAreWrittenInTheirOwnFrame) {
  ASSERT_EQ(1, Read("S,4,2000,1000,0,0,0,90,0\nL,0,0,500,0\nL,500,0,500,500\nL,500,500,0,500\n"
                    "L,0,500,0,0\n"));
  std::string file = Save();
  EXPECT_EQ("Shape,4,2000.000,1000.000,0.000,0.000,0.000,90.000,0.000\r\n"
            "L,0.000,0.000,500.000,0.000\r\n"
            "L,500.000,0.000,500.000,500.000\r\n"
            "L,500.000,500.000,0.000,500.000\r\n"
            "L,0.000,500.000,0.000,0.000\r\n//",
            file);
}

TEST_F(PlotrikExport, WithoutDetailAnObjectIsItsBox) {
  PKDetailedExport.Set(false);
  ASSERT_EQ(1, Read("P1,+4,1000,2000,0,0,0,0,500,0,0,300,0,300,200,0,200,\n"));
  EXPECT_EQ("P1,300.000,200.000,500.000,1000.000,2000.000,0.000,0.000,0.000,0.000,//\\,\r\n//",
            Save());
}

// A model file keeps the exact outlines: the shape read, saved and loaded again is written as
// before.
TEST_F(PlotrikExport, ExactOutlinesSurviveAModelFile) {
  ASSERT_EQ(1, Read("S,1,5000,0,0,0,0,0,100\nA,-500,-500,500,500,500,0,500,0,1\n"
                    "S,4,2000,1000,0,0,0,90,0\nL,0,0,500,0\nL,500,0,500,500\nL,500,500,0,500\n"
                    "L,0,500,0,0\n"
                    // a slab with a hole placed by its own base point and angle
                    "S,4,0,3000,0,0,0,0,100\nL,0,0,1000,0\nL,1000,0,1000,1000\n"
                    "L,1000,1000,0,1000\nL,0,1000,0,0\nhole,4,200,200,0,0,0,30\n"
                    "L,0,0,300,0\nL,300,0,300,300\nL,300,300,0,300\nL,0,300,0,0\n"));
  std::string before = Save();
  // the hole is written from its own frame by the extra matrix it keeps
  EXPECT_NE(std::string::npos, before.find("Hole,4,200.000,200.000,0.000,0.000,0.000,30.000"))
      << before;
  SaveMode = kSaveModeBinary;
  ASSERT_TRUE(SaveModel(MemoryModelFile(1), kPartModel));
  SetModelFile(-1);
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  std::string path = scratch.File("shapes.kxm");
  WriteWholeFile(path, std::string(bytes, n));
  NewModel();
  EXPECT_EQ("//", Save());
  int32_t file = OpenModelFileHandle(path.c_str());
  ASSERT_EQ(1, LoadModel(file));
  CloseModelFileHandle(file);
  SetModelFile(-1);
  EXPECT_EQ(before, Save());
  EXPECT_EQ(0u, before.find("Shape,2,")) << before;
}

// The active object is written in detail, after a colour line in the form asked for: RGB in
// parentheses, Coloroid values in brackets, a "-" for a colour without a code of its own.
TEST_F(PlotrikExport, TheActiveObjectCarriesItsColourLine) {
  SHADE_ENTRY shades[2];
  for (int i = 0; i < 2; ++i) {
    memset(&shades[i], 0, sizeof shades[i]);
    shades[i].flags = kColorUsed;
    shades[i].code = (int16_t)(4 * 400 + 10 * 20 + 10);  // hue row 4, mid lightness and saturation
    shades[i].texture = (int16_t)GetDefSurfaceIndex();
  }
  shades[1].flags |= kShadeNoApply;
  ShadeTable = shades;
  ShadeEntries = 2;
  PKDetailedExport.Set(false);
  ASSERT_EQ(1, Read("P1,100,100,100,0,0,0,0,0,0\n"));
  OBJCT* box = static_cast<OBJCT*>(ModelHead.child);
  ASSERT_NE(nullptr, box);
  for (POLY* p = box->chain; p; p = NextSiblingPoly(p)) p->shade = 1;
  box->state |= kStateActive;
  double rgb[3];
  int v[3] = {192, 192, 192};
  if (ColoroidToRGB(shades[1].code, rgb))
    for (int k = 0; k < 3; ++k) v[k] = (int)(255 * rgb[k] + 0.5);
  int hue = 0, t = 0, l = 0;
  ASSERT_NE(0, SplitColoroidCode(shades[1].code, &hue, &t, &l));
  char want[2][40];
  snprintf(want[0], sizeof want[0], "C,-(%d,%d,%d)\r\nP1,+4,", v[0], v[1], v[2]);
  snprintf(want[1], sizeof want[1], "C,-[%d,%d,%d]\r\nP1,+4,", hue, t, l);
  const char* forms[] = {"RGB", "atv", "no"};
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(forms[f]);
    PKSaveColor.Set(forms[f]);
    std::string file = Save();
    EXPECT_EQ(0u, file.find(f < 2 ? want[f] : "P1,+4,")) << file;
  }
  ShadeTable = nullptr;
  ShadeEntries = 0;
}

// A library object's box and base point take in the origin of its element's own model.
OpenedLibElem* ElementWithOrigin(const char*, const char*) {
  OpenedLibElem* element = NewOpenedLibElem();
  if (element) element->context.origin.origin = Vec3{0.5, 0.25, 0};
  return element;
}

TEST_F(PlotrikExport, ALibraryObjectIsPlacedByItsElementsOrigin) {
  PKDetailedExport.Set(false);
  ASSERT_EQ(1, Read("P1,100,200,300,1000,0,0,0,0,0\n"));
  OBJCT* box = static_cast<OBJCT*>(ModelHead.child);
  ASSERT_NE(nullptr, box);
  PutText("Lib\\Chairs.lib", &box->libName);
  PutText("Chair", &box->elemName);
  LibElemReaderProc kept = LibElemReader;
  LibElemReader = ElementWithOrigin;
  std::string file = Save();
  LibElemReader = kept;
  FreeOpenedLibElems();
  EXPECT_EQ("P1,100.000,200.000,300.000,1500.000,250.000,0.000,0.000,0.000,0.000,"
            "//Chairs.lib\\Chair,\r\n//",
            file);
}

// A failed write is answered: the stop box (Cancel goes on) and no success.
TEST_F(PlotrikExport, AFailedWriteIsReported) {
  ASSERT_EQ(1, Read("P1,100,100,100,0,0,0,0,0,0\n"));
  std::string name = scratch.File("out.pkm");
  WriteWholeFile(name, "");
  int32_t file = OpenModelFileHandle(name.c_str());  // open for reading only
  ASSERT_NE(-1, file);
  GoOnBoxes goOn;
  EXPECT_EQ(0, SavePlotrik(file, 1, name.c_str()));
  CloseModelFileHandle(file);
  EXPECT_EQ(1, goOn.count);
  EXPECT_EQ("", ReadWholeFile(name));
}

TEST_F(PlotrikExport, APlotFileIsLeftEmptyAndThereIsNoPlotData) {
  std::string name = scratch.File("view.plt");
  int32_t file = CreateModelFileHandle(name.c_str());
  ASSERT_NE(-1, file);
  EXPECT_EQ(1, WritePlotFile(file));
  CloseModelFileHandle(file);
  EXPECT_EQ("", ReadWholeFile(name));
  ASSERT_EQ(1, Read("P1,100,100,100,0,0,0,0,0,0\n"));
  for (int any : {0, 1, -1}) EXPECT_EQ(nullptr, GetPlotData(any));
}

// ---- kxd shape records -----------------------------------------------------------------------

struct ShapeRec {
  char type;
  uint32_t length, count;
  int32_t number;
};

// The shape records after the header of a kxd file, and the shape number of each object record.
std::vector<ShapeRec> KxdShapes(const std::string& f, size_t nameEnd) {
  std::vector<ShapeRec> out;
  size_t at = nameEnd;
  while (at < f.size() && (f[at] == 'C' || f[at] == 'H')) {
    ShapeRec r{f[at], At<uint32_t>(f, at + 1), At<uint32_t>(f, at + 5), 0};
    if (r.type == 'C') r.number = At<int32_t>(f, at + 65);
    out.push_back(r);
    at += r.length;
  }
  return out;
}

TEST_F(PlotrikExport, KxdShapeVariantsCarryContoursHolesAndNumbers) {
  SHADE_ENTRY shades[4];
  for (int i = 0; i < 4; ++i) {
    memset(&shades[i], 0, sizeof shades[i]);
    shades[i].flags = kColorUsed;
    shades[i].code = (int16_t)(400 + 20 * i + 3);
  }
  ShadeTable = shades;
  ShadeEntries = 4;
  BoxRecorder recorder;
  // two constructor outlines on the base plane, one on another plane, then an object with two
  // holes
  ASSERT_EQ(1, Read("S,4,0,0,0,0,0,0,0\nL,0,0,500,0\nL,500,0,500,500\nL,500,500,0,500\nL,0,500,0,0\n"
                    "S,1,3000,0,0,0,0,0,0\nA,-500,-500,500,500,500,0,500,0,1\n"
                    "S,4,0,0,1000,0,0,0,0\nL,0,0,500,0\nL,500,0,500,500\nL,500,500,0,500\nL,0,500,0,0\n"
                    "Shape,4,0,3000,0,0,0,0,200\nL,0,0,1000,0\nL,1000,0,1000,1000\n"
                    "L,1000,1000,0,1000\nL,0,1000,0,0\n"
                    "hole,4,100,100,0,0,0,0\nL,0,0,200,0\nL,200,0,200,200\nL,200,200,0,200\nL,0,200,0,0\n"
                    "hole,4,0,0,0,0,0,0\nL,600,600,800,600\nL,800,600,800,800\nL,800,800,600,800\n"
                    "L,600,800,600,600\n"));
  std::string name = scratch.File("shapes.kxd");
  size_t nameEnd = 26 + 1 + name.size() + 1;
  for (const char* variant : {"NewWithShape", "NewWithHoledShape"}) {
    SCOPED_TRACE(variant);
    ConversionSTK.Set(variant);
    bool holed = strcmp(variant, "NewWithHoledShape") == 0;
    StkTraceOn = holed;
    int32_t file = MemoryModelFile(1);
    ASSERT_EQ(1, SaveKxd(file, 1, name.c_str()));
    SetModelFile(-1);
    std::string f = Written();
    std::vector<ShapeRec> r = KxdShapes(f, nameEnd);
    ASSERT_EQ(holed ? 5u : 3u, r.size());
    EXPECT_EQ('C', r[0].type);
    EXPECT_EQ(4u, r[0].count);
    EXPECT_EQ(69u + 4 * 29, r[0].length);
    EXPECT_EQ(2u, r[1].count);  // the circle in two halves
    EXPECT_EQ(69u + 2 * 53, r[1].length);
    EXPECT_EQ('C', r[2].type);
    EXPECT_EQ(holed ? 2 : 0, r[2].number);
    if (holed) {
      EXPECT_EQ('H', r[3].type);
      EXPECT_EQ(9u + 4 * 29, r[3].length);
      EXPECT_EQ('H', r[4].type);
    }
    // the object record after the model block's head carries number 3
    size_t object = f.find(std::string("O") + '\0' + '\0', nameEnd);
    ASSERT_NE(std::string::npos, object);
    EXPECT_EQ(3, At<int16_t>(f, object + 5));
    if (holed) {
      std::string listing = ReadWholeFile(scratch.File("shapes.trc"));
      EXPECT_NE(std::string::npos, listing.find("SHAPE Len=  185 Snum=  4")) << listing;
      EXPECT_NE(std::string::npos, listing.find("HOLE Len=  125 Snum=  4")) << listing;
      EXPECT_NE(std::string::npos, listing.find("   ARC  (")) << listing;
      EXPECT_NE(std::string::npos, listing.find(" shape=3\r\n")) << listing;
    }
  }
  StkTraceOn = 0;
  ShadeTable = nullptr;
  ShadeEntries = 0;
  EXPECT_TRUE(recorder.boxes.empty());
}

}  // namespace

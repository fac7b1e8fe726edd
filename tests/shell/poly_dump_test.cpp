// KX_TEST_USES_DISPLAY
// The polygon dumps: the flag names of polygons and vertex cells, the window and file dumps of a
// small polygon with a hole, the count mark of a damaged vertex list, addresses in full width.
#include "tests/model/model_test_env.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace {

using model_test::MakePoly;

class PolyDumpTest : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    SetFileTrace(1);
    model_test::ResetModel();
    TakeTraceText();
  }
  std::string Flags(const POLY* p) {
    char buffer[kFlagTextSize];
    return PolyFlagText(p, buffer);
  }
};

std::string Hex(const void* p) {
  char text[32];
  snprintf(text, sizeof text, "%016llx", (unsigned long long)(uintptr_t)p);
  return text;
}

TEST_F(PolyDumpTest, FlagWordsOfATableOfPolygons) {
  struct Case {
    uint8_t attr, state;
    uint16_t drawFlags;
    const char* want;
  } cases[] = {
      {0, 0, 0, "geom: attr: kind:"},
      {kPolyClosed, 0, 0, "geom:Clo attr: kind:"},
      {0, 0, 0, "geom: attr: kind:"},  // open
      {kPolyClosed | kPolyHole, kStateSelected, 0, "geom:Clo+Hol attr:Sel kind:"},
      {kPolyClosed, kStateSelected | kStateActive, 0, "geom:Clo attr:Act+Sel kind:"},
      {0xFF, 0xFF, 0x031E, "geom:Clo+Hol+Wir+Por+Mor+Bac+Hyp+3d "
                           "attr:Com+Inv+Ugr+Act+Sel+Unl+Don+Hid kind:Ecl+Npl+Hgn+Trn+Don+Tmp"},
      {kPolyFlipped | kPolyOwnHyperPlane, kStateHidden, kDrawTerrainPoly,
       "geom:Bac+3d attr:Hid kind:Trn"},
  };
  POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  for (const Case& c : cases) {
    p->attr = c.attr;
    p->state = c.state;
    p->drawFlags = c.drawFlags;
    EXPECT_EQ(c.want, Flags(p));
  }
  char buffer[kFlagTextSize];
  p->edges->flags = kEdgeSelected | 0x02;
  EXPECT_STREQ("Com+Sel", VertexFlagText(p->edges, buffer));
  p->edges->flags = 0;
  EXPECT_STREQ("", VertexFlagText(p->edges, buffer));
}

// A closed square on the plane z = 2 with a triangular hole, the hole chained to it.
struct Fixture {
  PLANE plane = {};
  POLY* square = nullptr;
  POLY* hole = nullptr;
  Fixture() {
    plane.eq = PlaneEq{0, 0, 1, -2};
    square = MakePoly({{0, 0, 2}, {4, 0, 2}, {4, 4, 2}, {0, 4, 2}});
    hole = MakePoly({{1, 1, 2}, {2, 1, 2}, {1, 2, 2}});
    square->attr = kPolyClosed;
    square->state = kStateSelected;
    square->plane = &plane;
    square->shade = 7;
    square->wire = 3;
    square->depth = 2;
    square->edges->word = 0x1234abcd;
    square->edges->flags = kEdgeSelected;
    hole->attr = kPolyClosed | kPolyHole;
    hole->plane = &plane;
    square->chain = hole;
    hole->kind |= kLastSibling;
    hole->link = square;
    for (EDGE* e = square->edges; e; e = e->next) e->point->proj = Vec3{10, 20, 300};
  }
};

TEST_F(PolyDumpTest, FileDumpOfASquareWithAHole) {
  Fixture f;
  Vec3 point{1, 1, 5};
  TracePolyToFile(f.square, nullptr, &point);
  std::string want =
      "= = = NEW = = =\n"
      "Poly: (n=4): [geom:Clo attr:Sel kind:] (" + Hex(f.square) +
      ") (pln=  0.00000000,  0.00000000,  1.00000000, -2.00000000) (O=0)\n"
      "     shade=7, col=3, deep=2\n"
      " -1: (  1.00,  1.00,  5.00)     3.000000\n"
      "  0: [Sel] norm 1234abcd (    0.00000000,    0.00000000,    2.00000000) -> "
      "(  10.0,  20.0, 300.0)     0.000000\n"
      "  1: [] norm 00000000 (    4.00000000,    0.00000000,    2.00000000) -> "
      "(  10.0,  20.0, 300.0)     0.000000\n"
      "  2: [] norm 00000000 (    4.00000000,    4.00000000,    2.00000000) -> "
      "(  10.0,  20.0, 300.0)     0.000000\n"
      "  3: [] norm 00000000 (    0.00000000,    4.00000000,    2.00000000) -> "
      "(  10.0,  20.0, 300.0)     0.000000\n"
      "Hole  1: (n=3): [geom:Clo+Hol attr: kind:] (" + Hex(f.hole) +
      ") (pln=  0.00000000,  0.00000000,  1.00000000, -2.00000000) (O=0)\n"
      "     shade=-1, col=" + std::to_string(f.hole->wire) + ", deep=0\n"
      "  0: [] norm 00000000 (    1.00000000,    1.00000000,    2.00000000) -> "
      "(   0.0,   0.0,   0.0)     0.000000\n"
      "  1: [] norm 00000000 (    2.00000000,    1.00000000,    2.00000000) -> "
      "(   0.0,   0.0,   0.0)     0.000000\n"
      "  2: [] norm 00000000 (    1.00000000,    2.00000000,    2.00000000) -> "
      "(   0.0,   0.0,   0.0)     0.000000\n";
  std::string text;
  for (char c : TakeTraceText())
    if (c != '\r') text += c;  // the trace file ends its lines as text files do here
  size_t at = text.find("= = = NEW");
  ASSERT_NE(std::string::npos, at) << text;
  EXPECT_EQ(want, text.substr(at));
}

TEST_F(PolyDumpTest, WindowDumpLinesWithOwnerAndNearMark) {
  Fixture f;
  Node slab = {};
  slab.kind = kKindSlab;
  f.square->kind |= kLastSibling;  // the square is the slab's only polygon
  f.square->link = &slab;
  unsigned char* low = reinterpret_cast<unsigned char*>(&f.square->edges->point->proj.x);
  *low |= 1;  // the first vertex lies before the near plane
  TracePoly(f.square, nullptr, nullptr);
  std::vector<std::string> lines = TraceWindowLines();
  ASSERT_EQ(12u, lines.size());
  EXPECT_EQ("= = = NEW = = =", lines[0]);
  EXPECT_EQ("Poly: (n=4): [geom:Clo attr:Sel kind:] (" + Hex(f.square) + ") (" + Hex(&f.plane) +
                "= 0.000, 0.000, 1.000,-2.000) (O=4)",
            lines[1]);
  EXPECT_EQ("     shade=7, col=3, deep=2", lines[2]);
  EXPECT_EQ("  0: [Sel] norm 1234abcd (  0.00,  0.00,  2.00) -> (  10.000,  20.000, 300.000) out"
            "     0.000000",
            lines[3]);
  EXPECT_EQ("  1: [] norm 00000000 (  4.00,  0.00,  2.00) -> (  10.000,  20.000, 300.000)"
            "     0.000000",
            lines[4]);
  EXPECT_EQ(0u, lines[7].find("Hole  1: (n=3)"));
  EXPECT_NE(std::string::npos, lines[7].find("(O=0)")) << "a hole's window dump skips the owner";
  f.square->kind &= (uint16_t)~kLastSibling;
  f.square->link = nullptr;
}

TEST_F(PolyDumpTest, ACountThatDisagreesWithTheListIsMarked) {
  struct Case {
    int delta;
    size_t vertexLines;
  } cases[] = {{+2, 3}, {-1, 2}, {0, 3}};
  for (const Case& c : cases) {
    POLY* p = MakePoly({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    p->count = (uint16_t)(p->count + c.delta);
    if (GetTraceList()) SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
    TracePoly(p, "Tool:", nullptr);
    std::vector<std::string> lines = TraceWindowLines();
    ASSERT_EQ(2 + c.vertexLines, lines.size()) << c.delta;
    std::string head = "Tool: (n=" + std::to_string(p->count) + (c.delta ? " !!" : "") + "):";
    EXPECT_EQ(0u, lines[0].find(head)) << lines[0];
    EXPECT_NE(std::string::npos, lines[0].find("(0000000000000000=Null) (O=0)")) << lines[0];
  }
}

TEST_F(PolyDumpTest, SurfaceDumpShowsTheSiblingLinkAndTheMapping) {
  Fixture f;
  double mapping[5] = {0.5, 0.25, 2, 3, 45};  // offsets, scales, angle
  SurfaceAttachment surface = {};
  surface.texMapping = mapping;
  f.square->surface = &surface;
  TracePolySurface(f.square, "S:");
  std::vector<std::string> lines = TraceWindowLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ("S: (n=4): [geom:Clo attr:Sel kind:] (" + Hex(f.square) + ") (next=" +
                Hex(f.square->link) + ")",
            lines[0]);
  EXPECT_EQ("      surf:  ((0.50,0.25),45.00,(2.00,3.00))", lines[2]);
  EXPECT_EQ("  0: [Sel] norm 1234abcd (  0.00,  0.00,  2.00) -> (  10.000,  20.000, 300.000)",
            lines[3]);
  surface.texMapping = nullptr;
  if (GetTraceList()) SendMessageA(GetTraceList(), LB_RESETCONTENT, 0, 0);
  TracePolySurface(f.square, "S:");
  EXPECT_EQ("      surf:  (-)", TraceWindowLines()[2]);
  f.square->surface = nullptr;
}

}  // namespace

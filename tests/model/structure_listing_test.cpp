// The structure listing in the trace window: the model, the current building, floor and slab
// and the selection, chosen by the sub tool; the counts of each listing mode, the markers of
// the selection listing, and the labels and kind letters read from "StructureStrings".
#include "tests/model/store_test_env.h"


using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

POLY* Rect(double x0, double y0, double x1, double y1) {
  return MakePoly({{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}});
}

// ModelHead - b - f(2) - s [sp] - w[0..3] [one polygon each]
//               - f2(3) - s2 - r [r1 {rh}], o [o1]
// CnstrHead - k [k1]
struct Model {
  BUILD* b;
  FLOOR *f, *f2;
  SLAB *s, *s2;
  WALL* w[4];
  ROOF* r;
  OBJCT* o;
  CNSTR* k;
  POLY *r1, *rh;

  void Build() {
    b = NewBuild();
    f = NewFloor();
    f->number = 2;
    f2 = NewFloor();
    f2->number = 3;
    s = NewSlab();
    s2 = NewSlab();
    AdoptPolys(s, Rect(0, 0, 4, 4));
    for (int i = 0; i < 4; ++i) {
      w[i] = NewWall();
      AdoptPolys(w[i], Rect(i, 0, i + 1, 1));
    }
    w[2]->attr = 3;  // a layer
    r = NewRoof();
    r1 = Rect(0, 0, 3, 3);
    rh = Rect(1, 1, 2, 2);
    rh->attr = kPolyHole;
    AdoptPolys(r1, rh);
    AdoptPolys(r, r1);
    o = NewObject();
    AdoptPolys(o, Rect(5, 5, 6, 6));
    k = NewCnstr();
    AdoptPolys(k, MakePoly({{0, 5, 0}, {3, 5, 0}}));
    LinkChild(s, Chain({w[0], w[1], w[2], w[3]}));
    LinkChild(f, s);
    LinkChild(s2, Chain({r, o}));
    LinkChild(f2, s2);
    LinkChild(b, Chain({f, f2}));
    LinkChild(&ModelHead, b);
    LinkChild(&CnstrHead, k);
    CurBuild = b;
    CurFloor = f;
    CurSlab = s;
  }
};

class Structure : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    ResetModel();
    ResetStructureStrings();
    m.Build();
  }
  void TearDown() override {
    ResetStructureStrings();
    HookSetSubTool(0);
    CurBuild = nullptr;
    CurFloor = nullptr;
    CurSlab = nullptr;
    SelNode = nullptr;
    SelPoly = nullptr;
  }
  std::vector<std::string> List(int subTool) {
    HookSetSubTool(subTool);
    PrintStructure();
    return TraceWindowLines();
  }
  Model m;
};

TEST_F(Structure, ModelListingWithDefaultLabels) {
  std::vector<std::string> expected = {
      "",
      "<<< Structure of the Model >>>",
      "Building [F2+S2+W4+R1+O1] Current",
      "  Floor(2) [S1+W4+R0+O0] Current",
      "    Slab(L0)(pp 1) [W4+R0+O0] Current",
      "      Wall(L0)(pp 1)",
      "      Wall(L0)(pp 1)",
      "      Wall(L3)(pp 1)",
      "      Wall(L0)(pp 1)",
      "  Floor(3) [S1+W0+R1+O1]",
      "    Slab(L0)(pp 0) [W0+R1+O1]",
      "      Roof(L0)(pp 1)",
      "      Object(L0)(pp 1)",
  };
  EXPECT_EQ(expected, List(0));
}

TEST_F(Structure, FloorLabelWithItsOwnLetter) {
  ScratchFolder folder;
  std::string ini = folder.File("menu.ini");
  WriteWholeFile(ini, "[StructureStrings]\r\nFloor=E+Etage\r\nWall=Mauer\r\nRoof=\r\n"
                      "pp=np\r\nHeader=== Tree ==\r\n");
  LoadStructureStrings(ini.c_str());
  std::vector<std::string> lines = List(0);
  ASSERT_EQ(13u, lines.size());
  EXPECT_EQ("== Tree ==", lines[1]);
  EXPECT_EQ("Building [E2+S2+M4+R1+O1] Current", lines[2]);
  EXPECT_EQ("  Etage(2) [S1+M4+R0+O0] Current", lines[3]);
  EXPECT_EQ("    Slab(L0)(np 1) [M4+R0+O0] Current", lines[4]);
  // without a plus sign the whole value is the text and its first character the letter
  EXPECT_EQ("      Mauer(L0)(np 1)", lines[5]);
  EXPECT_EQ("  Etage(3) [S1+M0+R1+O1]", lines[9]);
  // an empty value keeps the built-in label
  EXPECT_EQ("      Roof(L0)(np 1)", lines[11]);
}

TEST_F(Structure, FloorLabelEPlusEtage) {
  ScratchFolder folder;
  std::string ini = folder.File("menu.ini");
  WriteWholeFile(ini, "[StructureStrings]\r\nFloor=E+Etage\r\n");
  LoadStructureStrings(ini.c_str());
  CurFloor = nullptr;
  std::vector<std::string> lines = List(0);
  ASSERT_LE(4u, lines.size());
  EXPECT_EQ("Building [E2+S2+W4+R1+O1] Current", lines[2]);
  EXPECT_EQ("  Etage(2) [S1+W4+R0+O0]", lines[3]);
}

TEST_F(Structure, ModesByTheSubTool) {
  struct Case {
    int subTool;
    std::vector<std::string> tail;  // the lines after the roof line's floor
  };
  const Case cases[] = {
      {kSubHole, {"      Roof(L0)(ph 1/1)", "      Object(L0)(ph 1/0)"}},
      {kSubCnstrLine, {"      Roof(L0)(pp 1)", "      Object(L0)(pp 1)", "Constructor(L0)(pp 1)"}},
      {kSubCnstrPoints,
       {"      Roof(L0)(pv 1/8)", "      Object(L0)(pv 1/4)", "Constructor(L0)(pv 1/2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.subTool);
    TraceWindowSuite::SetUp();
    std::vector<std::string> lines = List(c.subTool);
    ASSERT_EQ(11u + c.tail.size(), lines.size());
    EXPECT_EQ(c.tail, std::vector<std::string>(lines.begin() + 11, lines.end()));
  }
}

TEST_F(Structure, CurrentElementListings) {
  EXPECT_EQ((std::vector<std::string>{"", "<<< Current Floor >>>",
                                      "Floor(2) [S1+W4+R0+O0] Current",
                                      "  Slab(L0)(pp 1) [W4+R0+O0] Current",
                                      "    Wall(L0)(pp 1)", "    Wall(L0)(pp 1)",
                                      "    Wall(L3)(pp 1)", "    Wall(L0)(pp 1)"}),
            List(4452));
  TraceWindowSuite::SetUp();
  CurSlab = nullptr;
  EXPECT_EQ((std::vector<std::string>{"", "<<< Current Slab >>>"}), List(4458));
}

TEST_F(Structure, SelectionListingMarksAndSummaries) {
  ResetModel();
  WALL* w = NewWall();
  w->thickness = 0.25;
  POLY* a = Rect(0, 0, 1, 1);
  POLY* b = Rect(2, 0, 3, 1);
  AdoptPolys(w, static_cast<POLY*>(Chain({a, b})));
  WALL* v = NewWall();
  v->thickness = 0.125;
  POLY* c = MakePoly({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
  POLY* d = Rect(2, 0, 3, 1);
  AdoptPolys(v, static_cast<POLY*>(Chain({c, d})));
  LinkChild(&ModelHead, Chain({w, v}));
  a->state = b->state = kStateSelected;
  c->state = kStateSelected | kStateVrtxSelected;
  c->edges->flags = kEdgeSelected;
  c->edges->next->next->flags = kEdgeSelected;
  SelNode = v;
  SelPoly = d;
  std::vector<std::string> lines = List(kSubPolygons);
  std::vector<std::string> expected = {
      "",
      "<<< Selected elements >>>",
      "          Wall (0.250)",
      "=>          (pp 2)",
      "   Last   Wall (0.125)",
      "->          Polygon (2/5)",
      "   Last     Polygon",
  };
  EXPECT_EQ(expected, lines);
}

}  // namespace

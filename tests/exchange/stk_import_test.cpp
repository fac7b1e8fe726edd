// The import of Struktor library-unit files from small byte fixtures: units laid out side by
// side, lines, arcs, circles and polygons made on the base plane as constructors, the number
// lists of POLYGON records with both line ends, the settings with their limits, the centre
// points, damaged files refused with the model left as it was (or read on when the question is
// answered Yes), and the naming of the unit under the cursor point.
#include "exchange/stk_import.h"

#include "core/core.h"
#include "core/options.h"
#include "interaction/drawing_service.h"
#include "shell/cursor_point_service.h"
#include "tests/model/model_test_env.h"

#include <math.h>

#include <string>
#include <vector>

using namespace model_test;

namespace {

std::string Texts() {
  std::string s = StringSource();
  s += "8134 \"unit %s\"\n8135 \"no unit%s\"\n";
  for (int n : {9364, 9365, 9366}) s += std::to_string(n) + " \"m" + std::to_string(n) + " %1\"\n";
  return s;
}
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(Texts()));

class StkImport : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    ResetModelGlobals();
    STKcenteron.Set(false);
    STKmaxalfa.Set(15);
    STKscale.Set(1);
    STKgapratio.Set(0.1);
  }
  void TearDown() override {
    FreeStkObjects();
    ModelTest::TearDown();
  }
  // Imports the bytes as a file; the import's answer.
  int Import(const std::string& bytes) {
    std::string name = scratch.File("units.stk");
    WriteWholeFile(name, bytes);
    int32_t file = (int32_t)_lopen(name.c_str(), OF_READ);
    EXPECT_NE(HFILE_ERROR, file);
    int result = ConvertFromSTK(&file, name.c_str());
    if (file != HFILE_ERROR) _lclose((HFILE)file);
    return result;
  }
  // The constructors made, in the order of the units (LinkChild puts each in front).
  static std::vector<CNSTR*> Constructors() {
    std::vector<CNSTR*> list;
    for (Node* n = CnstrHead.child; n && n != &CnstrHead; n = n->link) {
      if (NodeKind(n) == kKindCnstr) list.insert(list.begin(), static_cast<CNSTR*>(n));
      if (n->kind & kLastSibling) break;
    }
    return list;
  }
  static std::vector<POLY*> Polys(CNSTR* c) {
    std::vector<POLY*> list;
    for (POLY* p = c->chain; p && p != (Node*)c; p = (POLY*)p->link) {
      list.push_back(p);
      if (p->kind & kLastSibling) break;
    }
    return list;
  }
  static std::vector<Vec3> Points(POLY* p) {
    std::vector<Vec3> list;
    for (EDGE* e = p->edges; e; e = e->next) list.push_back(e->point->pos);
    return list;
  }
  static void ExpectModelSound() {
    SetPtrProbing(1);
    BoxRecorder boxes;
    CheckModel();
    SetPtrProbing(0);
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes[0].text;
  }
  ScratchFolder scratch;
};

// A unit of the given name drawing one line from x0 to x1 at y.
std::string LineUnit(const char* name, double x0, double x1, double y = 0) {
  char text[200];
  snprintf(text, sizeof text,
           "Library Unit: %s Top view Begin\r\nLine2D( %g, %g, %g, %g)\r\n"
           "Library Unit: %s Top view End\r\n",
           name, x0, y, x1, y + 1, name);
  return text;
}

TEST_F(StkImport, UnitsAreCentredSideBySideWithTheirGap) {
  ASSERT_EQ(1, Import(LineUnit("Door", 10, 12) + LineUnit("Window", -1, 3, 5) +
                     LineUnit("Stair", 0, 3)));
  ASSERT_EQ(3, ObjNum);
  std::vector<CNSTR*> units = Constructors();
  ASSERT_EQ(3u, units.size());
  const double centres[] = {0, 4.4, 8.8};
  const char* names[] = {"Door", "Window", "Stair"};
  const StkObject* u = StkObjects;
  for (int k = 0; k < 3; ++k, u = u->next) {
    SCOPED_TRACE(names[k]);
    ASSERT_NE(nullptr, u);
    EXPECT_STREQ(names[k], u->name);
    EXPECT_NEAR(centres[k], (u->min.x + u->max.x) / 2, 1e-9);
    EXPECT_NEAR(0, (u->min.y + u->max.y) / 2, 1e-9);
    std::vector<POLY*> polys = Polys(units[k]);
    ASSERT_EQ(1u, polys.size());
    POLY* p = polys[0];
    EXPECT_EQ(kPolyCnstr, p->attr & (kPolyCnstr | kPolyClosed));
    EXPECT_EQ(BasePlane, p->plane);
    std::vector<Vec3> points = Points(p);
    ASSERT_EQ(2u, points.size());
    EXPECT_NEAR(centres[k], (points[0].x + points[1].x) / 2, 1e-9);
    EXPECT_NEAR(0, points[0].z, 0);
  }
  ExpectModelSound();
}

TEST_F(StkImport, TheImportReplacesTheModel) {
  CNSTR* old = NewCnstr();
  LinkChild(&CnstrHead, old);
  ASSERT_EQ(1, Import(LineUnit("A", 0, 1)));
  std::vector<CNSTR*> units = Constructors();
  ASSERT_EQ(1u, units.size());
  EXPECT_NE(nullptr, units[0]->chain);
}

TEST_F(StkImport, ArcsAndCirclesFollowTheAngleStep) {
  struct Case {
    const char* what;
    double maxAlfa;   // as set in the ini file
    const char* record;
    size_t points;    // 0: no polygon is made
    bool lastIsFirst;
  } cases[] = {
      {"full circle, 15 degrees", 15, "Circle2D( 0, 0, 1)", 26, true},
      {"60 degrees works as 45", 60, "Circle2D( 0, 0, 1)", 10, true},
      {"2 degrees works as 5", 2, "Circle2D( 0, 0, 1)", 74, true},
      {"arc from 0 to 90 degrees", 15, "Arch2D( 0, 0, 1, 0, 90)", 8, false},
      {"arc from 270 to 0 degrees", 45, "Arch2D( 0, 0, 1, 270, 0)", 4, false},
      {"arc from 90 to 170 degrees", 15, "Arch2D( 0, 0, 2, 90, 170)", 7, false},
      {"CIRCLE with angles 0 and 0: full circle", 45, "CIRCLE 0 0 0 1 0 0", 10, true},
      {"CIRCLE in radians, a half", 45, "CIRCLE 0 0 0 1 1.5707963 3.1415927", 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    STKmaxalfa.Set(c.maxAlfa);
    std::string file = std::string("Library Unit: U Top view Begin\r\n") + c.record +
                       "\r\nLine2D( 5, 0, 6, 0)\r\nLibrary Unit: U Top view End\r\n";
    ASSERT_EQ(1, Import(file));
    std::vector<CNSTR*> units = Constructors();
    ASSERT_EQ(1u, units.size());
    std::vector<POLY*> polys = Polys(units[0]);
    ASSERT_EQ(c.points ? 2u : 1u, polys.size());
    if (!c.points) continue;
    std::vector<Vec3> points = Points(polys[0]);
    EXPECT_EQ(c.points, points.size());
    if (c.lastIsFirst) {
      EXPECT_NEAR(points.front().x, points.back().x, 1e-9);
      EXPECT_NEAR(points.front().y, points.back().y, 1e-9);
    }
    EXPECT_EQ(kPolyCnstr, polys[0]->attr & (kPolyCnstr | kPolyClosed));
  }
  ExpectModelSound();
}

// The angles of an arc: an end that does not lie beyond the start goes one turn on, so an arc
// that starts at 0 degrees has its points; both angles zero is the full circle.
TEST_F(StkImport, ArcAnglesRunFromTheStartToTheNextEnd) {
  const double kDeg = M_PI / 180;
  const struct {
    const char* what;
    double a1, a2, maxAlfa;
    int n;
    double start, end;  // end without the tolerance
  } cases[] = {
      {"full circle", 0, 0, 45, 9, 0, 2 * M_PI},
      {"0 to 90 degrees", 0, 90 * kDeg, 15, 7, 0, 90 * kDeg},
      {"0 to 60 degrees in steps of 45", 0, 60 * kDeg, 45, 2, 0, 60 * kDeg},
      {"90 to 170 degrees", 90 * kDeg, 170 * kDeg, 15, 6, 90 * kDeg, 170 * kDeg},
      {"270 to 0 degrees runs on to 360", 270 * kDeg, 0, 15, 7, 270 * kDeg, 2 * M_PI},
      {"300 to 30 degrees crosses 0", 300 * kDeg, 30 * kDeg, 45, 3, 300 * kDeg, 390 * kDeg},
      {"-90 to 0 degrees", -90 * kDeg, 0, 45, 3, -90 * kDeg, 0},
      {"equal angles make a whole turn", 1, 1, 45, 9, 1, 1 + 2 * M_PI},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int n = 0;
    double start = 0, step = 0, end = 0;
    StkArcAngles(c.a1, c.a2, c.maxAlfa, &n, &start, &step, &end);
    EXPECT_EQ(c.n, n);
    EXPECT_NEAR(c.start, start, 1e-12);
    EXPECT_NEAR(c.end + 1e-5, end, 1e-12);
    EXPECT_NEAR((c.end - c.start) / c.n, step, 1e-12);
  }
}

TEST_F(StkImport, PolygonListsEndAtTheLineEndOfCarriageReturns) {
  // with CR LF the list stops at the line end; with a bare LF after a number the next line's
  // numbers join the same polygon
  struct Case {
    const char* what;
    const char* bytes;
    size_t points;
  } cases[] = {
      {"CR LF", "POLYGON 0 0 0 4 0 4 3 0 3\r\n1 1 2 2\r\n", 4},
      {"bare LF", "POLYGON 0 0 0 4 0 4 3 0 3\n1 1\r\n", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = std::string("Library Unit: P Elevation view Begin\r\n") + c.bytes +
                       "Library Unit: P Elevation view End\r\n";
    ASSERT_EQ(1, Import(file));
    std::vector<CNSTR*> units = Constructors();
    ASSERT_EQ(1u, units.size());
    std::vector<POLY*> polys = Polys(units[0]);
    ASSERT_EQ(1u, polys.size());
    EXPECT_EQ(c.points, Points(polys[0]).size());
    EXPECT_EQ(kPolyCnstr | kPolyClosed, polys[0]->attr & (kPolyCnstr | kPolyClosed));
    EXPECT_STREQ("P", StkObjects->name);
  }
}

TEST_F(StkImport, DrawnPolygonsAreClosedAndCentresMadeWhenAsked) {
  STKcenteron.Set(true);
  STKscale.Set(2);
  ASSERT_EQ(1, Import("Library Unit: Q Top view Begin\r\nStartPolygon\r\n"
                      "AddPolygonNode( 0, 0)\r\nAddPolygonNode( 2, 0)\r\nAddPolygonNode( 2, 1)\r\n"
                      "AddPolygonNode( 0, 1)\r\nPoly2D\r\nTextMiddle(\"label\")\r\n"
                      "Circle2D( 1, 0.5, 0.25)\r\nLibrary Unit: Q Top view End\r\n"));
  std::vector<CNSTR*> units = Constructors();
  ASSERT_EQ(1u, units.size());
  std::vector<POLY*> polys = Polys(units[0]);
  ASSERT_EQ(2u, polys.size());
  POLY* outline = polys[0];
  EXPECT_EQ(kPolyCnstr | kPolyClosed, outline->attr & (kPolyCnstr | kPolyClosed));
  std::vector<Vec3> points = Points(outline);
  ASSERT_EQ(4u, points.size());
  // scaled by 2 and centred: the box 0..4 x 0..2 around the origin
  EXPECT_NEAR(-2, points[0].x, 1e-9);
  EXPECT_NEAR(-1, points[0].y, 1e-9);
  EXPECT_NEAR(2, points[2].x, 1e-9);
  // the circle's centre as a constructor point at the unit's centre
  int groups = 0;
  for (Node* n = CnstrHead.child; n && n != &CnstrHead; n = n->link) {
    if (NodeKind(n) == kKindCvrtx) {
      ++groups;
      CVRTX* set = static_cast<CVRTX*>(n);
      ASSERT_NE(nullptr, set->points);
      VRTX* v = (VRTX*)set->points->item;
      EXPECT_NEAR(0, v->pos.x, 1e-9);
      EXPECT_NEAR(0, v->pos.y, 1e-9);
      EXPECT_EQ(nullptr, set->points->next);
    }
    if (n->kind & kLastSibling) break;
  }
  EXPECT_EQ(1, groups);
  ExpectModelSound();
}

// A damaged file, with the question answered No, is refused and the model stays; answered
// Yes, the damaged record adds nothing and the rest is read.
TEST_F(StkImport, DamagedFilesAskAndNoLeavesTheModelAsItWas) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* text;
    const char* caption;
    size_t polysWhenGoingOn;
  } cases[] = {
      {"numbers of a line", "Line2D( 1, x, 2, 3)\r\n", "ReadLine   Continue?", "sscanf", 1},
      {"numbers of an arc", "Arch2D( 1, 2)\r\n", "ReadArc   Continue?", "sscanf", 1},
      {"point without polygon", "AddPolygonNode( 1, 2)\r\n", "ConvertPoint   Continue?",
       "ActPoly is NULL", 1},
      {"end without polygon", "Poly2D\r\n", "EndPoly   Continue?", "ActPoly is NULL", 1},
      {"POLYGON inside a drawn polygon", "StartPolygon\r\nPOLYGON 0 0 0 1 0 1 1\r\n",
       "ConvertPoly   Continue?", "ActPoly is no NULL", 2},
      {"a letter in a POLYGON list", "POLYGON 0 0 0 1 0 x\r\n", "ReadReal   Continue?",
       "No REAL?", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = "Library Unit: D Top view Begin\r\nLine2D( 0, 0, 1, 1)\r\n" + c.bytes +
                       "Library Unit: D Top view End\r\n";
    ResetModelGlobals();
    CNSTR* old = NewCnstr();
    LinkChild(&CnstrHead, old);
    {
      BoxRecorder boxes({IDNO});
      EXPECT_EQ(0, Import(file));
      ASSERT_EQ(2u, boxes.boxes.size());
      EXPECT_EQ(c.text, boxes.boxes[0].text);
      EXPECT_EQ(c.caption, boxes.boxes[0].caption);
      EXPECT_EQ("m9366 " + scratch.File("units.stk"), boxes.boxes[1].text);
    }
    std::vector<CNSTR*> units = Constructors();
    ASSERT_EQ(1u, units.size());
    EXPECT_EQ(old, units[0]);
    EXPECT_EQ(0, ObjNum);
    {
      BoxRecorder boxes({IDYES, IDYES, IDYES});
      EXPECT_EQ(1, Import(file));
      EXPECT_EQ(1u, boxes.boxes.size());
    }
    units = Constructors();
    ASSERT_EQ(1u, units.size());
    EXPECT_EQ(c.polysWhenGoingOn, Polys(units[0]).size());
    ExpectModelSound();
  }
}

// Numbers that no unit can have (not finite, beyond the coordinates a model holds, arcs of
// more than two turns that would take millions of points) refuse the file with the import's
// message, without a question; the model and the units of the last import stay.
TEST_F(StkImport, NumbersOutOfRangeAreRefusedAndTheLastImportStays) {
  const char* records[] = {
      "Line2D( 1e20, 0, 1, 1)",
      "Line2D( 0, 0, inf, 1)",
      "Line2D( 0, nan, 1, 1)",
      "Line2D( 0, 0, 1, -1000001)",
      "LINE 0 0 0 1e300 1",
      "Arch2D( 0, 0, 1, 10, 1e9)",
      "Arch2D( 0, 0, 1, -800, 90)",
      "Arch2D( 0, 0, 2e6, 10, 90)",
      "CIRCLE 0 0 0 1 0 5e8",
      "CIRCLE 0 0 0 1 nan 1",
      "Circle2D( 0, 0, 1e7)",
      "Circle2D( inf, 0, 1)",
      "StartPolygon\r\nAddPolygonNode( 1e30, 2)\r\nPoly2D",
      "POLYGON 0 0 0 1 99999999999999999999999 1",
  };
  for (const char* record : records) {
    SCOPED_TRACE(record);
    ResetModelGlobals();
    ASSERT_EQ(1, Import(LineUnit("Door", 0, 2)));
    std::vector<CNSTR*> before = Constructors();
    std::string file = std::string("Library Unit: D Top view Begin\r\nLine2D( 0, 0, 1, 1)\r\n") +
                       record + "\r\nLibrary Unit: D Top view End\r\n";
    DWORD start = GetTickCount();
    {
      BoxRecorder boxes;
      EXPECT_EQ(0, Import(file));
      ASSERT_EQ(1u, boxes.boxes.size());
      EXPECT_EQ("m9366 " + scratch.File("units.stk"), boxes.boxes[0].text);
    }
    EXPECT_LT(GetTickCount() - start, 2000u);
    EXPECT_EQ(before, Constructors());
    ASSERT_EQ(1, ObjNum);
    ASSERT_NE(nullptr, StkObjects);
    EXPECT_STREQ("Door", StkObjects->name);
    EXPECT_EQ(nullptr, StkObjects->next);
  }
  ExpectModelSound();
}

// A refused file leaves the units that "Name of STK object" searches, for every way it fails.
TEST_F(StkImport, ARefusedFileKeepsTheUnitsOfTheLastImport) {
  ASSERT_EQ(1, Import(LineUnit("Door", 0, 2) + LineUnit("Window", 0, 4)));
  const std::string refused[] = {
      "",                                      // no unit
      "Line2D( 0, 0, 1, 1)\r\n",               // records outside any unit
      LineUnit("New", 0, 1) + "Line2D( 1, x, 2, 3)\r\n",  // a fault answered No
  };
  for (const std::string& bytes : refused) {
    BoxRecorder boxes({IDNO});
    EXPECT_EQ(0, Import(bytes));
    ASSERT_EQ(2, ObjNum);
    EXPECT_STREQ("Door", StkObjects->name);
    EXPECT_STREQ("Window", StkObjects->next->name);
    CursorModelPoint = Vec3{4.4, -0.3, 0};
    NameOfStkObject();
    EXPECT_STREQ("unit Window", PromptText);
  }
}

TEST_F(StkImport, FilesWithoutAUnitAreRefused) {
  const std::string cases[] = {
      "",
      std::string("\x00\x01\xff\xfe binary", 12),
      "Line2D( 0, 0, 1, 1)\r\n",
      "just some text\r\nLibrary Unit: A Top view Begin\r\n",
  };
  for (const std::string& bytes : cases) {
    ResetModelGlobals();
    CNSTR* old = NewCnstr();
    LinkChild(&CnstrHead, old);
    BoxRecorder boxes;
    EXPECT_EQ(0, Import(bytes));
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("m9365 " + scratch.File("units.stk"), boxes.boxes[0].text);
    EXPECT_EQ(old, CnstrHead.child);
    EXPECT_EQ(0, ObjNum);
  }
}

TEST_F(StkImport, AnOverlongLineIsAskedAbout) {
  std::string file = "Library Unit: L Top view Begin\r\nLine2D( 0, 0, 1, 1)\r\n" +
                     std::string("Line2D( 0, 0, 1,") + std::string(120, ' ') + "1)\r\n" +
                     "Library Unit: L Top view End\r\n";
  BoxRecorder boxes({IDYES});
  // the overlong line counts as unrecognised: the file is read up to it
  EXPECT_EQ(1, Import(file));
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("NextLine   Continue?", boxes.boxes[0].text);
  EXPECT_EQ("The input line is too long", boxes.boxes[0].caption);
  ASSERT_EQ(1u, Constructors().size());
  ExpectModelSound();
}

TEST_F(StkImport, TheCommandNamesTheUnitUnderThePoint) {
  ASSERT_EQ(1, Import(LineUnit("Door", 0, 2) + LineUnit("Window", 0, 4)));
  struct Case {
    double x, y;
    const char* prompt;
  } cases[] = {
      {0.5, 0.2, "unit Door"},
      {4.4, -0.3, "unit Window"},
      {2.0, 0, "no unit"},    // in the gap
      {0.5, 0.5, "no unit"},  // on the edge of the box
  };
  for (const Case& c : cases) {
    CursorModelPoint = Vec3{c.x, c.y, 0};
    NameOfStkObject();
    EXPECT_STREQ(c.prompt, PromptText) << c.x << "," << c.y;
  }
  // a single unit is named wherever the point is
  ASSERT_EQ(1, Import(LineUnit("Door", 0, 2)));
  CursorModelPoint = Vec3{100, 100, 0};
  NameOfStkObject();
  EXPECT_STREQ("unit Door", PromptText);
  FreeStkObjects();
  NameOfStkObject();
  EXPECT_STREQ("no unit", PromptText);
}

TEST_F(StkImport, ResettingTheModelFreesTheUnits) {
  ASSERT_EQ(1, Import(LineUnit("Door", 0, 2)));
  ASSERT_EQ(1, ObjNum);
  ResetModelGlobals();
  EXPECT_EQ(0, ObjNum);
  EXPECT_EQ(nullptr, StkObjects);
}

}  // namespace

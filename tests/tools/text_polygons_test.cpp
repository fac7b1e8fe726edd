// Three-dimensional text as model polygons: the quadrilateral fit (corners onto corners, every
// point onto its bilinear image, no text and a message for a quadrilateral without a finite
// fit), the path fit along the path's edges, constructor mode with every contour its own
// polygon, solid letters closed by back faces and side walls that pass the model check, the
// menu's "Paste Text" and the credits text each taken back by one undo step.
// KX_TEST_USES_DISPLAY: the clipboard is the display's.
#include "tests/model/builders_test_env.h"

#include "tools/tools.h"

#include <math.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace builders_test;

namespace {

const UndoRecordingHooks kRecordingHooks = UndoHooks;

std::string TextStrings() {
  std::string s = builders_test::StringSource();
  s += "9248 \"m9248\"\n9249 \"m9249\"\n";
  return s;
}
class TextEnvironment : public model_test::Environment {
 public:
  TextEnvironment() : model_test::Environment(TextStrings()) {}
};
::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

void PutRichText(const std::string& body) {
  std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Liberation Sans;}}\\plain\\f0\\fs24 " + body + "}";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, rtf.size() + 1);
  memcpy(GlobalLock(block), rtf.c_str(), rtf.size() + 1);
  GlobalUnlock(block);
  SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), block);
  CloseClipboard();
}

// The laid-out text of the clipboard and its bounds.
TextRecord* LaidOutText(const std::string& body, double bounds[4]) {
  PutRichText(body);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_EQ(1, OpenTextWindow(instance, &TextChars));
  TextRecord* text = GlyphOutlines(nullptr, &TextChars);
  CloseTextWindow(instance, &TextChars);
  if (!text) return nullptr;
  FillTextBoxes(text);
  LayoutText(text);
  GetTextBounds(text, bounds);
  return text;
}

std::vector<Vec2> TextPoints(TextRecord* text) {
  std::vector<Vec2> out;
  for (int l = 0; l < text->lineCount; ++l)
    for (int c = 0; c < TextLines(text)[l]->charCount; ++c) {
      TextChar* ch = LineChars(TextLines(text)[l])[c];
      for (int k = 0; k < ch->contourCount; ++k)
        for (int i = 0; i < CharContours(ch)[k]->pointCount; ++i)
          out.push_back(ContourPoints(CharContours(ch)[k])[i]);
    }
  return out;
}

// A four-vertex polygon on the base plane, not cleaned.
POLY* Quad(std::initializer_list<Vec3> corners) {
  POLY* p = NewPoly();
  p->attr = kPolyClosed;
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& c : corners) AppendNewVertex(&cells)->point->pos = c;
  PlaneEq eq = {0, 0, 1, 0};
  SetPolyPlaneEqClassify(p, &eq);
  return p;
}

std::vector<POLY*> Chain(POLY* chain) {
  std::vector<POLY*> out;
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) out.push_back(p);
  return out;
}

std::vector<POLY*> Holes(POLY* p) {
  std::vector<POLY*> out;
  for (Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
    out.push_back(static_cast<POLY*>(h));
  return out;
}

Vec3 Bilinear(const Vec3 P[4], double s, double t) {
  Vec3 out;
  double w[4] = {(1 - s) * (1 - t), s * (1 - t), s * t, (1 - s) * t};
  out.x = out.y = out.z = 0;
  for (int i = 0; i < 4; ++i) {
    out.x += w[i] * P[i].x;
    out.y += w[i] * P[i].y;
    out.z += w[i] * P[i].z;
  }
  return out;
}

double Apart(const Vec3& a, const Vec3& b) {
  return sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class TextPolygons : public BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    SetTextTolerance(1);
    CurMainTool = kMainObject;
    SetCurPlane(BasePlane);
    TextPlacement = TextPlacementRecord{};
  }
  void TearDown() override {
    for (POLY* p : loose) p->link = nullptr;  // one at a time, not as chains
    for (POLY* p : loose) DeletePolyQuiet(p);
    FreeTextChain(text);
    ClearUndoRedo();
    Undo.levels = 0;
    Undo.recording = 0;
    BuildersTest::TearDown();
  }
  void Record() {
    Undo = UndoStateRecord{1, 16, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    UndoHooks = kRecordingHooks;
  }
  TextRecord* text = nullptr;
  std::vector<POLY*> loose;
};

struct QuadCase {
  const char* name;
  Vec3 corners[4];
};

TEST_F(TextPolygons, QuadCornersMeetAndInnerPointsTakeTheirBilinearImage) {
  const QuadCase cases[] = {
      {"rectangle", {{0, 0, 0}, {8, 0, 0}, {8, 2, 0}, {0, 2, 0}}},
      {"trapezoid", {{0, 0, 0}, {8, 0, 0}, {6, 3, 0}, {1, 2, 0}}},
      {"turned", {{5, 5, 0}, {5, 9, 0}, {3, 9, 0}, {3, 5, 0}}}};
  double bounds[4];
  text = LaidOutText("H", bounds);
  ASSERT_NE(nullptr, text);
  EXPECT_NEAR(0, bounds[0], 1e-9);
  EXPECT_NEAR(0, bounds[1], 1e-9);
  double W = bounds[2], H = bounds[3];
  std::vector<Vec2> points = TextPoints(text);
  for (const QuadCase& c : cases) {
    POLY* target = Quad({c.corners[0], c.corners[1], c.corners[2], c.corners[3]});
    loose.push_back(target);
    TextPlacement.target = target;
    POLY* made = BuildTextInQuad(text, bounds);
    std::vector<POLY*> polys = Chain(made);
    ASSERT_EQ(1u, polys.size()) << c.name;  // an H: one outline, no hole
    // every corner of the quadrilateral is a vertex of the H's outline
    for (const Vec3& corner : c.corners) {
      double nearest = 1e9;
      for (EDGE* e = polys[0]->edges; e; e = e->next)
        nearest = fmin(nearest, Apart(e->point->pos, corner));
      EXPECT_LT(nearest, 1e-9) << c.name;
    }
    // every vertex is the bilinear image of a point of the text
    for (EDGE* e = polys[0]->edges; e; e = e->next) {
      double nearest = 1e9;
      for (const Vec2& q : points)
        nearest = fmin(nearest, Apart(e->point->pos, Bilinear(c.corners, q.x / W, q.y / H)));
      EXPECT_LT(nearest, 1e-9) << c.name;
    }
    EXPECT_EQ(BasePlane, polys[0]->plane) << c.name;
    loose.insert(loose.end(), polys.begin(), polys.end());
  }
}

TEST_F(TextPolygons, AQuadrilateralWithoutAFiniteFitMakesNoTextAndSaysSo) {
  const QuadCase cases[] = {
      {"repeated corner", {{0, 0, 0}, {0, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
      {"fourth corner on the first edge's line", {{0, 0, 0}, {4, 0, 0}, {6, 2, 0}, {8, 0, 0}}}};
  double bounds[4];
  text = LaidOutText("o", bounds);
  ASSERT_NE(nullptr, text);
  for (const QuadCase& c : cases) {
    POLY* target = Quad({c.corners[0], c.corners[1], c.corners[2], c.corners[3]});
    loose.push_back(target);
    ASSERT_EQ(4, target->count) << c.name;
    TextPlacement.target = target;
    BoxRecorder boxes;
    EXPECT_EQ(nullptr, BuildTextInQuad(text, bounds)) << c.name;
    EXPECT_EQ(std::vector<std::string>{"m9248|m9249"}, Shown(boxes)) << c.name;
  }
}

TEST_F(TextPolygons, ObjectLettersNestTheirHolesAndConstructorLettersDoNot) {
  const struct {
    int mainTool;
    size_t polygons;
    size_t holes;
    uint8_t flags;
  } cases[] = {{kMainObject, 2, 3, kPolyClosed}, {kMainCnstr, 5, 0, kPolyClosed | kPolyCnstr}};
  double bounds[4];
  text = LaidOutText("oB", bounds);
  ASSERT_NE(nullptr, text);
  for (const auto& c : cases) {
    CurMainTool = c.mainTool;
    POLY* target = Quad({{0, 0, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}});
    loose.push_back(target);
    TextPlacement.target = target;
    std::vector<POLY*> polys = Chain(BuildTextInQuad(text, bounds));
    EXPECT_EQ(c.polygons, polys.size()) << c.mainTool;
    size_t holes = 0;
    for (POLY* p : polys) {
      EXPECT_EQ(c.flags, p->attr & (kPolyClosed | kPolyCnstr | kPolyHole)) << c.mainTool;
      for (POLY* h : Holes(p)) {
        ++holes;
        EXPECT_TRUE(h->attr & kPolyHole);
      }
    }
    EXPECT_EQ(c.holes, holes) << c.mainTool;
    loose.insert(loose.end(), polys.begin(), polys.end());
  }
}

// Every edge of the faces (holes included) with the number of faces that hold it.
std::map<std::pair<const VRTX*, const VRTX*>, int> EdgeUses(const std::vector<POLY*>& faces) {
  std::map<std::pair<const VRTX*, const VRTX*>, int> uses;
  for (POLY* f : faces) {
    std::vector<POLY*> rings = Holes(f);
    rings.insert(rings.begin(), f);
    for (POLY* r : rings)
      for (EDGE* e = r->edges; e; e = e->next) {
        const VRTX* a = e->point;
        const VRTX* b = (e->next ? e->next : r->edges)->point;
        uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)]++;
      }
  }
  return uses;
}

TEST_F(TextPolygons, SolidLettersAreClosedAndOneUndoTakesThemBack) {
  double bounds[4];
  text = LaidOutText("oB", bounds);
  ASSERT_NE(nullptr, text);
  POLY* target = Quad({{0, 0, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}});
  TextPlacement.target = target;
  TextPlacement.depth = 0.5;
  TextPlacement.depthDirection = Vec3{0, 0, 1};
  TextPlacement.backFrom = 0;
  TextPlacement.backTo = bounds[2];
  POLY* made = BuildTextInQuad(text, bounds);
  std::vector<POLY*> faces = Chain(made);
  DeletePolyQuiet(target);  // a loose polygon on a plane fails the model check
  ASSERT_GT(faces.size(), 4u);
  size_t front = 0, back = 0, walls = 0;
  for (POLY* f : faces) {
    bool atBack = true, atFront = true;
    for (EDGE* e = f->edges; e; e = e->next) {
      atBack = atBack && fabs(e->point->pos.z - 0.5) < 1e-9;
      atFront = atFront && fabs(e->point->pos.z) < 1e-9;
    }
    (atFront ? front : atBack ? back : walls)++;
  }
  EXPECT_EQ(2u, front);
  EXPECT_EQ(2u, back);
  // closed: every edge borders exactly two faces
  int open = 0;
  for (const auto& use : EdgeUses(faces)) open += use.second != 2;
  EXPECT_EQ(0, open);
  BoxRecorder boxes;
  Record();
  CloseUndoStep();
  CreateElemFromPolys(made);
  CloseUndoStep();

  EXPECT_EQ("", CheckTrace());
  ASSERT_EQ(1u, NodesOfKind(&ModelHead, kKindObjct).size());
  EXPECT_EQ(faces.size(), PolysOf(NodesOfKind(&ModelHead, kKindObjct)[0]).size());
  UndoStep();
  EXPECT_EQ(0u, NodesOfKind(&ModelHead, kKindObjct).size());
  EXPECT_EQ("", CheckTrace());
}

TEST_F(TextPolygons, PathModeRunsTheLettersAlongTheEdges) {
  double bounds[4];
  text = LaidOutText("HHHH", bounds);
  ASSERT_NE(nullptr, text);
  POLY* path = NewPoly();
  EdgeCursor cells = StartEdges(path);
  const Vec3 corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}};
  for (const Vec3& c : corners) AppendNewVertex(&cells)->point->pos = c;
  loose.push_back(path);
  TextPlacement.target = path;
  TextPlacement.up = Vec3{0, 0, 1};
  TextPlacement.height = 1;
  std::vector<POLY*> polys = Chain(BuildTextAlongPath(text, bounds));
  ASSERT_GE(polys.size(), 4u);
  int first = 0, second = 0;
  double top = 0;
  for (POLY* p : polys) {
    bool onFirst = true, onSecond = true;
    for (EDGE* e = p->edges; e; e = e->next) {
      const Vec3& v = e->point->pos;
      onFirst = onFirst && fabs(v.y) < 1e-9 && v.x > -1e-9 && v.x < 4 + 1e-9;
      onSecond = onSecond && fabs(v.x - 4) < 1e-9 && v.y > -1e-9 && v.y < 4 + 1e-9;
      top = fmax(top, v.z);
      EXPECT_GT(v.z, -1e-9);
    }
    EXPECT_TRUE(onFirst || onSecond);
    first += onFirst;
    second += onSecond;
    EXPECT_EQ(kPolyClosed, p->attr & (kPolyClosed | kPolyCnstr));
  }
  EXPECT_GE(first, 2);
  EXPECT_GE(second, 2);
  EXPECT_NEAR(1, top, 1e-9);  // the height the tool gives
  loose.insert(loose.end(), polys.begin(), polys.end());
}

// An open path through the corners, on no plane.
POLY* Path(std::initializer_list<Vec3> corners) {
  POLY* path = NewPoly();
  EdgeCursor cells = StartEdges(path);
  for (const Vec3& c : corners) AppendNewVertex(&cells)->point->pos = c;
  return path;
}

// The path beside a path: every edge moved by the depth toward up x its direction, the
// corners where the moved edges meet; a closed outline either way round.
TEST_F(TextPolygons, TheBackPathRunsBesideThePathAtTheDepth) {
  const struct {
    const char* name;
    bool closed;
    std::vector<Vec3> corners;
    double depth;
    std::vector<Vec3> beside;
  } cases[] = {
      {"left turn", false, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, 0.5,
       {{0, 0.5, 0}, {3.5, 0.5, 0}, {3.5, 4, 0}}},
      {"left turn, other side", false, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, -0.5,
       {{0, -0.5, 0}, {4.5, -0.5, 0}, {4.5, 4, 0}}},
      {"counter-clockwise square", true, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, 0.5,
       {{0.5, 0.5, 0}, {3.5, 0.5, 0}, {3.5, 3.5, 0}, {0.5, 3.5, 0}}},
      {"clockwise square", true, {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}}, 0.5,
       {{-0.5, -0.5, 0}, {-0.5, 4.5, 0}, {4.5, 4.5, 0}, {4.5, -0.5, 0}}},
  };
  for (const auto& c : cases) {
    POLY* path;
    if (c.closed) {
      path = Quad({c.corners[0], c.corners[1], c.corners[2], c.corners[3]});
    } else {
      path = Path({c.corners[0], c.corners[1], c.corners[2]});
    }
    loose.push_back(path);
    POLY* back = OffsetTextPath(path, Vec3{0, 0, 1}, c.depth);
    ASSERT_NE(nullptr, back) << c.name;
    loose.push_back(back);
    ASSERT_EQ((int)c.beside.size(), (int)back->count) << c.name;
    EDGE* e = back->edges;
    for (size_t i = 0; i < c.beside.size(); ++i, e = e->next)
      EXPECT_LT(Apart(c.beside[i], e->point->pos), 1e-9) << c.name << " corner " << i;
  }
}

// Points of faces that lie within 1e-7 of each other are one point.
struct PointIndex {
  std::vector<Vec3> points;
  int Of(const Vec3& p) {
    for (size_t i = 0; i < points.size(); ++i)
      if (Apart(points[i], p) < 1e-7) return (int)i;
    points.push_back(p);
    return (int)points.size() - 1;
  }
};

// Letters along a path with a back path are solid: the fronts on the path's planes, the
// backs on the back path's, stretched so that they end at its corners, and walls between
// them; the letter on the corner is cut there into two pieces without a wall along the cut,
// so that the faces close up at the corner; made into an object the model check is silent
// and one undo takes them back.
TEST_F(TextPolygons, SolidLettersAlongAPathCloseUpAroundTheCorner) {
  double bounds[4];
  text = LaidOutText("HHH", bounds);
  ASSERT_NE(nullptr, text);
  POLY* path = Path({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}});
  loose.push_back(path);
  const Vec3 up = {0, 0, 1};
  POLY* back = OffsetTextPath(path, up, 0.5);
  ASSERT_NE(nullptr, back);
  TextPlacement.target = path;
  TextPlacement.backPath = back;
  TextPlacement.up = up;
  TextPlacement.height = 1;
  TextPlacement.depth = 0.5;
  POLY* made = BuildTextAlongPath(text, bounds);
  DeletePolyQuiet(back);  // a loose polygon on a plane fails the model check
  TextPlacement.backPath = nullptr;
  std::vector<POLY*> faces = Chain(made);
  // where each face lies: 0 front of the first edge, 1 front of the second, 2 and 3 their backs
  const struct {
    const char* name;
    int axis;
    double at, from, to;
  } places[] = {{"first front", 1, 0, 0, 4},
                {"second front", 0, 4, 0, 4},
                {"first back", 1, 0.5, 0, 3.5},
                {"second back", 0, 3.5, 0.5, 4}};
  int count[4] = {0, 0, 0, 0}, walls = 0;
  double top = 0;
  for (POLY* f : faces) {
    int place = -1;
    for (int k = 0; k < 4 && place < 0; ++k) {
      bool in = true;
      for (EDGE* e = f->edges; e && in; e = e->next) {
        const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
        double along = v[1 - places[k].axis];
        in = fabs(v[places[k].axis] - places[k].at) < 1e-9 && along > places[k].from - 1e-9 &&
             along < places[k].to + 1e-9;
      }
      if (in) place = k;
    }
    for (EDGE* e = f->edges; e; e = e->next) top = fmax(top, e->point->pos.z);
    if (place < 0)
      ++walls;
    else
      ++count[place];
  }
  // three letters, the middle one cut at the corner: two pieces on each side, front and back
  for (int k = 0; k < 4; ++k) EXPECT_EQ(2, count[k]) << places[k].name;
  EXPECT_GT(walls, 24);
  EXPECT_NEAR(1, top, 1e-9);
  // closed: every edge, by its ends' places, borders exactly two faces
  PointIndex index;
  std::map<std::pair<int, int>, int> uses;
  for (POLY* f : faces) {
    std::vector<POLY*> rings = Holes(f);
    rings.insert(rings.begin(), f);
    for (POLY* r : rings)
      for (EDGE* e = r->edges; e; e = e->next) {
        int a = index.Of(e->point->pos), b = index.Of((e->next ? e->next : r->edges)->point->pos);
        uses[a < b ? std::make_pair(a, b) : std::make_pair(b, a)]++;
      }
  }
  int open = 0;
  for (const auto& use : uses) open += use.second != 2;
  EXPECT_EQ(0, open);
  BoxRecorder boxes;
  Record();
  CloseUndoStep();
  CreateElemFromPolys(made);
  CloseUndoStep();
  EXPECT_EQ("", CheckTrace());
  ASSERT_EQ(1u, NodesOfKind(&ModelHead, kKindObjct).size());
  UndoStep();
  EXPECT_EQ(0u, NodesOfKind(&ModelHead, kKindObjct).size());
  EXPECT_EQ("", CheckTrace());
}

TEST_F(TextPolygons, PasteTextFillsTheActiveQuadrilateralAsOneUndoStep) {
  PutRichText("Ab\\par cd");
  BoxRecorder boxes;
  POLY* target = Quad({{0, 0, 0}, {6, 0, 0}, {6, 3, 0}, {0, 3, 0}});
  ASSERT_NE(nullptr, MakeCnstrOfPoly(target));  // the quadrilateral a constructor of the model
  SetActive(target);
  Record();
  MakeTextObject();
  std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
  ASSERT_EQ(1u, objects.size());
  EXPECT_EQ(4u, PolysOf(objects[0]).size());  // A, b, c, d with their holes
  EXPECT_EQ("", CheckTrace());
  UndoStep();
  EXPECT_EQ(0u, NodesOfKind(&ModelHead, kKindObjct).size());
  // as constructor lines with another main tool
  CurMainTool = kMainCnstr;
  size_t before = NodesOfKind(&CnstrHead, kKindCnstr).size();
  MakeTextObject();
  std::vector<Node*> cnstrs = NodesOfKind(&CnstrHead, kKindCnstr);
  ASSERT_EQ(before + 1, cnstrs.size());
  EXPECT_EQ(7u, PolysOf(cnstrs[0]).size());  // every contour its own polygon
  EXPECT_EQ("", CheckTrace());
  UndoStep();
  EXPECT_EQ(before, NodesOfKind(&CnstrHead, kKindCnstr).size());
  SetActive(nullptr);
}

TEST_F(TextPolygons, CreditsAreOneFlatObjectSixWideAndTwoHigh) {
  BoxRecorder boxes;
  for (int which : {0, 1, 2, 7}) {
    EXPECT_LE(strlen(CreditTexts[which == 7 ? 0 : which]), 23u);
    Record();
    DrawCreditsText(which);
    std::vector<Node*> objects = NodesOfKind(&ModelHead, kKindObjct);
    ASSERT_EQ(1u, objects.size()) << which;
    double low[3] = {1e9, 1e9, 1e9}, high[3] = {-1e9, -1e9, -1e9};
    for (POLY* p : PolysOf(objects[0]))
      for (EDGE* e = p->edges; e; e = e->next) {
        const double v[3] = {e->point->pos.x, e->point->pos.y, e->point->pos.z};
        for (int i = 0; i < 3; ++i) {
          low[i] = fmin(low[i], v[i]);
          high[i] = fmax(high[i], v[i]);
        }
      }
    EXPECT_NEAR(-3, low[0], 1e-9) << which;
    EXPECT_NEAR(3, high[0], 1e-9) << which;
    EXPECT_NEAR(0, low[1], 1e-9) << which;
    EXPECT_NEAR(0, high[1], 1e-9) << which;
    EXPECT_NEAR(0, low[2], 1e-9) << which;
    EXPECT_NEAR(2, high[2], 1e-9) << which;
    EXPECT_EQ("", CheckTrace());
    UndoStep();
    EXPECT_EQ(0u, NodesOfKind(&ModelHead, kKindObjct).size()) << which;
    ClearUndoRedo();
  }
}

}  // namespace

// The colour changes of a library element: a recolouring of every polygon of one colour kept as
// one record, its undo giving back exactly the colours there were (polygons that had the new
// colour before keep it), redo repeating it, actions of several records undone and redone
// together, a new change dropping what could be redone; the colour runs starting at recoloured
// polygons, merging equal colours and never covering more than 256 polygons, numbered with the
// sub-objects reversed as instances hold them and renewed after undo and redo; a new instance
// showing the recoloured element; and the order of sub-objects reversed.
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "colour/colour.h"
#include "modelfile/modelfile.h"
#include "objects/library_file.h"

using namespace model_test;
using namespace model_file_test;
using namespace lib_elem_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new lib_elem_test::Environment);

class LibColourChanges : public LibElemTest {
 protected:
  void SetUp() override {
    LibElemTest::SetUp();
    element.root = NewObject();
  }
  void TearDown() override {
    CurLibElem = nullptr;
    FreeObject(element.root);
    LibElemTest::TearDown();
  }
  // The element's polygons in the given shades, in walk order; it becomes the current element.
  void Shades(std::initializer_list<int> shades) {
    Node* first = nullptr;
    Node* last = nullptr;
    for (int s : shades) {
      POLY* p = Square((double)polys.size());
      p->shade = (int16_t)s;
      p->wire = (uint8_t)(s + 1);
      polys.push_back(p);
      if (last)
        last->link = p;
      else
        first = p;
      last = p;
    }
    AdoptPolys(element.root, static_cast<POLY*>(first));
    CurLibElem = &element;
  }
  std::vector<int> ShadesNow() {
    std::vector<int> v;
    for (POLY* p : polys) v.push_back(p->shade);
    return v;
  }
  std::vector<int> WiresNow() {
    std::vector<int> v;
    for (POLY* p : polys) v.push_back(p->wire);
    return v;
  }
  const InstParams* Block() { return element.root->params; }
  OpenedLibElem element = {};
  std::vector<POLY*> polys;
};

TEST_F(LibColourChanges, RecolouringOneShadeIsOneRecordThatUndoGivesBackExactly) {
  Shades({5, 9, 5, 2, 9});
  ASSERT_EQ(2, RecolourLibElem(1, 5, 9));
  EXPECT_EQ((std::vector<int>{9, 9, 9, 2, 9}), ShadesNow());
  ASSERT_NE(nullptr, Block());
  ASSERT_EQ(1, Block()->changeCount);
  const LibColorChange& c = Block()->changes[0];
  EXPECT_EQ(kLibColourShadeAction, c.type);
  EXPECT_EQ(0, c.poly) << "every polygon of the element";
  EXPECT_EQ(5, c.old);
  EXPECT_EQ(9, c.now);
  for (POLY* p : {polys[0], polys[2]}) EXPECT_TRUE(p->drawFlags & kDrawColourChanged);
  EXPECT_FALSE(polys[1]->drawFlags & kDrawColourChanged);
  // the polygons that were 9 before keep 9
  EXPECT_EQ(1, UndoLibColorChange());
  EXPECT_EQ((std::vector<int>{5, 9, 5, 2, 9}), ShadesNow());
  EXPECT_EQ(0, Block()->changeCount);
  EXPECT_EQ(1, RedoLibColorChange());
  EXPECT_EQ((std::vector<int>{9, 9, 9, 2, 9}), ShadesNow());
  EXPECT_EQ(0, RedoLibColorChange()) << "nothing more to redo";
  EXPECT_EQ((std::vector<int>{9, 9, 9, 2, 9}), ShadesNow());
}

TEST_F(LibColourChanges, PaintedPolygonsAreUndoneAndRedoneByAction) {
  struct Step {
    int poly, shadeMode, colour;
  };
  Shades({1, 2, 3});
  // two paints, then a wire paint; each is an action of its own
  for (Step s : {Step{0, 1, 7}, Step{2, 1, 8}, Step{1, 0, 40}})
    ASSERT_EQ(1, PaintLibElemPoly(s.shadeMode, polys[(size_t)s.poly], s.colour));
  EXPECT_EQ((std::vector<int>{7, 2, 8}), ShadesNow());
  EXPECT_EQ((std::vector<int>{2, 40, 4}), WiresNow());
  ASSERT_EQ(3, Block()->changeCount);
  EXPECT_EQ(2, Block()->changes[2].poly);
  EXPECT_EQ(kLibColourWireAction, Block()->changes[2].type);
  EXPECT_EQ(3, Block()->changes[1].poly);
  UndoLibColorChange();
  EXPECT_EQ((std::vector<int>{2, 3, 4}), WiresNow());
  UndoLibColorChange();
  EXPECT_EQ((std::vector<int>{7, 2, 3}), ShadesNow());
  RedoLibColorChange();
  EXPECT_EQ((std::vector<int>{7, 2, 8}), ShadesNow());
  EXPECT_EQ((std::vector<int>{2, 3, 4}), WiresNow()) << "one action at a time";
  // a new change after an undo drops the record that could be redone
  UndoLibColorChange();
  ASSERT_EQ(1, PaintLibElemPoly(1, polys[1], 6));
  EXPECT_EQ(0, RedoLibColorChange());
  EXPECT_EQ((std::vector<int>{7, 6, 3}), ShadesNow());
  EXPECT_EQ((std::vector<int>{2, 3, 4}), WiresNow());
}

TEST_F(LibColourChanges, RecordsOfOneActionAreUndoneAndRedoneTogether) {
  Shades({1, 2, 3});
  ASSERT_EQ(1, AddLibColorChange(&element, polys[0], kLibColourShadeAction, 1, 5));
  polys[0]->shade = 5;
  ASSERT_EQ(1, AddLibColorChange(&element, polys[1], 1, 2, 6));  // a shade change of the same action
  polys[1]->shade = 6;
  ASSERT_EQ(1, AddLibColorChange(&element, polys[2], kLibColourShadeAction, 3, 7));
  polys[2]->shade = 7;
  UndoLibColorChange();
  EXPECT_EQ((std::vector<int>{5, 6, 3}), ShadesNow());
  UndoLibColorChange();
  EXPECT_EQ((std::vector<int>{1, 2, 3}), ShadesNow());
  RedoLibColorChange();
  EXPECT_EQ((std::vector<int>{5, 6, 3}), ShadesNow());
  RedoLibColorChange();
  EXPECT_EQ((std::vector<int>{5, 6, 7}), ShadesNow());
  // more records than one growth step of the list
  for (int i = 0; i < 40; ++i)
    ASSERT_EQ(1, AddLibColorChange(&element, polys[0], kLibColourShadeAction, 5, 5));
  EXPECT_EQ(43, Block()->changeCount);
  EXPECT_GE(Block()->changeCapacity, 43);
  // a polygon that is not the element's records nothing
  POLY* stranger = Square(9);
  EXPECT_EQ(0, AddLibColorChange(&element, stranger, kLibColourShadeAction, 0, 1));
  FreePolyChain(stranger);
}

// A chain of triangles in the given shades, marked as recoloured where the mask says so.
POLY* Triangles(const std::vector<int>& shades, const std::vector<bool>& marked) {
  Node* first = nullptr;
  Node* last = nullptr;
  for (size_t i = 0; i < shades.size(); ++i) {
    POLY* p = model_test::MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    p->shade = (int16_t)shades[i];
    p->wire = 1;
    if (i < marked.size() && marked[i]) p->drawFlags |= kDrawColourChanged;
    if (last)
      last->link = p;
    else
      first = p;
    last = p;
  }
  return static_cast<POLY*>(first);
}

struct RunView {
  int polyind, shade, repetition;
  bool operator==(const RunView& o) const {
    return polyind == o.polyind && shade == o.shade && repetition == o.repetition;
  }
};

std::vector<RunView> Runs(const OBJCT* o) {
  std::vector<RunView> v;
  if (!o->params) return v;
  for (int32_t i = 0; i < o->params->colourCount; ++i)
    v.push_back({o->params->colours[i].polyind, o->params->colours[i].shade,
                 o->params->colours[i].repetition});
  return v;
}

// Only recoloured polygons start runs; a polygon right after a run in its colours lengthens
// it, recoloured or not, up to 256 polygons in one run.
TEST_F(LibColourChanges, RunsStartAtRecolouredPolygonsMergeEqualColoursAndCoverAtMost256) {
  struct Case {
    const char* what;
    std::vector<int> shades;
    std::vector<bool> marked;
    std::vector<RunView> runs;
  };
  std::vector<int> equal257(257, 4);
  std::vector<bool> all257(257, true), last257Unmarked(257, true);
  last257Unmarked[256] = false;
  std::vector<int> equal300(300, 4);
  std::vector<bool> all300(300, true);
  for (const Case& c : std::vector<Case>{
           {"nothing recoloured", {4, 4, 6}, {false, false, false}, {}},
           {"three marked alike", {4, 4, 4}, {true, true, true}, {{0, 4, 2}}},
           {"an unmarked one alike follows", {4, 4, 6}, {true, false, false}, {{0, 4, 1}}},
           {"marked after a gap", {4, 6, 4}, {true, false, true}, {{0, 4, 0}, {2, 4, 0}}},
           {"other colours", {4, 5, 5}, {true, true, false}, {{0, 4, 0}, {1, 5, 1}}},
           {"257 marked", equal257, all257, {{0, 4, 255}, {256, 4, 0}}},
           {"the 257th unmarked", equal257, last257Unmarked, {{0, 4, 255}}},
           {"300 marked", equal300, all300, {{0, 4, 255}, {256, 4, 43}}}}) {
    OBJCT* o = NewObject();
    AdoptPolys(o, Triangles(c.shades, c.marked));
    EXPECT_EQ((int)c.runs.size(), SaveInstColorChanges(o)) << c.what;
    EXPECT_EQ(c.runs, Runs(o)) << c.what;
    FreeObject(o);
  }
}

// An element with sub-objects numbers its polygons with the sub-objects in reverse, as its
// instances hold them (each sub-object linked in front of the one before); the element keeps
// its order. Runs read back onto such an instance colour the same polygons.
TEST_F(LibColourChanges, RunsOfAnElementWithSubObjectsColourAnInstanceThatHoldsThemInReverse) {
  struct Case {
    const char* what;
    std::vector<int> marked;  // 0 the root's own polygon, 1..3 the sub-objects' in order
    std::vector<RunView> runs;
  };
  // the walk: root polygon 0, then sub-object 3 (1), 2 (2), 1 (3)
  for (const Case& c : std::vector<Case>{{"root only", {0}, {{0, 10, 0}}},
                                         {"first sub-object", {1}, {{3, 11, 0}}},
                                         {"last sub-object", {3}, {{1, 13, 0}}},
                                         {"first and last", {1, 3}, {{1, 13, 0}, {3, 11, 0}}}}) {
    OBJCT* root = NewObject();
    OBJCT* copy = NewObject();
    AdoptPolys(root, Triangles({10}, {false}));
    AdoptPolys(copy, Triangles({0}, {false}));
    std::vector<OBJCT*> subs;
    for (int i = 1; i <= 3; ++i) {
      OBJCT* sub = NewObject();
      AdoptPolys(sub, Triangles({10 + i}, {false}));
      subs.push_back(sub);
    }
    // the element's sub-objects in order 1, 2, 3
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) LinkChild(root, *it);
    std::vector<POLY*> own = {root->chain};
    for (OBJCT* sub : subs) own.push_back(sub->chain);
    for (int m : c.marked) own[(size_t)m]->drawFlags |= kDrawColourChanged;
    std::vector<Node*> order;
    for (Node* n = root->child; n; n = NextSibling(n)) order.push_back(n);
    EXPECT_EQ((int)c.runs.size(), SaveInstColorChanges(root)) << c.what;
    EXPECT_EQ(c.runs, Runs(root)) << c.what;
    std::vector<Node*> after;
    for (Node* n = root->child; n; n = NextSibling(n)) after.push_back(n);
    EXPECT_EQ(order, after) << c.what << ": the element keeps its order";
    // the instance: its sub-objects linked one by one in the element's order, in grey
    std::vector<POLY*> copies;
    for (size_t i = 0; i < subs.size(); ++i) {
      OBJCT* t = NewObject();
      AdoptPolys(t, Triangles({0}, {false}));
      copies.push_back(t->chain);
      LinkChild(copy, t);
    }
    copy->params = CopyInstParams(root, 0);
    ASSERT_NE(nullptr, copy->params) << c.what;
    ApplyInstParams(copy);
    EXPECT_EQ(std::count(c.marked.begin(), c.marked.end(), 0) ? 10 : 0, copy->chain->shade)
        << c.what;
    for (int i = 1; i <= 3; ++i) {
      bool recoloured = std::count(c.marked.begin(), c.marked.end(), i) > 0;
      EXPECT_EQ(recoloured ? 10 + i : 0, copies[(size_t)i - 1]->shade) << c.what << " " << i;
    }
    FreeObject(root);
    FreeObject(copy);
  }
}

// The element's root holds its constructor polygons first, an instance holds them after the
// ordinary ones: the runs number them as the instance does. A constructor polygon that is
// merged when placed takes no number.
TEST_F(LibColourChanges, RunsNumberConstructorPolygonsAfterTheOrdinaryOnesAsInstancesHoldThem) {
  struct Case {
    const char* what;
    bool markConstructor, markOrdinary, merged;
    std::vector<RunView> runs;
  };
  for (const Case& c : std::vector<Case>{{"ordinary", false, true, false, {{0, 21, 0}}},
                                         {"constructor", true, false, false, {{1, 20, 0}}},
                                         {"both", true, true, false, {{0, 21, 0}, {1, 20, 0}}},
                                         {"merged constructor", true, false, true, {}}}) {
    OBJCT* root = NewObject();
    POLY* chain = Triangles({20, 21}, {c.markConstructor, c.markOrdinary});
    POLY* constructor = chain;
    constructor->attr |= kPolyCnstr;
    if (c.merged) constructor->drawFlags |= 0x0008;
    AdoptPolys(root, chain);
    EXPECT_EQ((int)c.runs.size(), SaveInstColorChanges(root)) << c.what;
    EXPECT_EQ(c.runs, Runs(root)) << c.what;
    // the instance: the ordinary copy first, in grey
    OBJCT* copy = NewObject();
    POLY* copies = Triangles({0, 0}, {false, false});
    static_cast<POLY*>(copies->link)->attr |= kPolyCnstr;
    if (c.merged) static_cast<POLY*>(copies->link)->drawFlags |= 0x0008;
    AdoptPolys(copy, copies);
    copy->params = CopyInstParams(root, 0);
    ASSERT_NE(nullptr, copy->params) << c.what;
    ApplyInstParams(copy);
    EXPECT_EQ(c.markOrdinary ? 21 : 0, copy->chain->shade) << c.what;
    EXPECT_EQ(c.markConstructor && !c.merged ? 20 : 0,
              static_cast<POLY*>(copy->chain->link)->shade)
        << c.what;
    FreeObject(root);
    FreeObject(copy);
  }
}

// A recolouring drops the element's runs; the next instance records them again, after an undo
// with the colours given back and after the redo with the new ones.
TEST_F(LibColourChanges, UndoAndRedoOfARecolouringRenewTheRunsOfTheNextInstance) {
  Shades({3, 5, 3});
  ASSERT_EQ(2, RecolourLibElem(1, 3, 7));
  struct Step {
    const char* what;
    int (*act)();
    std::vector<RunView> runs;
  };
  for (const Step& s : std::vector<Step>{{"recoloured", nullptr, {{0, 7, 0}, {2, 7, 0}}},
                                         {"undone", UndoLibColorChange, {{0, 3, 0}, {2, 3, 0}}},
                                         {"redone", RedoLibColorChange, {{0, 7, 0}, {2, 7, 0}}}}) {
    if (s.act) {
      ASSERT_EQ(1, s.act()) << s.what;
      EXPECT_EQ(0, Block()->colourCount) << s.what << ": the runs are made anew";
      EXPECT_EQ(nullptr, Block()->colours) << s.what;
    }
    SaveInstColorChanges(element.root);
    EXPECT_EQ(s.runs, Runs(element.root)) << s.what;
  }
}

TEST_F(LibColourChanges, ANewInstanceShowsTheRecolouredElement) {
  std::vector<POLY*> faces = SampleFaces();  // the floor in shade 3, the wall in 5
  WriteElement("chair", {faces[0], faces[1]});
  OpenedLibElem* read = ReadElement(ReadWholeFile(scratch.File("chair.elm")), "chair");
  ASSERT_TRUE(read && read->root);
  ReorderLibelemPolys(read);  // as an entry chosen in the dialog is
  CurLibElem = read;
  OBJCT* before = CopyInstance(read);
  ASSERT_NE(nullptr, before);
  ASSERT_EQ(1, RecolourLibElem(1, 3, 7));
  OBJCT* after = CopyInstance(read);
  ASSERT_NE(nullptr, after);
  auto shades = [](OBJCT* o) {
    std::vector<int> v;
    ForEachInstPoly(o, [](POLY* p, int, void* data) {
      static_cast<std::vector<int>*>(data)->push_back(p->shade);
      return 0;
    }, &v);
    return v;
  };
  std::vector<int> old = shades(before), now = shades(after);
  ASSERT_EQ(old.size(), now.size());
  ASSERT_EQ(1, std::count(old.begin(), old.end(), 3));
  for (size_t i = 0; i < old.size(); ++i) EXPECT_EQ(old[i] == 3 ? 7 : old[i], now[i]) << i;
  EXPECT_EQ(old, shades(before)) << "an instance built before keeps its colours";
  // the colours travel with the instance's own runs
  ASSERT_NE(nullptr, after->params);
  EXPECT_GT(after->params->colourCount, 0);
  EXPECT_EQ(nullptr, after->params->changes) << "the change list stays with the element";
  CurLibElem = nullptr;
  FreeObject(before);
  FreeObject(after);
}

TEST_F(LibColourChanges, ChildObjectsAreReversedWithTheFatherOnTheNewLast) {
  OBJCT* father = NewObject();
  std::vector<OBJCT*> kids;
  for (int i = 0; i < 3; ++i) {
    kids.push_back(NewObject());
    LinkChild(father, kids.back());
  }
  std::vector<Node*> order;
  for (Node* n = father->child; n; n = NextSibling(n)) order.push_back(n);
  ASSERT_EQ(3u, order.size());
  ReverseChildOrder(father);
  std::vector<Node*> reversed;
  for (Node* n = father->child; n; n = NextSibling(n)) reversed.push_back(n);
  EXPECT_EQ(std::vector<Node*>(order.rbegin(), order.rend()), reversed);
  EXPECT_EQ(father, GetFather(reversed.back()));
  for (Node* n : reversed) EXPECT_EQ(n == reversed.back(), IsLastSibling(n));
  ReverseChildOrder(father);
  std::vector<Node*> again;
  for (Node* n = father->child; n; n = NextSibling(n)) again.push_back(n);
  EXPECT_EQ(order, again);
  FreeObject(father);
}

}  // namespace

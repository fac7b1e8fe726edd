// The colour changes of a library element: a recolouring of every polygon of one colour kept as
// one record, its undo giving back exactly the colours there were (polygons that had the new
// colour before keep it), redo repeating it, actions of several records undone and redone
// together, a new change dropping what could be redone; the colour runs merging equal colours
// and never covering more than 256 polygons; a new instance showing the recoloured element; and
// the order of sub-objects reversed.
#include "tests/modelfile/lib_elem_env.h"

#include <string.h>

#include <algorithm>
#include <vector>

#include "colour/colour.h"
#include "modelfile/modelfile.h"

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

TEST_F(LibColourChanges, RunsMergeEqualColoursAndCoverAtMost256Polygons) {
  struct Case {
    int polygons;
    std::vector<std::pair<int, int>> runs;  // first polygon, repetition
  };
  for (const Case& c : {Case{3, {{0, 2}}}, Case{256, {{0, 255}}}, Case{257, {{0, 255}, {256, 0}}},
                        Case{300, {{0, 255}, {256, 43}}}}) {
    OBJCT* o = NewObject();
    Node* first = nullptr;
    Node* last = nullptr;
    for (int i = 0; i < c.polygons; ++i) {
      POLY* p = model_test::MakePoly({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
      p->shade = 4;
      p->wire = 1;
      if (last)
        last->link = p;
      else
        first = p;
      last = p;
    }
    AdoptPolys(o, static_cast<POLY*>(first));
    ASSERT_EQ((int)c.runs.size(), SaveInstColorChanges(o)) << c.polygons;
    for (size_t i = 0; i < c.runs.size(); ++i) {
      EXPECT_EQ(c.runs[i].first, o->params->colours[i].polyind) << c.polygons;
      EXPECT_EQ(c.runs[i].second, o->params->colours[i].repetition) << c.polygons;
    }
    FreeObject(o);
  }
}

TEST_F(LibColourChanges, ANewInstanceShowsTheRecolouredElement) {
  std::vector<POLY*> faces = SampleFaces();  // the floor in shade 3, the wall in 5
  WriteElement("chair", {faces[0], faces[1]});
  OpenedLibElem* read = ReadElement(ReadWholeFile(scratch.File("chair.elm")), "chair");
  ASSERT_TRUE(read && read->root);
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

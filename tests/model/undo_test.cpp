// Undo and redo: records grouped into steps, deleting and creating with exact replay of the
// live counters and every reference count, points leaving and re-entering VrtxHead, the undo
// limit, recording switched off, and the texts of the Undo and Redo menu items.
// The menu test makes a real window: KX_TEST_USES_DISPLAY.
#include "tests/model/undo_fixture.h"

#include "colour/colour.h"
#include "interaction/interaction.h"

#include <algorithm>
#include <string>
#include <functional>

using namespace model_test;
using namespace undo_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

using UndoTest = UndoFixture;

// Everything undo and redo must give back exactly: the live counters, both shares of every
// point with its place in VrtxHead, the references of every plane, the depth list.
struct State {
  std::vector<int32_t> counters;
  std::vector<uint32_t> refs;
  std::vector<VRTX*> vrtxHead;
  std::vector<std::vector<double>> planes;  // equation and references; a plane left
  // without members goes and is made again when a polygon comes back
  int depth;
};

void ExpectSame(const State& got, const State& want) {
  EXPECT_EQ(got.counters, want.counters);
  EXPECT_EQ(got.refs, want.refs);
  EXPECT_EQ(got.vrtxHead, want.vrtxHead);
  EXPECT_EQ(got.planes, want.planes);
  EXPECT_EQ(got.depth, want.depth);
}

State Capture(const TwoWalls& f) {
  State s;
  s.counters = Counters();
  for (VRTX* v : f.points) {
    s.refs.push_back(v->modelRefs);
    s.refs.push_back(v->undoRefs);
  }
  // the members of VrtxHead: returning points go to its front, so the order may differ
  for (VRTX* v = VrtxHead; v; v = v->next) s.vrtxHead.push_back(v);
  std::sort(s.vrtxHead.begin(), s.vrtxHead.end());
  for (PLANE* p = PlaneHead; p; p = p->next)
    s.planes.push_back({p->eq.a, p->eq.b, p->eq.c, p->eq.d, (double)p->refs});
  s.depth = CountLinks(DepthListHead);
  return s;
}

TEST_F(UndoTest, RecordsOfOneStepShareOneStepStart) {
  TwoWalls f = BuildTwoWalls();
  PushThickness(f.a, 0.2);
  PushThickness(f.b, 0.3);
  CloseUndoStep();
  PushThickness(f.a, 0.4);
  CloseUndoStep();
  EXPECT_EQ(Undo.steps, 2);
  UndoRecord* r = Undo.undoChain;
  std::vector<uint32_t> starts;
  for (; r; r = r->next) starts.push_back(r->action & kUndoStepStart);
  EXPECT_EQ(starts, (std::vector<uint32_t>{kUndoStepStart, 0, kUndoStepStart}));
  EXPECT_EQ(UndoKind(Undo.undoChain), kUndoThickness);
}

TEST_F(UndoTest, OneUndoAndOneRedoReplayAStepOfThreeRecords) {
  TwoWalls f = BuildTwoWalls();
  f.a->thickness = 1;
  f.b->thickness = 2;
  PushThickness(f.a, 1);
  f.a->thickness = 5;
  PushThickness(f.b, 2);
  f.b->thickness = 6;
  PushThickness(f.a, 5);
  f.a->thickness = 7;
  CloseUndoStep();
  std::vector<UndoRecord*> before;
  for (UndoRecord* r = Undo.undoChain; r; r = r->next) before.push_back(r);
  UndoStep();
  EXPECT_EQ(f.a->thickness, 1);
  EXPECT_EQ(f.b->thickness, 2);
  EXPECT_EQ(Undo.steps, 0);
  EXPECT_EQ(Undo.redoSteps, 1);
  RedoStep();
  EXPECT_EQ(f.a->thickness, 7);
  EXPECT_EQ(f.b->thickness, 6);
  std::vector<UndoRecord*> after;
  for (UndoRecord* r = Undo.undoChain; r; r = r->next) after.push_back(r);
  EXPECT_EQ(after, before);
  EXPECT_EQ(Undo.steps, 1);
  EXPECT_EQ(Undo.redoSteps, 0);
}

// Each operation: undo gives back the state before it, redo the state after it, and a second
// undo and redo do the same again. An operation may prepare the fixture first (its records then
// form earlier steps) and name what else must come back (observe: compared with the state
// before the push after every undo, and with the state after it after every redo).
struct Operation {
  const char* name;
  std::function<void(TwoWalls&)> push;
  bool creates;  // undo holds what the push made: compared with the first undo, not the start
  std::function<void(TwoWalls&)> setup = nullptr;
  std::function<std::vector<std::string>(TwoWalls&)> observe = nullptr;
};

std::string Text(const void* p) { return std::to_string((uintptr_t)p); }
std::string Text(double v) { return std::to_string(v); }
std::vector<std::string> Observed(const Operation& op, TwoWalls& f) {
  return op.observe ? op.observe(f) : std::vector<std::string>{};
}

// The polygons of an owner's chain in order.
std::vector<std::string> PolysOf(Node* owner) {
  std::vector<std::string> v;
  for (Node* n = *PolyChainOf(owner); n; n = IsLastSibling(n) ? nullptr : n->link)
    v.push_back(Text(n));
  return v;
}

// Extra nodes of the operations below, made by their setup.
struct Extras {
  OBJCT* object = nullptr;
  CNSTR* cnstr = nullptr;
  CVRTX* set = nullptr;
  VRTX* point = nullptr;
  WALL* wall = nullptr;
  POLY* moved = nullptr;
  BUILD* merged = nullptr;
  TRRN* terrain = nullptr;
} X;

Matrix4 Translation(double x, double y, double z) {
  Matrix4 m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  return m;
}

// A constructor under CnstrHead with a point set of the given number of new points on the
// HyperPlane; X.point is its second point (or its only one).
void MakePointSet(int points) {
  CNSTR* c = X.cnstr = NewCnstr();
  LinkChild(&CnstrHead, c);
  X.set = NewCvrtx();
  for (int i = points - 1; i >= 0; --i) {
    LINK* cell = NewLink();
    VRTX* v = NewVrtx();
    v->pos = Vec3{(double)i, 7, 7};
    cell->item = v;
    cell->next = X.set->points;
    X.set->points = cell;
    if (i == (points > 1 ? 1 : 0)) X.point = v;
  }
  AddCvrtxToPlane(X.set, HyperPlane);
  LinkChild(c, X.set);
}

std::vector<std::string> PointSetState(TwoWalls&) {
  std::vector<std::string> v = {Text(X.cnstr->child), Text(X.set->plane != nullptr),
                                std::to_string(X.point->modelRefs),
                                std::to_string(X.point->undoRefs),
                                std::to_string(IsVrtxListed(X.point))};
  // a point given back goes in front of the set's list: the set, not its order, comes back
  std::vector<std::string> points;
  for (LINK* c = X.set->points; c; c = c->next) points.push_back(Text(c->item));
  std::sort(points.begin(), points.end());
  v.insert(v.end(), points.begin(), points.end());
  return v;
}

std::vector<std::string> MappingOf(POLY* p) {
  if (!p->surface || !p->surface->texMapping) return {"none"};
  auto* m = static_cast<TexMapping*>(p->surface->texMapping);
  std::vector<std::string> v;
  for (double d : m->part) v.push_back(Text(d));
  return v;
}

TEST_F(UndoTest, UndoAndRedoGiveBackEveryCounterAndReference) {
  const Operation ops[] = {
      {"delete one polygon of two", [](TwoWalls& f) {
         LINK cell = {nullptr, f.a1, 0};
         PushUndoList(&cell);
       }, false},
      {"delete a wall's only polygon", [](TwoWalls& f) {
         LINK cell = {nullptr, f.b1, 0};
         PushUndoList(&cell);
       }, false},
      {"delete two walls", [](TwoWalls& f) {
         LINK second = {nullptr, f.b, 0};
         LINK first = {&second, f.a, 0};
         PushUndoList(&first);
       }, false},
      {"delete the floor as an element", [](TwoWalls& f) { PushDeleteElem(f.a, 4451); }, false},
      {"copy a polygon into wall B", [](TwoWalls& f) {
         POLY* copy = CopyPoly(f.a1, kCopyOne);
         AdoptPolys(f.b, copy);
         AppendDepthList(copy);
         PushUndoElem(copy);
       }, true},
      {"new wall", [](TwoWalls& f) {
         WALL* w = NewWall();
         POLY* p = Square(5);
         AdoptPolys(w, p);
         LinkChild(f.floor, w);
         PushUndoElem(w);
       }, true},
      {"relink a loose wall", [](TwoWalls& f) {
         WALL* w = NewWall();
         AdoptPolys(w, Square(6));
         ConvertCell cell = {nullptr, w, f.floor};
         PushConvertChain(&cell);
       }, true},
      {"move a polygon to wall B", [](TwoWalls& f) {
         ConvertCell cell = {nullptr, f.a2, f.b};
         PushConvertList(&cell);
       }, false},
      {"move three polygons of two walls into a third", [](TwoWalls& f) {
         ConvertCell third = {nullptr, f.b1, X.wall};
         ConvertCell second = {&third, f.a2, X.wall};
         ConvertCell first = {&second, f.a1, X.wall};
         PushConvertList(&first);
       }, false, [](TwoWalls& f) {
         X.wall = NewWall();
         AdoptPolys(X.wall, Square(12));
         LinkChild(f.floor, X.wall);
       }, [](TwoWalls& f) {
         // each owner's polygons (the third's in order), and the owner each moved polygon
         // names; an undo puts each polygon in front of the owner it came from, in the order
         // of the record: a wall's polygons come back, not their order
         std::vector<std::string> v = PolysOf(f.a);
         std::sort(v.begin(), v.end());
         for (Node* owner : {static_cast<Node*>(f.b), static_cast<Node*>(X.wall)}) {
           v.push_back("|");
           for (const std::string& p : PolysOf(owner)) v.push_back(p);
         }
         for (POLY* p : {f.a1, f.a2, f.b1}) v.push_back(Text(GetFather(p)));
         return v;
       }},
      {"thickness", [](TwoWalls& f) {
         PushThickness(f.a, f.a->thickness);
         f.a->thickness = 0.5;
       }, false},
      {"replace a polygon carrying an object by two", [](TwoWalls& f) {
         PushReplacePoly(f.a1, static_cast<POLY*>(Chain({Square(8), Square(9)})));
       }, true, [](TwoWalls& f) {
         X.object = NewObject();
         LinkChild(f.a1, X.object);
       }, [](TwoWalls& f) {
         std::vector<std::string> v = PolysOf(f.a);
         v.push_back(Text(GetFather(X.object)));
         return v;
       }},
      {"adopt a polygon of a wall made in an earlier step", [](TwoWalls& f) {
         PushAdoptPoly(X.moved);
         AdoptPolys(f.b, X.moved);
       }, true, [](TwoWalls& f) {
         X.wall = NewWall();
         X.moved = Square(10);
         AdoptPolys(X.wall, static_cast<POLY*>(Chain({X.moved, Square(11)})));
         LinkChild(f.floor, X.wall);
         PushUndoElem(X.wall);
         CloseUndoStep();
       }, [](TwoWalls&) {
         // the new wall keeps a substitute for the polygon that left it, which stays where the
         // caller moved it
         return std::vector<std::string>{std::to_string(PolysOf(X.wall).size())};
       }},
      {"transform an object", [](TwoWalls&) {
         Matrix4 m = Translation(1, 2, 3);
         PushObjectTransform(X.object, &m);
       }, false, [](TwoWalls& f) {
         X.object = NewObject();
         LinkChild(f.floor, X.object);
       }, [](TwoWalls&) {
         return std::vector<std::string>{Text(X.object->matrix.m[3][0]),
                                         Text(X.object->matrix.m[3][2])};
       }},
      {"a selection joins the step it follows", [](TwoWalls& f) {
         PushThickness(f.b, f.b->thickness);
         f.b->thickness = 0.25;
         f.b1->state |= kStateSelected;
         SetSelDirty();
         PushSelection();
       }, false, [](TwoWalls& f) {
         f.a1->state |= kStateSelected;
         SetSelDirty();
         PushSelection();
         CloseUndoStep();
       }, [](TwoWalls& f) {
         return std::vector<std::string>{std::to_string(f.a1->state & kStateSelected),
                                         std::to_string(f.b1->state & kStateSelected),
                                         Text(f.b->thickness)};
       }},
      {"colours with a common mapping", [](TwoWalls& f) {
         LINK second = {nullptr, f.a2, (int32_t)(f.a2->shade & 0xFFFF) | (f.a2->wire << 16)};
         LINK first = {&second, f.a1, (int32_t)(f.a1->shade & 0xFFFF) | (f.a1->wire << 16)};
         f.a1->shade = f.a2->shade = 12;
         f.a1->wire = f.a2->wire = 34;
         TexMapping common = {{5, 6, 7, 8, 9}};
         PushColorChange(&first, &common, 0);
       }, false, [](TwoWalls& f) {
         f.a1->shade = 3;
         f.a1->wire = 4;
         TexMapping own = {{1, 2, 3, 4, 5}};
         SetPolyTexMapping(f.a1, &own, 0, 0);
       }, [](TwoWalls& f) {
         std::vector<std::string> v = {std::to_string(f.a1->shade), std::to_string(f.a1->wire),
                                       std::to_string(f.a2->shade), std::to_string(f.a2->wire)};
         for (POLY* p : {f.a1, f.a2})
           for (const std::string& m : MappingOf(p)) v.push_back(m);
         return v;
       }},
      {"colours with a common mapping whose scale v is locked", [](TwoWalls& f) {
         LINK first = {nullptr, f.a1, (int32_t)(f.a1->shade & 0xFFFF) | (f.a1->wire << 16)};
         f.a1->shade = 12;
         TexMapping common = {{5, 6, 7, 8, 9}};
         PushColorChange(&first, &common, kTexMaskScaleV);  // redo keeps the own scale v too
       }, false, [](TwoWalls& f) {
         TexMapping own = {{1, 2, 3, 4, 5}};
         SetPolyTexMapping(f.a1, &own, 0, 0);
       }, [](TwoWalls& f) {
         std::vector<std::string> v = MappingOf(f.a1);
         v.push_back(std::to_string(f.a1->shade));
         return v;
       }},
      {"take one of three help points", [](TwoWalls&) { PushDeleteHelpPoint(X.set, X.point); },
       false, [](TwoWalls&) { MakePointSet(3); }, PointSetState},
      {"take the only help point with its set", [](TwoWalls&) {
         PushDeleteHelpPoint(X.set, X.point);
       }, false, [](TwoWalls&) { MakePointSet(1); }, PointSetState},
      {"shift a floor", [](TwoWalls& f) {
         ShiftFloor(f.floor, 3, 1);
         PushUndoShift(f.floor, 3, 1);
       }, false, [](TwoWalls&) {
         // the fixture's floor has level 0, a level of ground-floor numbering only (first-floor
         // numbering passes over 0 when floors are shifted)
         FloorNumbering = 0;
       }, [](TwoWalls& f) {
         return std::vector<std::string>{std::to_string(f.floor->number),
                                         Text(f.floor->baseLevel),
                                         Text(f.a1->edges->point->pos.z),
                                         Text(f.a1->plane ? f.a1->plane->eq.d : 99)};
       }},
      {"merge a building and a terrain", [](TwoWalls&) {
         ViewRecord before = CurView;
         X.merged = NewBuild();
         WALL* w = NewWall();
         AdoptPolys(w, Square(12));
         LinkChild(X.merged, w);
         LinkChild(&ModelHead, X.merged);
         X.terrain = NewTerrain();
         CurrentTerrain = X.terrain;
         CurView.kind = 3;
         PushUndoBlock(X.merged, X.merged, nullptr, nullptr, nullptr, &before);
       }, true, [](TwoWalls&) { CurView = ViewRecord{}; }, [](TwoWalls&) {
         return std::vector<std::string>{Text(ModelHead.child), Text(CurrentTerrain),
                                         std::to_string(CurView.kind)};
       }},
      {"cut an object's names", [](TwoWalls&) { PushObjectNames(X.object); }, false,
       [](TwoWalls& f) {
         X.object = NewObject();
         PutText("Furniture", &X.object->libName);
         PutText("Chair", &X.object->elemName);
         LinkChild(f.floor, X.object);
       }, [](TwoWalls&) {
         return std::vector<std::string>{
             X.object->libName ? GetTextStr(X.object->libName) : "-",
             X.object->elemName ? GetTextStr(X.object->elemName) : "-"};
       }},
  };
  for (const Operation& op : ops) {
    SCOPED_TRACE(op.name);
    SetUp();
    X = Extras{};
    TwoWalls f = BuildTwoWalls();
    if (op.setup) op.setup(f);
    int steps = Undo.steps;
    State before = Capture(f);
    std::vector<std::string> seenBefore = Observed(op, f);
    Node* aFather = GetFather(f.a);
    op.push(f);
    CloseUndoStep();
    State after = Capture(f);
    std::vector<std::string> seenAfter = Observed(op, f);
    EXPECT_NE(seenAfter.empty() ? std::vector<std::string>{"x"} : seenAfter, seenBefore);
    EXPECT_EQ(Undo.steps, steps + 1);
    State undone = before;
    for (int round = 0; round < 2; ++round) {
      UndoStep();
      if (op.creates && round == 0) undone = Capture(f);
      ExpectSame(Capture(f), undone);
      EXPECT_EQ(Observed(op, f), seenBefore);
      EXPECT_EQ(GetFather(f.a), aFather);
      EXPECT_EQ(Undo.redoSteps, 1);
      EXPECT_EQ(Undo.steps, steps);
      RedoStep();
      ExpectSame(Capture(f), after);
      EXPECT_EQ(Observed(op, f), seenAfter);
      EXPECT_EQ(Undo.steps, steps + 1);
    }
    UndoStep();
    ExpectSame(Capture(f), undone);
    if (op.creates) {
      for (int c : {kCountPoly, kCountEdge, kCountVrtx, kCountWall})  // undo frees nothing it made
        EXPECT_EQ(undone.counters[c], after.counters[c]);
    }
    ClearUndoRedo();  // records holding what the push made release it
  }
}

// Polygons of long and short chains moved into one wall and back, over and over: each undo
// gives every wall its polygons again (in front of it, in the order of the record) and each
// redo the moved wall's chain of the first move; every polygon names its owner.
TEST_F(UndoTest, ManyPolygonsMovedIntoOneWallGoBackToTheirOwnersAndAgain) {
  TwoWalls f = BuildTwoWalls();
  std::vector<POLY*> many;  // 40 more in wall a, 25 in b: chains far longer than a walk's reach
  for (int i = 0; i < 65; ++i) {
    many.push_back(Square(3 + i));
    AdoptPolys(i < 40 ? static_cast<Node*>(f.a) : static_cast<Node*>(f.b), many.back());
  }
  WALL* target = NewWall();
  POLY* own = Square(100);
  AdoptPolys(target, own);
  LinkChild(f.floor, target);
  // every other polygon of a, then the rest of a, then b's: from the front, middle and end
  std::vector<POLY*> inA, moved;
  for (Node* n = f.a->chain; n; n = IsLastSibling(n) ? nullptr : n->link)
    inA.push_back(static_cast<POLY*>(n));
  for (int odd = 0; odd < 2; ++odd)
    for (size_t i = (size_t)odd; i < inA.size(); i += 2) moved.push_back(inA[i]);
  for (Node* n = f.b->chain; n; n = IsLastSibling(n) ? nullptr : n->link)
    moved.push_back(static_cast<POLY*>(n));
  std::vector<ConvertCell> cells(moved.size());
  for (size_t i = 0; i < moved.size(); ++i)
    cells[i] = ConvertCell{i + 1 < moved.size() ? &cells[i + 1] : nullptr, moved[i], target};
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  const std::vector<std::string> aBefore = sorted(PolysOf(f.a)), bBefore = sorted(PolysOf(f.b));
  std::vector<Node*> owners;
  for (POLY* p : moved) owners.push_back(GetFather(p));
  PushConvertList(&cells[0]);
  CloseUndoStep();
  const std::vector<std::string> targetAfter = PolysOf(target);
  ASSERT_EQ(targetAfter.size(), moved.size() + 1);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    UndoStep();
    EXPECT_EQ(sorted(PolysOf(f.a)), aBefore);
    EXPECT_EQ(sorted(PolysOf(f.b)), bBefore);
    EXPECT_EQ(PolysOf(target), std::vector<std::string>{Text(own)});
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(GetFather(moved[i]), owners[i]) << i;
    RedoStep();
    EXPECT_EQ(PolysOf(target), targetAfter);
    EXPECT_TRUE(PolysOf(f.b).empty());
    for (POLY* p : moved) EXPECT_EQ(GetFather(p), target);
  }
}

TEST_F(UndoTest, DeletingAWallsOnlyPolygonRecordsTheWall) {
  TwoWalls f = BuildTwoWalls();
  LINK cell = {nullptr, f.b1, 0};
  PushUndoList(&cell);
  auto* p = static_cast<UndoListPayload*>(UndoPayload(Undo.undoChain));
  EXPECT_EQ(p->nodes[0], f.b);
  EXPECT_EQ(p->nodes[1], nullptr);
  EXPECT_EQ(cell.item, nullptr);
  EXPECT_EQ(f.floor->child, f.a);
  EXPECT_TRUE(IsLastSibling(f.a));
  LINK other = {nullptr, f.a1, 0};
  PushUndoList(&other);
  p = static_cast<UndoListPayload*>(UndoPayload(Undo.undoChain));
  EXPECT_EQ(p->nodes[0], f.a1);
}

TEST_F(UndoTest, APointOnlyTheDeletedPolygonUsedLeavesVrtxHeadAndComesBackToItsFront) {
  TwoWalls f = BuildTwoWalls();
  // a2 shares its first point with a1; the rest of a1's points are its own
  VRTX* shared = f.a1->edges->point;
  VRTX* old = f.a2->edges->point;
  f.a2->edges->point = RetainVrtx(shared);
  ReleaseVrtx(old);
  VRTX* own = f.a1->edges->next->point;
  LINK cell = {nullptr, f.a1, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  EXPECT_TRUE(IsVrtxListed(shared));
  EXPECT_EQ(shared->modelRefs, 1u);
  EXPECT_EQ(shared->undoRefs, 1u);
  EXPECT_FALSE(IsVrtxListed(own));
  EXPECT_EQ(own->modelRefs, 0u);
  EXPECT_EQ(own->undoRefs, 1u);
  UndoStep();
  EXPECT_TRUE(IsVrtxListed(own));
  EXPECT_EQ(own->modelRefs, 1u);
  EXPECT_EQ(own->undoRefs, 0u);
  // the points come back in vertex order, each in front: the last of a1's own points leads
  EXPECT_EQ(VrtxHead, f.a1->edges->next->next->next->point);
  EXPECT_EQ(f.a->chain, f.a1);
}

TEST_F(UndoTest, APushAfterAnUndoEmptiesTheRedoChain) {
  TwoWalls f = BuildTwoWalls();
  LINK cell = {nullptr, f.a1, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  int polys = LiveCounters[kCountPoly];
  UndoStep();
  EXPECT_EQ(Undo.redoSteps, 1);
  PushThickness(f.b, 0.1);
  CloseUndoStep();
  EXPECT_EQ(Undo.redoSteps, 0);
  EXPECT_EQ(Undo.redoChain, nullptr);
  EXPECT_EQ(LiveCounters[kCountPoly], polys);  // the polygon is back in the model, not freed
  RedoStep();
  EXPECT_EQ(f.a->chain, f.a1);
}

TEST_F(UndoTest, ReleasingARecordFreesWhatItHolds) {
  TwoWalls f = BuildTwoWalls();
  std::vector<int32_t> start = Counters();
  LINK cell = {nullptr, f.b1, 0};
  PushUndoList(&cell);
  CloseUndoStep();
  ClearUndoRedo();
  std::vector<int32_t> now = Counters();
  EXPECT_EQ(now[kCountWall], start[kCountWall] - 1);
  EXPECT_EQ(now[kCountPoly], start[kCountPoly] - 1);
  EXPECT_EQ(now[kCountEdge], start[kCountEdge] - 4);
  EXPECT_EQ(now[kCountVrtx], start[kCountVrtx] - 4);
  EXPECT_EQ(now[kCountLink], start[kCountLink] - 2);  // the depth cell and the plane member
  EXPECT_EQ(Undo.undoChain, nullptr);
}

TEST_F(UndoTest, TheLimitKeepsTheNewestSteps) {
  TwoWalls f = BuildTwoWalls();
  for (int i = 0; i < 17; ++i) {
    PushThickness(f.a, i);
    CloseUndoStep();
  }
  EXPECT_EQ(Undo.steps, 16);
  int n = 0;
  UndoRecord* r = Undo.undoChain;
  for (; r->next; r = r->next) ++n;
  EXPECT_EQ(n + 1, 16);
  EXPECT_EQ(static_cast<UndoThicknessPayload*>(UndoPayload(r))->thickness, 1);
  // a redo back to the limit keeps every step
  UndoStep();
  RedoStep();
  EXPECT_EQ(Undo.steps, 16);

  int32_t saved = UndoLevels.Get();
  UndoLevels.Set(4);
  ApplyUndoLevels();
  EXPECT_EQ(Undo.steps, 4);
  n = 0;
  for (r = Undo.undoChain; r; r = r->next) ++n;
  EXPECT_EQ(n, 4);
  EXPECT_EQ(static_cast<UndoThicknessPayload*>(UndoPayload(Undo.undoChain))->thickness, 16);
  EXPECT_EQ(Undo.recording, 1);
  ClearUndoRedo();
  UndoLevels.Set(0);
  ApplyUndoLevels();
  EXPECT_EQ(Undo.recording, 0);
  UndoLevels.Set(saved);
}

// An instance loaded with an empty element name keeps its library name with it. Cutting its
// library link and undoing the cut must not leave the library name alone (a name its save
// would not hold, as only instances are saved with names): the undo gives back both names or
// neither. An instance with both names gets both back.
TEST_F(UndoTest, UndoingACutLibraryLinkNeverLeavesALibraryNameAlone) {
  TwoWalls f = BuildTwoWalls();
  struct Case {
    const char* element;  // "" : the element name stored empty, as a loaded file can have it
    const char* library;  // expected after the undo ("-" for none)
    const char* named;
  } cases[] = {{"", "-", "-"}, {"Chair", "Furniture", "Chair"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    OBJCT* o = NewObject();
    PutText("Furniture", &o->libName);
    PutText(*c.element ? c.element : "placeholder", &o->elemName);
    if (!*c.element) static_cast<char*>(o->elemName->item)[0] = 0;
    LinkChild(f.floor, o);
    PushObjectNames(o);
    CloseUndoStep();
    EXPECT_EQ(nullptr, o->libName);
    EXPECT_EQ(nullptr, o->elemName);
    UndoStep();
    EXPECT_STREQ(c.library, o->libName ? GetTextStr(o->libName) : "-");
    EXPECT_STREQ(c.named, o->elemName ? GetTextStr(o->elemName) : "-");
    RedoStep();
    EXPECT_EQ(nullptr, o->libName);
    EXPECT_EQ(nullptr, o->elemName);
  }
}

TEST_F(UndoTest, WithRecordingOffThePushesStillMakeTheChange) {
  Undo.recording = 0;
  Undo.levels = 0;
  TwoWalls f = BuildTwoWalls();
  std::vector<int32_t> start = Counters();
  LINK cell = {nullptr, f.a1, 0};
  PushUndoList(&cell);
  EXPECT_EQ(f.a->chain, f.a2);
  EXPECT_EQ(Counters()[kCountPoly], start[kCountPoly] - 1);
  PushDeleteElem(f.b, 0);
  EXPECT_EQ(Counters()[kCountWall], start[kCountWall] - 1);
  EXPECT_EQ(f.floor->child, f.a);
  WALL* w = NewWall();
  AdoptPolys(w, Square(7));
  ConvertCell link = {nullptr, w, f.floor};
  PushConvertChain(&link);
  EXPECT_EQ(GetFather(w), f.floor);
  ConvertCell move = {nullptr, f.a2, w};
  PushConvertList(&move);
  EXPECT_EQ(GetFather(f.a2), w);
  POLY* replacement = Square(8);
  int polys = Counters()[kCountPoly];
  PushReplacePoly(f.a2, replacement);
  EXPECT_EQ(w->chain, replacement);
  EXPECT_EQ(Counters()[kCountPoly], polys - 1);  // the old polygon is deleted
  OBJCT* o = NewObject();
  PutText("Furniture", &o->libName);
  PutText("Chair", &o->elemName);
  LinkChild(f.floor, o);
  Matrix4 m = Translation(4, 5, 6);
  PushObjectTransform(o, &m);
  EXPECT_EQ(o->matrix.m[3][1], 5);
  PushObjectNames(o);
  EXPECT_EQ(o->libName, nullptr);
  EXPECT_EQ(o->elemName, nullptr);
  EXPECT_EQ(Counters()[kCountStrng], 0);
  TexMapping common = {{1, 1, 1, 1, 1}};
  LINK paint = {nullptr, replacement, 0};
  PushColorChange(&paint, &common, 0);
  EXPECT_EQ(MappingOf(replacement), std::vector<std::string>(5, Text(1.0)));
  X = Extras{};
  MakePointSet(2);
  VRTX* first = static_cast<VRTX*>(X.set->points->item);
  PushDeleteHelpPoint(X.set, X.point);
  EXPECT_EQ(CountLinks(X.set->points), 1);
  EXPECT_FALSE(IsVrtxListed(X.point));  // released: its only holder was the set
  PushDeleteHelpPoint(X.set, first);
  EXPECT_EQ(X.cnstr->child, nullptr);  // the set went with its last point
  EXPECT_EQ(Undo.undoChain, nullptr);
  EXPECT_EQ(Undo.steps, 0);
}

TEST_F(UndoTest, TheRecordsOfNewKindsTakeTheirCommandIds) {
  TwoWalls f = BuildTwoWalls();
  X = Extras{};
  MakePointSet(2);
  PushDeleteHelpPoint(X.set, X.point);
  CloseUndoStep();
  EXPECT_EQ(Undo.undoChain->action,
            kUndoStepStart | (7u << kUndoKindShift) | kUndoIdDeleteHelpPoint);
  PushUndoShift(f.floor, 1e-6, 1);  // too small a height: nothing
  PushUndoShift(f.floor, 3, 0);     // no levels: nothing
  PushUndoShift(nullptr, 3, 1);
  EXPECT_EQ(Undo.steps, 1);
  OBJCT* o = NewObject();
  PushObjectNames(o);  // without a name: nothing
  EXPECT_EQ(Undo.steps, 1);
  PutText("Furniture", &o->libName);
  SetUndoAction(4564);
  PushObjectNames(o);
  CloseUndoStep();
  EXPECT_EQ(Undo.undoChain->action,
            kUndoStepStart | (18u << kUndoKindShift) | kUndoCommandGiven | 4564);
  auto* names = static_cast<UndoNamesPayload*>(UndoPayload(Undo.undoChain));
  EXPECT_STREQ(names->libName, "Furniture");
  EXPECT_STREQ(names->elemName, "");
  LINK skipped = {nullptr, f.a1, -1};
  PushColorChange(&skipped, nullptr, 0);  // no entry to record
  EXPECT_EQ(Undo.steps, 2);
}

TEST_F(UndoTest, ReleasingAHelpPointRecordFreesOnlyWhatItTook) {
  TwoWalls f = BuildTwoWalls();
  X = Extras{};
  MakePointSet(3);
  VRTX* taken = X.point;
  RetainVrtx(taken);  // a second holder keeps it alive when the record lets go
  PushDeleteHelpPoint(X.set, taken);
  CloseUndoStep();
  EXPECT_EQ(taken->modelRefs, 1u);
  EXPECT_EQ(taken->undoRefs, 1u);
  std::vector<int32_t> held = Counters();
  ClearUndoRedo();
  EXPECT_EQ(Counters(), held);  // one of three points: only the undo holder goes
  EXPECT_EQ(taken->modelRefs, 1u);
  EXPECT_EQ(taken->undoRefs, 0u);
  EXPECT_EQ(CountLinks(X.set->points), 2);

  MakePointSet(1);
  held = Counters();
  PushDeleteHelpPoint(X.set, X.point);
  CloseUndoStep();
  EXPECT_EQ(X.cnstr->child, nullptr);
  EXPECT_EQ(Counters()[kCountCvrtx], held[kCountCvrtx]);  // held, not freed
  ClearUndoRedo();
  std::vector<int32_t> now = Counters();
  EXPECT_EQ(now[kCountCvrtx], held[kCountCvrtx] - 1);  // the last point: the set goes too
  EXPECT_EQ(now[kCountVrtx], held[kCountVrtx] - 1);
  (void)f;
}

TEST_F(UndoTest, DeleteSelectionIsOneStepThatUndoGivesBack) {
  for (int recording : {1, 0}) {
    SCOPED_TRACE(recording);
    SetUp();
    Undo.recording = recording;
    TwoWalls f = BuildTwoWalls();
    int saved = CurMainTool;
    CurMainTool = 0;  // any kind
    State before = Capture(f);
    f.a1->state |= kStateSelected;
    f.b1->state |= kStateSelected;  // wall B's only polygon: the wall goes with it
    f.a2->state |= kStateSelected | kStateVrtxSelected;  // by vertices: not wholly selected
    SetSelDirty();
    DeleteSelection();
    CurMainTool = saved;
    EXPECT_EQ(f.a->chain, f.a2);
    EXPECT_EQ(f.floor->child, f.a);
    EXPECT_EQ(nullptr, SelPolyHead);
    EXPECT_EQ(CountSelAll(), GetPanelItemState(kItemShowSelected) ? 1 : 0);
    EXPECT_EQ(CountLinks(DepthListHead), 1);
    if (!recording) {
      EXPECT_EQ(Counters()[kCountWall], before.counters[kCountWall] - 1);
      EXPECT_EQ(nullptr, Undo.undoChain);
      continue;
    }
    EXPECT_EQ(Undo.steps, 1);
    UndoStep();
    State undone = Capture(f);
    ExpectSame(undone, before);
    EXPECT_EQ(GetFather(f.b), f.floor);
    RedoStep();
    EXPECT_EQ(f.floor->child, f.a);
    EXPECT_EQ(Counters()[kCountWall], before.counters[kCountWall]);  // held, not freed
  }
}

TEST_F(UndoTest, ReturnToLastSelectionTwiceComesBack) {
  TwoWalls f = BuildTwoWalls();
  ReturnToLastSelection();  // no snapshot: nothing
  EXPECT_EQ(0, f.a1->state & kStateSelected);
  f.a1->state |= kStateSelected;
  PushSelection();
  f.a1->state &= (uint8_t)~kStateSelected;
  f.b1->state |= kStateSelected;
  SelPoly = f.b1;
  PushSelection();
  ReturnToLastSelection();
  EXPECT_EQ(kStateSelected, f.a1->state & kStateSelected);
  EXPECT_EQ(0, f.b1->state & kStateSelected);
  EXPECT_EQ(nullptr, SelPoly);
  ReturnToLastSelection();
  EXPECT_EQ(0, f.a1->state & kStateSelected);
  EXPECT_EQ(kStateSelected, f.b1->state & kStateSelected);
  EXPECT_EQ(f.b1, SelPoly);
  PushThickness(f.a, 1);  // the newest record is no snapshot any more: nothing changes
  ReturnToLastSelection();
  EXPECT_EQ(kStateSelected, f.b1->state & kStateSelected);
}

TEST_F(UndoTest, ARecordThatNoLongerFitsDiscardsTheHistory) {
  struct Case {
    const char* name;
    std::function<void(TwoWalls&)> push;     // one step
    std::function<void(TwoWalls&)> disturb;  // after its undo, before its redo (or undo)
    bool redo;
    size_t boxes;
  };
  const Case cases[] = {
      {"a help point's set left its constructor", [](TwoWalls&) {
         MakePointSet(3);
         PushDeleteHelpPoint(X.set, X.point);
       }, [](TwoWalls&) { UnlinkChild(X.cnstr, X.set); }, true, 2},
      {"a merged building is no longer first", [](TwoWalls&) {
         X.merged = NewBuild();
         LinkChild(&ModelHead, X.merged);
         PushUndoBlock(X.merged, X.merged, nullptr, nullptr, nullptr, &CurView);
       }, [](TwoWalls&) { LinkChild(&ModelHead, NewBuild()); }, false, 1},
      // no father: no warning of its own
      {"a new wall left its floor", [](TwoWalls& f) {
         X.wall = NewWall();
         LinkChild(f.floor, X.wall);
         PushUndoElem(X.wall);
       }, [](TwoWalls& f) { UnlinkChild(f.floor, X.wall); }, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    X = Extras{};
    TwoWalls f = BuildTwoWalls();
    PushThickness(f.b, 1);  // an older step, discarded with the rest
    CloseUndoStep();
    c.push(f);
    CloseUndoStep();
    if (c.redo) UndoStep();
    c.disturb(f);
    BoxRecorder boxes;
    if (c.redo)
      RedoStep();
    else
      UndoStep();
    EXPECT_EQ(c.boxes, boxes.boxes.size());  // the record's own warning, if any, then 9380/9389
    EXPECT_EQ(nullptr, Undo.undoChain);
    EXPECT_EQ(nullptr, Undo.redoChain);
    EXPECT_EQ(0, Undo.steps);
    EXPECT_EQ(0, Undo.redoSteps);
  }
}

TEST_F(UndoTest, MenuTextsNameTheAction) {
  struct Case {
    uint32_t action;
    const char* prefix;
    const char* text;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, "&Undo ", "No &Undo"},
      {0xFFFFFFFFu, "&Redo ", "No &Redo"},
      {kUndoStepStart | (1u << 24) | 5, "&Undo ", "&Undo Wall"},
      {(1u << 24) | 7, "&Undo ", "&Undo Symbol"},
      {(4u << 24) | 4408, "&Redo ", "&Redo Delete"},
      {(4u << 24) | kUndoAdoptList, "&Undo ", "&Undo Adopt"},
      {(4u << 24) | kUndoCommandGiven | 4557, "&Undo ", "&Undo Copy"},
      {(14u << 24) | kUndoCommandGiven | 4527, "&Undo ", "&Undo Modify"},
      {(14u << 24) | kUndoCommandGiven | 4999, "&Undo ", "&Undo Last Action"},
      {(6u << 24), "&Undo ", "&Undo Change Color"},
      {(20u << 24), "&Undo ", "&Undo Change Thickness"},
      {(21u << 24), "&Undo ", "&Undo Relink Elements"},
      {(22u << 24), "&Undo ", "&Undo Move Polygons"},
      {(12u << 24) | 4451, "&Undo ", "&Undo Delete Floor"},
      {(6u << 24) | 4410, "&Redo ", "&Redo Change Color"},
      {(7u << 24) | kUndoIdDeleteHelpPoint, "&Undo ", "&Undo Delete Help Point"},
      {(9u << 24) | kUndoIdShiftFloor, "&Undo ", "&Undo Delete Floor"},
      {(11u << 24) | kUndoIdMergeModel, "&Redo ", "&Redo Merge Model"},
      {(18u << 24) | kUndoIdLibRereference, "&Undo ", "&Undo Library Rereference"},
      {(19u << 24) | kUndoCommandGiven | 4564, "&Redo ", "&Redo Replace"},
  };
  for (const Case& c : cases) EXPECT_STREQ(UndoMenuTextOf(c.action, c.prefix), c.text);
  BoxRecorder boxes;
  EXPECT_STREQ(UndoMenuTextOf(30u << 24, "&Undo "), "Unknown &Undo ");
  ASSERT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(UndoTest, TheMenuItemsFollowTheChains) {
  HWND window = CreateWindowA("STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                              nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  HMENU bar = CreateMenu();
  HMENU edit = CreatePopupMenu();
  AppendMenuA(edit, MF_STRING, kMenuUndo, "x");
  AppendMenuA(edit, MF_STRING, kMenuRedo, "y");
  AppendMenuA(bar, MF_POPUP, (UINT_PTR)edit, "&Edit");
  SetMenu(window, bar);
  HWND savedFrame = MainFrameWindow;
  MainFrameWindow = window;
  auto text = [&](int id) {
    char buffer[80] = {};
    GetMenuStringA(bar, id, buffer, sizeof buffer, MF_BYCOMMAND);
    return std::string(buffer);
  };
  auto settle = [] { UndoMenuState.lastChange = GetTickCount() - 600; };

  TwoWalls f = BuildTwoWalls();
  WALL* w = NewWall();
  AdoptPolys(w, Square(5));
  LinkChild(f.floor, w);
  PushUndoElem(w);
  CloseUndoStep();
  UpdateUndoMenu();  // too soon: the chains changed just now
  EXPECT_EQ(text(kMenuUndo), "x");
  settle();
  UpdateUndoMenu();
  EXPECT_EQ(text(kMenuUndo), "&Undo Wall\tU");
  EXPECT_EQ(text(kMenuRedo), "No &Redo\tCtrl+U");
  UndoStep();
  settle();
  UpdateUndoMenu();
  EXPECT_EQ(text(kMenuUndo), "No &Undo\tU");
  EXPECT_EQ(text(kMenuRedo), "&Redo Wall\tCtrl+U");

  MainFrameWindow = savedFrame;
  DestroyWindow(window);
}

}  // namespace

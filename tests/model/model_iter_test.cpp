// The model iterator: the polygons and holes a walk yields and in which order, under the
// descend, holes and selected-only flags, a polygon filter and an element callback; walks
// that start at a polygon or a hole; the element a filter is told; the apply-to-all runs and
// their nesting.
#include "tests/model/store_test_env.h"

#include <map>

using namespace model_test;
using namespace store_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment);

std::map<const Node*, std::string> Names;

std::string NameOf(const Node* n) {
  auto it = Names.find(n);
  return it == Names.end() ? "?" : it->second;
}

// A log the callbacks write into: names separated by blanks.
std::string Log;
void Note(const std::string& word) { Log += (Log.empty() ? "" : " ") + word; }

// ModelHead - b - f - s [s1] - w1 [a1, a2 {holes h1, h2}], w2 [c1]; CnstrHead - k [k1].
struct IterModel {
  BUILD* b;
  FLOOR* f;
  SLAB* s;
  WALL* w1;
  WALL* w2;
  CNSTR* k;
  POLY *s1, *a1, *a2, *h1, *h2, *c1, *k1;
};

POLY* Named(const char* name, double z) {
  POLY* p = MakePoly({{0, 0, z}, {1, 0, z}, {1, 1, z}});
  Names[p] = name;
  return p;
}

IterModel MakeModel() {
  Names.clear();
  Names[&ModelHead] = "ModelHead";
  Names[&CnstrHead] = "CnstrHead";
  IterModel m;
  m.b = NewBuild();
  m.f = NewFloor();
  m.s = NewSlab();
  m.w1 = NewWall();
  m.w2 = NewWall();
  m.k = NewCnstr();
  Names[m.b] = "b";
  Names[m.f] = "f";
  Names[m.s] = "s";
  Names[m.w1] = "w1";
  Names[m.w2] = "w2";
  Names[m.k] = "k";
  m.s1 = Named("s1", 0);
  m.a1 = Named("a1", 1);
  m.a2 = Named("a2", 2);
  m.h1 = Named("h1", 2);
  m.h2 = Named("h2", 2);
  m.c1 = Named("c1", 3);
  m.k1 = Named("k1", 4);
  m.h1->attr = m.h2->attr = kPolyHole;
  AdoptPolys(m.a2, static_cast<POLY*>(Chain({m.h1, m.h2})));
  AdoptPolys(m.s, m.s1);
  AdoptPolys(m.w1, static_cast<POLY*>(Chain({m.a1, m.a2})));
  AdoptPolys(m.w2, m.c1);
  LinkChild(m.s, Chain({m.w1, m.w2}));
  LinkChild(m.f, m.s);
  LinkChild(m.b, m.f);
  LinkChild(&ModelHead, m.b);
  AdoptPolys(m.k, m.k1);
  LinkChild(&CnstrHead, m.k);
  return m;
}

std::string Walk(Node* root, WalkProc filter, WalkProc elementProc, int flags) {
  std::string out;
  ModelIter it;
  for (POLY* p = IterFirst(&it, root, filter, elementProc, flags); p; p = IterNext(&it))
    out += (out.empty() ? "" : " ") + NameOf(p);
  return out;
}

class ModelIterTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    m = MakeModel();
    Log.clear();
  }
  IterModel m;
};

TEST_F(ModelIterTest, YieldsByRootAndFlags) {
  struct Case {
    Node* root;
    int flags;
    std::vector<POLY*> selected;
    const char* expected;
  };
  const Case cases[] = {
      {&ModelHead, 15, {}, "s1 a1 a2 h1 h2 c1"},
      {&ModelHead, 1, {}, "s1 a1 a2 c1"},
      {&ModelHead, 2, {}, ""},  // a head without descending holds nothing
      {&CnstrHead, 15, {}, "k1"},
      {m.s, 15, {}, "s1 a1 a2 h1 h2 c1"},
      {m.s, 14, {}, "s1"},
      {m.w1, 15, {}, "a1 a2 h1 h2"},
      {m.w2, 15, {}, "c1"},  // the walk never goes on to the root's siblings
      {m.a2, 2, {}, "a2 h1 h2"},
      {m.a2, 0, {}, "a2"},
      {m.a1, 2, {}, "a1"},
      {m.h1, 2, {}, "h1"},
      {m.h2, 15, {}, "h2"},
      {&ModelHead, 17, {m.a2, m.c1}, "a2 c1"},
      {&ModelHead, 31, {m.a2, m.h2, m.k1}, "a2 h2"},
      {&ModelHead, 0x13, {m.h2}, "h2"},
      {&ModelHead, 0x13, {m.h1}, "h1"},
      {&ModelHead, 0x11, {m.h2}, ""},
      {&ModelHead, 0x13, {m.a1, m.h1, m.c1}, "a1 h1 c1"},
      {&ModelHead, 47, {m.s1}, "s1 a1 a2 h1 h2 c1"},  // 47 has no selected-only bit
      {nullptr, 15, {}, ""},
  };
  for (const Case& c : cases) {
    for (POLY* p : {m.s1, m.a1, m.a2, m.h1, m.h2, m.c1, m.k1}) p->state = 0;
    for (POLY* p : c.selected) p->state = kStateSelected;
    EXPECT_EQ(c.expected, Walk(c.root, nullptr, nullptr, c.flags))
        << "root " << (c.root ? NameOf(c.root) : "null") << ", flags " << c.flags;
  }
}

TEST_F(ModelIterTest, ANullRootYieldsNothing) {
  ModelIter it;
  EXPECT_EQ(nullptr, IterFirst(&it, nullptr, nullptr, nullptr, 15));
  EXPECT_EQ(nullptr, IterNext(&it));
}

int RefuseSlab(Node* n) { return NodeKind(n) == kKindSlab; }
int RefuseFirstWall(Node* n) { return NameOf(n) == "w1"; }
int RefuseFloor(Node* n) { return NodeKind(n) == kKindFloor; }
int NotA2(Node* n) { return NameOf(n) != "a2"; }
int NotHoles(Node* n) { return !(n->attr & kPolyHole); }

TEST_F(ModelIterTest, FiltersAndElementCallbacks) {
  struct Case {
    WalkProc filter;
    WalkProc elementProc;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, RefuseSlab, ""},  // neither the slab's polygons nor anything below it
      {nullptr, RefuseFloor, ""},
      {nullptr, RefuseFirstWall, "s1 c1"},
      {NotA2, nullptr, "s1 a1 h1 h2 c1"},  // the holes of a refused polygon still come
      {NotHoles, nullptr, "s1 a1 a2 c1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, Walk(&ModelHead, c.filter, c.elementProc, 15));
}

int NoteElement(Node* n) {
  Note("<" + NameOf(n) + ">");
  return 0;
}

int NoteOwner(Node* n) {
  Note(NameOf(n) + "@" + NameOf(IterElement()));
  return 1;
}

TEST_F(ModelIterTest, ElementsComeBeforeWhatTheyHoldAndFiltersKnowTheirElement) {
  EXPECT_EQ("s1 a1 a2 h1 h2 c1", Walk(&ModelHead, NoteOwner, NoteElement, 15));
  EXPECT_EQ("<b> <f> <s> s1@s <w1> a1@w1 a2@w1 h1@w1 h2@w1 <w2> c1@w2", Log);
}

TEST_F(ModelIterTest, UnknownKindsEndTheWalk) {
  Node symbol = {};
  symbol.kind = kKindSymbl;
  UnlinkChild(m.s, m.w2);
  UnlinkChild(m.s, m.w1);
  LinkChild(m.s, Chain({m.w1, &symbol, m.w2}));
  EXPECT_EQ("s1 a1 a2 h1 h2", Walk(&ModelHead, nullptr, nullptr, 15));
}

TEST_F(ModelIterTest, ConstructorPointsAreReportedButNotDescended) {
  CVRTX* points = NewCvrtx();
  Names[points] = "v";
  UnlinkChild(&CnstrHead, m.k);
  LinkChild(&CnstrHead, Chain({points, m.k}));
  EXPECT_EQ("k1", Walk(&CnstrHead, nullptr, NoteElement, 15));
  EXPECT_EQ("<v> <k>", Log);
}

TEST_F(ModelIterTest, ApplyToAllRunsVisitBothHeads) {
  struct Case {
    bool elements;
    Node* node;
    int flags;
    std::vector<POLY*> selected;
    const char* expected;
  };
  const Case cases[] = {
      {false, nullptr, 15, {}, "s1 a1 a2 h1 h2 c1 k1"},
      {true, nullptr, 15, {}, "b f s s1 w1 a1 a2 h1 h2 w2 c1 k k1"},
      {false, nullptr, 17, {m.a2, m.k1}, "a2 k1"},
      {false, nullptr, 0x13, {m.h2}, "h2"},
      {false, m.w1, 15, {}, "a1 a2 h1 h2"},
      {true, m.w2, 15, {}, "w2 c1"},
      {false, m.a2, 2, {}, "a2 h1 h2"},
  };
  for (const Case& c : cases) {
    for (POLY* p : {m.s1, m.a1, m.a2, m.h1, m.h2, m.c1, m.k1}) p->state = 0;
    for (POLY* p : c.selected) p->state = kStateSelected;
    Log.clear();
    WalkProc note = [](Node* n) {
      Note(NameOf(n));
      return 0;
    };
    if (c.elements)
      DoAllElemPoly(c.node, note, c.flags);
    else
      DoAllPoly(c.node, note, c.flags);
    EXPECT_EQ(c.expected, Log) << (c.node ? NameOf(c.node) : "null") << ", flags " << c.flags;
  }
  Log.clear();
  DoAllPolyHoles(m.w1, [](Node* n) {
    Note(NameOf(n));
    return 0;
  });
  DoAllElemPolyHoles(m.w2, [](Node* n) {
    Note(NameOf(n));
    return 0;
  });
  EXPECT_EQ("a1 a2 h1 h2 w2 c1", Log);
}

IterModel* Model;

// Runs a walk of its own on every polygon of the outer walk's first wall, then reports the
// element the outer walk is in.
int NestedRun(Node* n) {
  if (n == Model->a1) {
    DoAllPoly(Model->w2, [](Node* inner) {
      Note("[" + NameOf(inner) + "@" + NameOf(IterElement()) + "]");
      return 0;
    }, 15);
  }
  Note(NameOf(n) + "@" + NameOf(IterElement()));
  return 0;
}

TEST_F(ModelIterTest, ApplyToAllRunsNest) {
  Model = &m;
  ModelIter outer;
  POLY* first = IterFirst(&outer, m.w1, nullptr, nullptr, 15);
  ASSERT_EQ(m.a1, first);
  DoAllPoly(m.s, NestedRun, 15);
  EXPECT_EQ("s1@s [c1@w2] a1@w1 a2@w1 h1@w1 h2@w1 c1@w2", Log);
  EXPECT_EQ(&outer, CurModelIter) << "the run puts back the iterator that was current";
  EXPECT_EQ(m.a2, IterNext(&outer)) << "a stepped iterator is not disturbed by runs";
}

}  // namespace

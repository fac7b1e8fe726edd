// The set-up of the model store's tests that needs nothing above the model store: a string file
// whose texts name their own numbers ("m9520") so that boxes and trace lines show which
// messages were chosen, file tracing into a scratch folder, a clean model store before each
// test with the hooks of the lower layers empty, and counts of the allocator's live blocks.
// These tests run in their own test programs and together in the lower layers' link test; the
// tests of the higher subsystems use the fuller set-up of model_test_env.h, which builds on
// this one.
#pragma once

#include "core/core.h"
#include "geometry/geometry.h"
#include "geometry/geometry_hooks.h"
#include "model/current_terrains.h"
#include "model/model.h"
#include "model/model_hooks.h"
#include "model/tool_lists.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace model_test {

// Adds the text "m<number>" for a number the string source does not give yet.
inline void AddPlaceholderText(std::string* source, int n) {
  if (source->find("\n" + std::to_string(n) + " ") == std::string::npos)
    *source += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
}

// Numbers whose text is "m<number>"; 9363 keeps its placeholder. 9564 is longer than the 79
// characters a place text keeps in a trace line, 9537 longer than the 127 of a kind text.
inline std::string StringSource() {
  std::string s = "@header \"^<>|~\"\n9363 \"code %1\"\n";
  const int numbers[] = {9001, 9003, 9008, 9010, 9011, 9154, 9170, 9171, 9172, 9175, 9176, 9177,
                         9178, 9179, 9180, 9181, 9182, 9183, 9184, 9185, 9186, 9189, 9190,
                         9200, 9201, 9233, 9234, 9270, 9278, 9290, 9292, 9407, 9408, 9360, 9400,
                         9402, 9413, 9603, 9007, 9203, 9204, 9205, 9206, 9207, 9208, 9218,
                         9340};
  for (int n : numbers) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  s += "9155 \"m9155 %1\"\n";
  for (int n = 9520; n <= 9536; ++n) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  for (int n = 9540; n <= 9563; ++n) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  s += "9537 \"m9537" + std::string(140, 'k') + "\"\n";
  s += "9564 \"m9564" + std::string(90, 'p') + "\"\n";
  s += "9565 \"\" \"m9565 second\"\n";
  return s;
}

// The string file of the given texts (the model tests' own by default), with file tracing.
class Environment : public StringFileEnvironment {
 public:
  explicit Environment(std::string source = StringSource())
      : StringFileEnvironment(std::move(source)) {}
  void SetUp() override {
    StringFileEnvironment::SetUp();
    SetFileTrace(1);
  }
};

// The trace line of ReportModelError without SAFE checking.
inline std::string ErrorLine(int kind, int place) {
  return "\r\nError:m" + std::to_string(9539 + place) + " at m" + std::to_string(9519 + kind) +
         "\r\n";
}

// Live blocks of the allocator in checking mode.
inline int LiveBlocks() {
  int n = 0;
  for (BlockHeader* h = AllocChainHead; h; h = h->link) ++n;
  return n;
}

// Every global of the model store back to an empty model without a plane hash; records of
// earlier tests are left alone.
inline void ResetModelStore() {
  FreeSelStructList();
  memset(&ModelHead, 0, sizeof ModelHead);
  memset(&CnstrHead, 0, sizeof CnstrHead);
  memset(LiveCounters, 0, sizeof LiveCounters);
  VrtxHead = nullptr;
  ObjectList = TextHead = nullptr;
  CurParcel = nullptr;
  CurBuild = nullptr;
  CurFloor = nullptr;
  CurSlab = nullptr;
  CurPoly = nullptr;
  ActiveHead = ActiveCell = SaveActiveHead = HideHead = nullptr;
  NewElemHead = nullptr;
  UndoHooks = UndoRecordingHooks{nullptr, nullptr, nullptr};
  CreationContext = HoldingContext = CurContext{};
  DeepMode = 0;
  LastSelPoly = nullptr;
  LastSelPlane = nullptr;
  SelColorSensitive = 0;
  SelPolyHead = SelNodeHead = nullptr;
  ClearPickState();
  SetSelDirty();
  CurModelIter = nullptr;
  ModelToolWords = ModelToolWordsRecord{0, 0};
  VrtxCleanup = 1;
  PlaneHead = CurPlane = BasePlane = YZPlane = ZXPlane = HyperPlane = nullptr;
  CurrentTerrain = SecondTerrain = nullptr;
  GroupLists[0] = GroupLists[1] = nullptr;
  FreePlaneHash();
  StopAutoSaveTimer();
  BuildDefaults = BuildDefaultsReset = kBuildDefaultsReset;
  SafeChecking = 0;
  ModelOptions = 0;
  // model checking off, as the program starts unless asked for: the check after undo
  // recordings would otherwise report the half-made models of the tests
  SetPtrProbing(0);
  TakeTraceText();
}

// The calls of core, the geometry kernel and the model store into higher subsystems, emptied
// while it lives and given back as they were when it goes: the hook tables of the lower layers
// and the tool list slots. With them empty the model store does its own plain thing, alike in
// the lower layers' link test (where no higher subsystem is linked to fill them) and in a test
// program of the whole library (where the display, the shell and the tools fill them as they
// are linked). A test that checks what the model store tells a higher layer sets a hook of its
// own.
class EmptyHigherHooks {
 public:
  EmptyHigherHooks()
      : model(ModelHooks), toolLists(ToolListHooks), geometry(GeometryHooks), core(CoreHooks) {
    ModelHooks = ModelHookTable{};
    ToolListHooks = ToolListHookTable{};
    GeometryHooks = GeometryHookTable{};
    CoreHooks = CoreHookTable{};
    for (int slot = 0; slot < kToolListCount; ++slot) {
      const ToolListHandlers* handlers = ToolListOf(slot);
      registered[slot] = handlers != nullptr;
      if (handlers) slots[slot] = *handlers;
      UnregisterToolList(slot);
    }
  }
  ~EmptyHigherHooks() {
    ModelHooks = model;
    ToolListHooks = toolLists;
    GeometryHooks = geometry;
    CoreHooks = core;
    for (int slot = 0; slot < kToolListCount; ++slot)
      if (registered[slot]) RegisterToolList(slot, slots[slot]);
  }
  EmptyHigherHooks(const EmptyHigherHooks&) = delete;
  EmptyHigherHooks& operator=(const EmptyHigherHooks&) = delete;

 private:
  ModelHookTable model;
  ToolListHookTable toolLists;
  GeometryHookTable geometry;
  CoreHookTable core;
  ToolListHandlers slots[kToolListCount] = {};
  bool registered[kToolListCount] = {};
};

// A polygon of points at the given positions, each point new.
inline POLY* MakePoly(std::initializer_list<Vec3> points) {
  POLY* p = NewPoly();
  EdgeCursor cells = StartEdges(p);
  for (const Vec3& v : points) AppendNewVertex(&cells)->point->pos = v;
  return p;
}

// A closed face of the points in a shade, on the plane they fit.
inline POLY* ShadedFace(std::initializer_list<Vec3> points, int shade) {
  POLY* p = MakePoly(points);
  p->attr |= kPolyClosed;
  p->shade = (int16_t)shade;
  EXPECT_EQ(0, FitPolyPlane(p, 0));
  return p;
}

// A loose chain of the given nodes in order.
inline Node* Chain(std::initializer_list<Node*> nodes) {
  Node* first = nullptr;
  Node* last = nullptr;
  for (Node* n : nodes) {
    if (last)
      last->link = n;
    else
      first = n;
    last = n;
  }
  return first;
}

// A plane in PlaneHead that the polygon lies on (one reference, one member cell).
inline PLANE* PutOnNewPlane(Node* member) {
  PLANE* plane = NewPlaneRecord();
  plane->next = PlaneHead;
  PlaneHead = plane;
  AddLinkUnique(&plane->members, member);
  ++plane->refs;
  if (NodeKind(member) == kKindPoly)
    static_cast<POLY*>(member)->plane = plane;
  else
    static_cast<CVRTX*>(member)->plane = plane;
  return plane;
}

// The new elements waiting for their place in the model, oldest first.
inline std::vector<Node*> Pending() {
  std::vector<Node*> nodes;
  for (LINK* c = NewElemHead; c; c = c->next) nodes.push_back((Node*)c->item);
  return nodes;
}

// The planes of PlaneHead in order.
inline std::vector<PLANE*> Planes() {
  std::vector<PLANE*> planes;
  for (PLANE* p = PlaneHead; p; p = p->next) planes.push_back(p);
  return planes;
}

// Whether a bucket of the plane hash names the plane.
inline bool InPlaneHash(const PLANE* plane) {
  if (!PlaneHash.buckets) return false;
  for (int32_t i = 0; i <= PlaneHash.top - PlaneHash.base; ++i)
    if (PlaneHash.buckets[i] == plane) return true;
  return false;
}

// The live counters of an empty model: the four special planes.
inline std::vector<int32_t> EmptyModelCounters() {
  std::vector<int32_t> c(kLiveCounterCount, 0);
  c[kCountPlane] = 4;
  return c;
}

inline std::vector<int32_t> Counters() {
  return std::vector<int32_t>(LiveCounters, LiveCounters + kLiveCounterCount);
}

}  // namespace model_test

// The fixtures of the model store's own tests: the hooks of the lower layers empty while a test
// runs, the model store reset before it.
namespace store_test {

inline void ResetModel() { model_test::ResetModelStore(); }

class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hooks = new model_test::EmptyHigherHooks;
    ResetModel();
    blocksAtStart = model_test::LiveBlocks();
  }
  void TearDown() override {
    SafeChecking = 0;
    delete hooks;
    hooks = nullptr;
  }
  int blocksAtStart = 0;

 private:
  model_test::EmptyHigherHooks* hooks = nullptr;
};

// A model test whose results go on planes of the plane hash; no special planes are made, so
// PlaneHead holds only the planes of the test.
class PlaneHashTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    InitPlaneHash(&PlaneHash, kPlaneHashBuckets, kPlaneHashLow, kPlaneHashHigh);
  }
};

}  // namespace store_test

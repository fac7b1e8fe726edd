// Set-up shared by the tests of the current elements, the edit operations and the element
// builders: the model test strings plus the texts these report (each "m<number>"), a model
// with its planes, and short forms for the boxes shown. BuildersTestOn takes the model fixture
// it builds on: the model store's own (BuildersTest of builders_store_test here) or the fuller
// one of the tools' tests (builders_test_env.h), which also puts the tools' state back.
#pragma once

#include "tests/model/store_test_env.h"

#include <math.h>

namespace builders_test {

inline std::string StringSource() {
  std::string s = model_test::StringSource();
  const int numbers[] = {9138, 9139, 9209, 9210, 9223, 9224, 9225, 9240, 9241, 9242, 9274,
                         9277, 9323, 9324, 9325, 9327, 9328, 9329, 9330, 9332, 9403, 9404,
                         9405, 9406, 9411, 9412, 8325, 8326, 8327, 8329, 8330, 8331, 8332};
  for (int n : numbers) s += std::to_string(n) + " \"m" + std::to_string(n) + "\"\n";
  s += "8328 \"m8328 %d\"\n";
  return s;
}

class Environment : public model_test::Environment {
 public:
  Environment() : model_test::Environment(StringSource()) {}
};

// "caption|text" of each box, "beep" for a beep.
inline std::vector<std::string> Shown(const BoxRecorder& r) {
  std::vector<std::string> out;
  for (const RecordedBox& b : r.boxes) out.push_back(b.beep ? "beep" : b.caption + "|" + b.text);
  return out;
}

// A model with its plane hash and special planes, the building defaults at their starting
// values and undo recording off.
template <class ModelFixture>
class BuildersTestOn : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    ResetModelGlobals();
    StopAutoSaveTimer();
    Undo = UndoStateRecord{0, 0, nullptr, nullptr, 0, 0, kUndoStepStart, 0, 0,
                           nullptr, nullptr, 0};
    FloorNumbering = 1;
    BuildDefaults.floorHeight = 3;
    BuildDefaults.roofPitch = 30;
    BuildDefaults.roofFitFlags = BuildDefaults.roofFitOptions = 0;
  }
  void TearDown() override {
    ClearUndoRedo();
    Undo.levels = 0;
    Undo.recording = 0;
    ModelFixture::TearDown();
  }
};

// The trace of a model check (pointers probed) when it found something, else "".
inline std::string CheckTrace() {
  TakeTraceText();
  SetPtrProbing(1);
  CheckModel();
  SetPtrProbing(0);
  std::string trace = TakeTraceText();
  return trace.find(" when checking ") == std::string::npos ? "" : trace;
}

// A polygon lies on a plane of the hash (not the hyperplane) within 1e-6 at every vertex.
inline bool OnItsPlane(const POLY* p) {
  if (!p->plane || p->plane == HyperPlane) return false;
  const PlaneEq& q = p->plane->eq;
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& v = e->point->pos;
    if (fabs(q.a * v.x + q.b * v.y + q.c * v.z + q.d) > 1e-6) return false;
  }
  return true;
}

// Every node of a kind under the head, in walk order.
inline void NodesOfKind(Node* node, int kind, std::vector<Node*>* out) {
  for (Node* n = node->child; n; n = IsLastSibling(n) ? nullptr : n->link) {
    if (NodeKind(n) == kind) out->push_back(n);
    NodesOfKind(n, kind, out);
  }
}
inline std::vector<Node*> NodesOfKind(Node* head, int kind) {
  std::vector<Node*> out;
  NodesOfKind(head, kind, &out);
  return out;
}

// The polygons of an element's chain.
inline std::vector<POLY*> PolysOf(Node* element) {
  std::vector<POLY*> out;
  POLY** chain = PolyChainOf(element);
  for (Node* p = chain ? *chain : nullptr; p; p = IsLastSibling(p) ? nullptr : p->link)
    out.push_back(static_cast<POLY*>(p));
  return out;
}

inline std::vector<Vec3> Points(const POLY* p) {
  std::vector<Vec3> out;
  for (EDGE* e = p->edges; e; e = e->next) out.push_back(e->point->pos);
  return out;
}

// A closed face on shared points, on the plane of its points.
inline POLY* FaceOn(const std::vector<VRTX*>& points, const std::vector<int>& corners) {
  POLY* p = NewPoly();
  EDGE* last = nullptr;
  for (int i : corners) {
    EDGE* e = NewEdgeOnVrtx(points[(size_t)i]);
    if (last)
      LinkEdgePair(last, e);
    else
      p->edges = e;
    last = e;
    ++p->count;
  }
  p->attr |= kPolyClosed;
  FitPolyPlane(p, 0);
  return p;
}

}  // namespace builders_test

// The builders' set-up on the model store's own fixture: the lower layers' hooks empty.
namespace builders_store_test {

using namespace builders_test;
using namespace store_test;

class BuildersTest : public BuildersTestOn<store_test::ModelTest> {};

}  // namespace builders_store_test

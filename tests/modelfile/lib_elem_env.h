// Shared set-up of the library element tests: the texts of the element and load messages, a
// fixture that writes elements into scratch files and reads them back, a library reader that
// serves elements from those files by name, and a description of polygon sets (counts, holes,
// plane equations, sorted positions) that compares polygons wherever they live.
#pragma once

#include "tests/modelfile/model_file_env.h"

#include "objects/library_file.h"
#include "objects/objects.h"

#include <math.h>
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace lib_elem_test {

inline std::string StringSource() {
  std::string s = model_file_test::StringSource();
  for (int n = 9080; n <= 9117; ++n)
    model_test::AddPlaceholderText(&s, n);
  for (int n : {9126, 9128, 9148, 9007, 9005, 9137})
    model_test::AddPlaceholderText(&s, n);
  return s;
}

class Environment : public StringFileEnvironment {
 public:
  Environment() : StringFileEnvironment(StringSource()) {}
};

// The live entries of CurLibrary in list order: "name:group", groups in brackets.
inline std::vector<std::string> LibraryListing() {
  std::vector<std::string> rows;
  for (LibEntry* e = CurLibrary ? CurLibrary->entries : nullptr; e; e = e->next) {
    if (!e->head.status) continue;
    std::string name = e->head.name;
    if (e->head.kind & kLibGroupKind) name = "[" + name + "]";
    rows.push_back(name + ":" + std::to_string(e->head.group));
  }
  return rows;
}

// The texts of the library file tests: the library messages with their two arguments shown,
// the rest as placeholders, with the test's own more.
inline std::string LibraryTexts(std::initializer_list<int> more = {}) {
  std::string s = StringSource();
  for (int n : {9125, 9370, 9131, 9129})
    s += std::to_string(n) + " \"m" + std::to_string(n) + " %1|%2\"\n";
  for (int n : {9001, 9004, 9005, 9124, 9130, 9137, 9610}) model_test::AddPlaceholderText(&s, n);
  for (int n : more) model_test::AddPlaceholderText(&s, n);
  return s;
}

// The element files of a test, by element name; the reader below serves them.
inline std::map<std::string, std::string>& ElementFiles() {
  static std::map<std::string, std::string> files;
  return files;
}

inline OpenedLibElem* ReadElementFile(const char* library, const char* element) {
  auto it = ElementFiles().find(element);
  if (it == ElementFiles().end()) return nullptr;
  int32_t file = OpenModelFileHandle(it->second.c_str());
  if (file == -1) return nullptr;
  OpenedLibElem* e = LoadLibraryElem(file, library, element);
  CloseModelFileHandle(file);
  return e;
}

inline std::string Num(double v) {
  char b[32];
  snprintf(b, sizeof b, "%.4f", fabs(v) < 5e-5 ? 0.0 : v);
  return b;
}

inline std::string Pos(const Vec3& p) { return "(" + Num(p.x) + "," + Num(p.y) + "," + Num(p.z) + ")"; }

// One polygon: vertex count, flags, colour, plane equation (none when planeless), the vertex
// positions in order, then its holes the same way.
inline std::string Describe(const POLY* p) {
  std::string s = "n" + std::to_string(p->count) + " a" + std::to_string(p->attr & ~0x20) +
                  " s" + std::to_string(p->shade);
  if (p->plane)
    s += " pl" + Num(p->plane->eq.a) + "," + Num(p->plane->eq.b) + "," + Num(p->plane->eq.c) +
         "," + Num(p->plane->eq.d);
  for (const EDGE* e = p->edges; e; e = e->next) s += Pos(e->point->pos);
  std::vector<std::string> holes;
  for (const Node* h = p->chain; h; h = IsLastSibling(h) ? nullptr : h->link)
    holes.push_back(Describe(static_cast<const POLY*>(h)));
  std::sort(holes.begin(), holes.end());
  for (const std::string& h : holes) s += " [" + h + "]";
  return s;
}

// A set of polygons, order ignored.
inline std::vector<std::string> DescribeChain(const POLY* chain) {
  std::vector<std::string> v;
  for (const Node* n = chain; n; n = IsLastSibling(n) ? nullptr : n->link)
    v.push_back(Describe(static_cast<const POLY*>(n)));
  std::sort(v.begin(), v.end());
  return v;
}
inline std::vector<std::string> DescribeList(const std::vector<POLY*>& polys) {
  std::vector<std::string> v;
  for (const POLY* p : polys) v.push_back(Describe(p));
  std::sort(v.begin(), v.end());
  return v;
}

inline int CountPoints(const VRTX* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}
inline int CountPlanes(const PLANE* head) {
  int n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

inline LINK* ListOf(const std::vector<Node*>& nodes) {
  LINK* list = nullptr;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
    LINK* c = NewLink();
    c->item = *it;
    c->next = list;
    list = c;
  }
  return list;
}

class LibElemTest : public model_file_test::ModelFileTest {
 protected:
  void SetUp() override {
    model_file_test::ModelFileTest::SetUp();
    OpenedLibElems = nullptr;
    LibElemReader = nullptr;
    LibElemLoading = 0;
    PlacementTarget = nullptr;
    ElementFiles().clear();
    LoadMode = kLoadModeModel;
  }
  void TearDown() override {
    FreeOpenedLibElems();
    for (OpenedLibElem* e : opened) FreeOpenedLibElem(e);
    LibElemReader = nullptr;
    PlacementTarget = nullptr;
    ElementFiles().clear();
    LoadMode = kLoadModeModel;
    ModelNote[0] = 0;
    model_file_test::ModelFileTest::TearDown();
  }
  // Writes an element of the polygons and sub-objects into a scratch file named after the
  // element; the file's bytes.
  std::string WriteElement(const std::string& name, const std::vector<Node*>& polys,
                           const std::vector<Node*>& objects = {}, int* result = nullptr) {
    std::string path = scratch.File((name + ".elm").c_str());
    int32_t file = CreateModelFileHandle(path.c_str());
    EXPECT_NE(-1, file);
    LINK* p = ListOf(polys);
    LINK* o = ListOf(objects);
    int ok = SaveLibraryElem(file, p, o, "lib.lib", name.c_str());
    if (result) *result = ok;
    FreeLinkList(&p);
    FreeLinkList(&o);
    CloseModelFileHandle(file);
    ElementFiles()[name] = path;
    return ReadWholeFile(path);
  }
  // Reads an element from the given bytes; kept for freeing by the fixture.
  OpenedLibElem* ReadElement(const std::string& bytes, const std::string& name = "elem") {
    std::string path = scratch.File("read.elm");
    WriteWholeFile(path, bytes);
    int32_t file = OpenModelFileHandle(path.c_str());
    EXPECT_NE(-1, file);
    OpenedLibElem* e = LoadLibraryElem(file, "lib.lib", name.c_str());
    CloseModelFileHandle(file);
    if (e) opened.push_back(e);
    return e;
  }
  // A floor square with a square hole on z = 0, a wall on y = 0 sharing the floor's edge
  // points, and a two-point line on x = 2; every polygon in the model (no element).
  std::vector<POLY*> SampleFaces() {
    using model_file_test::PolyOn;
    POLY* floor = PolyOn({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, {0, 0, 1, 0});
    floor->shade = 3;
    POLY* hole =
        PolyOn({{0.5, 0.5, 0}, {1, 0.5, 0}, {1, 1, 0}, {0.5, 1, 0}}, {0, 0, 1, 0});
    hole->attr |= kPolyHole;
    AdoptPolys(floor, hole);
    // the wall takes the floor's first two points
    POLY* wall = model_test::MakePoly({{2, 0, 1}, {0, 0, 1}});
    EdgeCursor cells = StartEdges(wall);
    AppendEdge(&cells)->point = RetainVrtx(floor->edges->point);
    AppendEdge(&cells)->point = RetainVrtx(floor->edges->next->point);
    wall->shade = 5;
    PlaneEq wallEq = {0, 1, 0, 0};
    InsertToPlane(wall, FindPlane(&wallEq, nullptr), 0);
    POLY* line = PolyOn({{2, 0, 0}, {2, 0, 3}}, {1, 0, 0, -2});
    return {floor, wall, line};
  }
  ScratchFolder scratch;
  std::vector<OpenedLibElem*> opened;
};

}  // namespace lib_elem_test

// Files that describe one model and would save as another: records or marks that nothing in
// the model reaches, and that the writer therefore never writes. Each is brought to the form
// the writer gives it while it is read, so that the model read, its save and the save read
// back are one model: an edge's working mark, a plane nothing lies on, a name string nothing
// names, a curve without the smooth mark (also under an older header version), a terrain grid
// of one empty side, and origin frames no parcel or building names.
#include "tests/modelfile/file_layout.h"
#include "tests/modelfile/model_file_env.h"

#include <stdio.h>
#include <string.h>

#include <functional>
#include <set>
#include <string>

using namespace model_test;
using namespace model_file_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new LoadTestEnvironment);

std::string Bytes(const void* p, size_t n) { return std::string((const char*)p, n); }

std::string Num(double v) {
  char text[40];
  snprintf(text, sizeof text, "%.6g", v == 0 ? 0.0 : v);
  return text;
}

std::string ChainText(const Node* first, const Node* father, int depth);

// A polygon with every mark it keeps in memory: draw flags whole, edge flags whole (the done
// mark of points, which a save sets, left out).
std::string PolyText(const POLY* p, int depth) {
  std::string t = std::string(depth * 2, ' ') + "POLY n=" + std::to_string(p->count) +
                  " attr=" + std::to_string(p->attr) + " draw=" + std::to_string(p->drawFlags) +
                  (p->curve ? " curve" : "");
  for (EDGE* e = p->edges; e; e = e->next)
    t += " (" + Num(e->point->pos.x) + "," + Num(e->point->pos.y) + "," + Num(e->point->pos.z) +
         " f" + std::to_string(e->flags) + ")";
  t += "\n" + ChainText(p->chain, p, depth + 1) + ChainText(p->child, p, depth + 1);
  return t;
}

std::string ChainText(const Node* first, const Node* father, int depth) {
  std::string t;
  for (const Node* n = first; n; n = IsLastSibling(n) ? nullptr : n->link) {
    if (NodeKind(n) == kKindPoly) {
      t += PolyText(static_cast<const POLY*>(n), depth);
      continue;
    }
    t += std::string(depth * 2, ' ') + KindTag(NodeKind(n)) + "\n";
    if (POLY** chain = PolyChainOf(const_cast<Node*>(n))) t += ChainText(*chain, n, depth + 1);
    t += ChainText(n->child, n, depth + 1);
  }
  (void)father;
  return t;
}

// The model with what a save cannot see: how many planes, name strings and origin frames
// live, and the sizes of the terrain grid.
std::string StateText() {
  std::string t = ChainText(ModelHead.child, &ModelHead, 0) + "--\n" +
                  ChainText(CnstrHead.child, &CnstrHead, 0);
  t += "planes " + std::to_string(LiveCounters[kCountPlane]) + " strings " +
       std::to_string(LiveCounters[kCountStrng]) + " origins " +
       std::to_string(LiveCounters[kCountOrigo]) + "\n";
  if (const TRRN* terrain = CurrentTerrain)
    t += "terrain " + std::to_string(terrain->Nu) + "x" + std::to_string(terrain->Nv) +
         (terrain->points ? " with points" : " without points") + "\n";
  return t;
}

// The small model; with smooth its slab's face smooth (a curve record through its corners),
// with terrain a terrain whose grid has no points yet.
void BuildFixture(bool smooth, bool terrain) {
  BuildSmallModel();
  SLAB* slab = static_cast<SLAB*>(ModelHead.child->child->child);
  if (smooth) {
    ASSERT_EQ(1, MakePolyCurve(slab->chain, 1));
  }
  if (!terrain) return;
  TRRN* t = NewTerrain();
  t->Nu = 3;
  t->Nv = 2;
  t->cos = 1;
  t->MaxU = t->MaxV = 20;
  t->DeltaU = t->DeltaV = 10;
  CurrentTerrain = t;
}

const Field* FieldNamed(const FileLayout& layout, const char* name) {
  for (const Field& f : layout.fields)
    if (strcmp(f.name, name) == 0) return &f;
  return nullptr;
}

const Section* SectionTagged(const FileLayout& layout, const char* tag) {
  for (const Section& s : layout.sections)
    if (strcmp(s.tag, tag) == 0) return &s;
  return nullptr;
}

void AddToCount(std::string* file, const FileLayout& layout, int type, int32_t more) {
  int32_t n = 0;
  memcpy(&n, &(*file)[layout.table + 4 * type], 4);
  n += more;
  memcpy(&(*file)[layout.table + 4 * type], &n, 4);
}

POLY* SlabFace() {
  if (!ModelHead.child || !ModelHead.child->child || !ModelHead.child->child->child) return nullptr;
  return static_cast<SLAB*>(ModelHead.child->child->child)->chain;
}

// The offset of the draw flags of the first polygon record whose block holds a curve: the
// records before it are 28 bytes, 9 per edge and a block flag byte of 0.
size_t SmoothPolyDrawFlags(const std::string& file) {
  size_t at = file.find("#POLY");
  if (at == std::string::npos) return 0;
  at += 5;
  while (at + sizeof(PolyFileRecord) < file.size()) {
    uint16_t n = 0;
    memcpy(&n, &file[at + 19], 2);
    size_t block = at + sizeof(PolyFileRecord) + n * sizeof(EdgeFileRecord);
    if (block >= file.size()) return 0;
    if (file[block] & 0x10) return at + 23;
    if (file[block] != 0) return 0;
    at = block + 1;
  }
  return 0;
}

bool NoEdgeMarked() {
  POLY* p = SlabFace();
  for (EDGE* e = p ? p->edges : nullptr; e; e = e->next)
    if (e->flags & kEdgeMark) return false;
  return p != nullptr;
}

bool SmoothFaceMarked() {
  POLY* p = SlabFace();
  return p && p->curve && (p->drawFlags & kDrawHasCurve);
}

// The origin frames of their own that the parcels and buildings of the model name.
void NoteOrigins(const Node* first, std::set<const ORIGO*>* named) {
  for (const Node* n = first; n; n = IsLastSibling(n) ? nullptr : n->link) {
    const ORIGO* o = nullptr;
    if (NodeKind(n) == kKindBuild) o = static_cast<const BUILD*>(n)->origin;
    if (NodeKind(n) == kKindParcl) o = static_cast<const PARCL*>(n)->origin;
    if (o && o != &CurOrigo) named->insert(o);
    NoteOrigins(n->child, named);
  }
}
int32_t NamedOrigins() {
  std::set<const ORIGO*> named;
  NoteOrigins(ModelHead.child, &named);
  return (int32_t)named.size();
}

struct Case {
  const char* what;
  bool smooth, terrain;
  std::function<std::string(const std::string&, const FileLayout&)> damage;
  std::function<bool()> inWriterForm;
};

const Case kCases[] = {
    {"an edge carrying the working mark 0x40", false, false,
     [](const std::string& file, const FileLayout& layout) {
       std::string s = file;
       const Field* flags = FieldNamed(layout, "EDGE flags");
       if (flags) s[flags->at] = (char)(s[flags->at] | kEdgeMark);
       return s;
     },
     NoEdgeMarked},
    {"a plane record no polygon lies on", false, false,
     [](const std::string& file, const FileLayout& layout) {
       PlaneFileRecord r;
       memset(&r, 0, sizeof r);
       r.normal[2] = r.zAxis[2] = 1;
       r.d = -7;
       r.origin[2] = 7;
       r.xAxis[0] = 1;
       std::string s = file;
       const Section* behind = SectionTagged(layout, "#MHEAD");
       if (!behind) return s;
       s.insert(behind->start, Bytes(&r, sizeof r));
       AddToCount(&s, layout, kCountPlane, 1);
       return s;
     },
     [] {
       for (const PLANE* p = PlaneHead; p; p = p->next)
         if (p->eq.d == -7) return false;
       return true;
     }},
    {"a name string no object names", false, false,
     [](const std::string& file, const FileLayout& layout) {
       std::string s = file;
       const Section* text = SectionTagged(layout, "#TEXT");
       if (!text) return s;
       const char name[] = "Nobody's";
       int32_t head[2] = {1, (int32_t)sizeof name};
       s.insert(text->end, Bytes(head, sizeof head) + Bytes(name, sizeof name));
       AddToCount(&s, layout, kCountStrng, 1);
       return s;
     },
     [] { return TextHead == nullptr; }},
    {"a curve without the smooth mark", true, false,
     [](const std::string& file, const FileLayout&) {
       std::string s = file;
       size_t draw = SmoothPolyDrawFlags(file);
       if (draw) s[draw] = (char)(s[draw] & ~kDrawHasCurve);
       return s;
     },
     SmoothFaceMarked},
    // versions 11 and 12 kept the smooth mark in the state byte, which the current writer leaves
    // clear: under such a header the curve of the block comes without the mark
    {"a curve under the header version 12", true, false,
     [](const std::string& file, const FileLayout&) {
       std::string s = file;
       s.replace(21, 2, "12");
       // versions 11 to 13 had 84-byte terrain records
       const size_t table = s.find('\0', kHeaderLineSize) + 1 + 4;
       int32_t size = 84;
       memcpy(&s[table + 4 * (kHeaderSizeWord + kCountTrrn)], &size, 4);
       return s;
     },
     SmoothFaceMarked},
    {"a terrain grid of no points with one side 0 and the other 2", false, true,
     [](const std::string& file, const FileLayout& layout) {
       std::string s = file;
       const Field* nv = FieldNamed(layout, "TRRN Nv");
       int16_t two = 2;
       if (nv) memcpy(&s[nv->at], &two, 2);
       return s;
     },
     [] { return CurrentTerrain && CurrentTerrain->Nu == 0 && CurrentTerrain->Nv == 0; }},
    // as many as a file may count: one per parcel and building
    {"origin frames counted that nothing names", false, false,
     [](const std::string& file, const FileLayout& layout) {
       std::string s = file;
       int32_t n[kIndexTypeCount];
       memcpy(n, &s[layout.table], sizeof n);
       AddToCount(&s, layout, kCountOrigo, n[kCountParcl] + n[kCountBuild] - n[kCountOrigo]);
       return s;
     },
     [] { return LiveCounters[kCountOrigo] == NamedOrigins(); }},
};

class LoadRewrite : public LoadedFileTest {};

TEST_F(LoadRewrite, WhatOnlyTheFileCarriesIsBroughtToTheWritersFormAndSavesBackTheSame) {
  for (const Case& c : kCases) {
    NewModel();
    BuildFixture(c.smooth, c.terrain);
    const int parts = c.terrain ? kPartModel | kPartTerrain : kPartModel;
    const std::string saved = SaveBytes(parts);
    // the layout walker knows no curve records; the curve cases find their place themselves
    FileLayout layout = WalkLayout(saved);
    ASSERT_TRUE(layout.ok || c.smooth) << c.what << ": " << layout.error;
    const std::string damaged = c.damage(saved, layout);
    ASSERT_NE(saved, damaged) << c.what << ": the fixture has no place for it";
    NewModel();
    {
      BoxRecorder boxes;
      ASSERT_EQ(1, Load(damaged)) << c.what;
      EXPECT_TRUE(boxes.boxes.empty()) << c.what << ": " << boxes.boxes[0].caption << ": "
                                       << boxes.boxes[0].text;
    }
    EXPECT_TRUE(c.inWriterForm()) << c.what << ":\n" << StateText();
    const std::string first = StateText();
    const std::string again = SaveBytes(parts);
    NewModel();
    {
      BoxRecorder boxes;
      ASSERT_EQ(1, Load(again)) << c.what;
      EXPECT_TRUE(boxes.boxes.empty()) << c.what;
    }
    EXPECT_EQ(first, StateText()) << c.what << ": saved, it loads as another model";
    EXPECT_EQ(again, SaveBytes(parts))
        << c.what << ": the second save differs";
  }
}

// A model file the program wrote loads with none of these changes: each mark and record it
// carries is one the model holds.
TEST_F(LoadRewrite, AFileTheProgramWroteLoadsAsItWasSaved) {
  for (bool terrain : {false, true}) {
    NewModel();
    BuildFixture(true, terrain);
    const int parts = terrain ? kPartModel | kPartTerrain : kPartModel;
    const std::string saved = SaveBytes(parts);
    NewModel();
    ASSERT_EQ(1, Load(saved)) << terrain;
    EXPECT_TRUE(SmoothFaceMarked()) << terrain;
    const std::string first = StateText();
    EXPECT_EQ(saved, SaveBytes(parts)) << terrain;
    NewModel();
    ASSERT_EQ(1, Load(saved)) << terrain;
    EXPECT_EQ(first, StateText()) << terrain;
  }
}

}  // namespace

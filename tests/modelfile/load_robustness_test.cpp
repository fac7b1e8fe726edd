// Robustness of the model loader against damaged files. Several saved fixture models (a
// building with a holed wall, named and constructor planes; an object with constructor points,
// a non-planar constructor and animation pairs; a site with parcels and a terrain; library
// instances with a sub-object; files of versions 11 to 13 and a version-2 file) are damaged at
// the places their layout names: every count, index, node reference, length, flag and real set
// to extremes, off by one and to other valid values; records and sections dropped, duplicated
// and swapped; two files spliced; older version numbers over a current body; cuts and bit flips.
// Each copy is loaded into an empty model, over a known model and as a merge. A refused copy
// must leave a model whose save is byte for byte the save before; an accepted one a model that
// passes CheckModel, saves, and loads back as the same model. The copies run in child processes
// under the fault guard with a time bound, so that a crash or a hang is counted and the run goes
// on; part of them run under the allocator's checking mode. KX_ROBUST_FILES raises the count
// (the default run is sized for CI); the figures are printed as a table.
#include "tests/modelfile/file_bytes.h"
#include "tests/modelfile/file_layout.h"
#include "tests/modelfile/lib_elem_env.h"

#include "tools/tools.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace model_test;
using namespace model_file_test;

namespace {

// The allocator's mode is decided before the first block is made: a child started for the
// checked part of the run asks for the checking mode, every other run goes without (each
// checked block operation walks every live block).
const bool kAllocatorMode =
    (AllocChecking = GetEnvironmentVariableA("KX_ROBUST_ALLOC_CHECKING", nullptr, 0) > 0 ? 1 : 0,
     true);

std::string RobustStringSource() {
  std::string s = lib_elem_test::StringSource();
  for (int n : {9310, 9311, 9323, 9180, 9181, 9360}) AddPlaceholderText(&s, n);
  return s;
}

class RobustEnvironment : public StringFileEnvironment {
 public:
  RobustEnvironment() : StringFileEnvironment(RobustStringSource()) {}
};

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new RobustEnvironment);

const int kDefaultFiles = 10000;  // the CI run: about two minutes on two cores
const int kHangSeconds = 30;      // a copy whose three loads take longer hangs

std::string EnvText(const char* name) {
  char value[MAX_PATH];
  DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
  return n && n < sizeof value ? std::string(value, n) : std::string();
}
long EnvNumber(const char* name, long fallback) {
  std::string v = EnvText(name);
  return v.empty() ? fallback : atol(v.c_str());
}

// ---- the figures, shared between the run and its child processes ------------------------------

enum Way { kIntoEmpty, kOverKnown, kAsMerge, kWays };
const char* const kWayNames[kWays] = {"into an empty model", "over a known model", "as a merge"};

struct Figures {
  LONG files;
  LONG loaded[kWays], refused[kWays];
  LONG crashed, hung, refusedChanged, acceptedDamaged, refusedSilently;
};

struct Shared {
  Figures fig;
  volatile LONG current;  // the copy being worked on
  volatile LONG beat;     // counts up while the child works
  volatile LONG next;     // where a child that ended left off
  volatile LONG reported[5];  // failures printed so far (all children), by class
};

// The failure classes whose first copies are printed, each up to kReportedMax.
enum Failure { kCrashed, kChanged, kDamaged, kSilent, kHung };
const LONG kReportedMax = 12;

// ---- the fixture models -----------------------------------------------------------------------

struct Fixture {
  std::string name;
  std::string bytes;
  FileLayout layout;  // ok only for the current layouts
};

void BuildModelWithObjectPointsAndPaths() {
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  SLAB* slab = Elem(NewSlab(), floor, Square(0));
  Elem(NewObject(), slab, Square(1));
  CVRTX* points = NewCvrtx();
  LINK* a = NewLink();
  a->item = NewVrtx();
  static_cast<VRTX*>(a->item)->pos = Vec3{1, 2, 3};
  LINK* b = NewLink();
  b->item = NewVrtx();
  a->next = b;
  points->points = a;
  LinkChild(&CnstrHead, points);
  AddCvrtxToPlane(points, HyperPlane);
  // a constructor whose outline is not planar: on the HyperPlane as its own plane
  POLY* bent = MakePoly({{0, 0, 0}, {2, 0, 0}, {2, 2, 1}, {0, 2, 0}});
  MakeCnstrOfPoly(bent);
  // two animation pairs
  for (double h : {5.0, 7.0}) {
    POLY* path = Line(h);
    POLY* target = Line(h + 1);
    path->link = target;
    target->link = nullptr;
    LINK* entry = NewLink();
    entry->item = path;
    entry->next = AnimHead;
    AnimHead = entry;
  }
}

// A terrain of 3 x 2 grid points with a side wall and a parcel under it; under ModelHead a
// parcel with a building and a slab, and a building of its own.
void BuildSite() {
  TRRN* t = NewTerrain();
  t->Nu = 3;
  t->Nv = 2;
  t->id = 2;
  t->state = 0x05;
  t->attr = 3;
  t->Ox = 10;
  t->Oy = -4;
  t->cos = 1;
  t->MaxU = 20;
  t->MaxV = 10;
  t->DeltaU = t->DeltaV = 10;
  t->points = (TerrainPoint*)Allocate(6 * sizeof(TerrainPoint));
  memset(t->points, 0, 6 * sizeof(TerrainPoint));
  for (int k = 0; k < 6; ++k) {
    TerrainPoint& p = t->points[k];
    p.pos = Vec3{10.0 * (k % 3), 10.0 * (k / 3), 0.5 * k};
    p.vattr = k % 2 ? 0x04 : 0x08;
  }
  POLY* wall = PolyOn({{0, 0, 0}, {20, 0, 0}, {20, 0, -1}, {0, 0, -1}}, {0, 1, 0, 0});
  wall->drawFlags |= kDrawTerrainPoly;
  t->walls = wall;
  wall->link = t;
  wall->kind |= kLastSibling;
  PARCL* onTerrain = Elem(NewParcel(), nullptr, Square(0.5));
  LinkChild(t, onTerrain);
  CurrentTerrain = t;
  PARCL* parcel = Elem(NewParcel(), &ModelHead, Square(0));
  BUILD* inParcel = Elem(NewBuild(), parcel);
  Elem(NewSlab(), inParcel, Square(1))->thickness = 0.2;
  Elem(NewBuild(), &ModelHead)->floorHeight = 4.5;
}

Matrix4 Translation(double x, double y, double z) {
  Matrix4 m = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}}};
  return m;
}

double TimeSaveAll = 0;
std::string SaveAll() {
  LARGE_INTEGER a, b, rate;
  QueryPerformanceCounter(&a);
  struct Add {
    LARGE_INTEGER* a;
    ~Add() {
      LARGE_INTEGER b, rate;
      QueryPerformanceCounter(&b);
      QueryPerformanceFrequency(&rate);
      TimeSaveAll += (double)(b.QuadPart - a->QuadPart) / (double)rate.QuadPart;
    }
  } add{&a};
  (void)b;
  (void)rate;
  SaveMode = kSaveModeBinary;
  SaveModel(MemoryModelFile(1), kPartModel | kPartTerrain);
  SetModelFile(-1);
  const char* bytes = nullptr;
  uint32_t n = MemoryModelFileBytes(&bytes);
  return std::string(bytes ? bytes : "", n);
}

void ResetToEmptyModel() {
  NewModel();
  StopAutoSaveTimer();  // a save of its own while the copies load would be no part of the run
  ModelNote[0] = 0;
  ResetLayers();
  LoadMode = kLoadModeModel;
  FreeOpenedLibElems();
  PlacementTarget = nullptr;
}

// Element files: "tile" a line, "box" a square face with a tile placed above it.
const bool kInstanceSubObjects = true;
void WriteElementFiles(const std::string& folder) {
  auto write = [&](const char* name, std::vector<Node*> polys, std::vector<Node*> objects) {
    std::string path = folder + name + ".elm";
    int32_t file = CreateModelFileHandle(path.c_str());
    LINK* p = lib_elem_test::ListOf(polys);
    LINK* o = lib_elem_test::ListOf(objects);
    SaveLibraryElem(file, p, o, "lib.lib", name);
    FreeLinkList(&p);
    FreeLinkList(&o);
    CloseModelFileHandle(file);
    lib_elem_test::ElementFiles()[name] = path;
  };
  ResetToEmptyModel();
  POLY* line = Line(0);
  write("tile", {line}, {});
  ResetToEmptyModel();
  POLY* face = Square(0);
  OBJCT* placed = NewObject();
  PutText("lib.lib", &placed->libName);
  PutText("tile", &placed->elemName);
  placed->matrix = Translation(0, 0, 2);
  write("box", {face}, kInstanceSubObjects ? std::vector<Node*>{placed} : std::vector<Node*>{});
  FreeObject(placed);
  ResetToEmptyModel();
}

// A slab with a face and two instances of "box" placed on it.
void BuildInstances() {
  LibElemReader = lib_elem_test::ReadElementFile;
  BUILD* building = Elem(NewBuild(), &ModelHead);
  FLOOR* floor = Elem(NewFloor(), building);
  POLY* target = Square(0);
  Elem(NewSlab(), floor, target);
  for (double x : {0.0, 3.0}) {
    PlacementTarget = target;
    OBJCT probe = {};
    PutText("lib.lib", &probe.libName);
    PutText("box", &probe.elemName);
    OpenedLibElem* e = OpenLibraryElem(&probe);
    ReleaseText(probe.libName);
    ReleaseText(probe.elemName);
    if (!e) continue;
    e->root->matrix = Translation(x, 0, 3);
    CopyInstanceObject(e);
  }
  PlacementTarget = nullptr;
  FreeOpenedLibElems();
}

// The file with its version digits set and, below version 14, without its layer table.
std::string AsVersion(const std::string& file, int version) {
  FileLayout l = WalkLayout(file);
  std::string s = version < 14 ? file.substr(0, l.layersStart) : file;
  s[21] = (char)('0' + version / 10);
  s[22] = (char)('0' + version % 10);
  return s;
}

// A version-2 file: a building with a floor, a slab and a square on z = 1, and a constructor
// point in the constructor section; the plane lists the square and the point.
std::string VersionTwoFile() {
  char line[40];
  snprintf(line, sizeof line, "%.20s#02KXM\r\n", kProductField);
  Bytes b;
  b.Text(std::string(line, kHeaderLineSize)).Text("old").U8(0);
  int32_t table[kHeaderWords] = {};
  table[kCountVrtx] = 6;
  table[kCountPoly] = 1;
  table[kCountCnstr] = 1;
  table[kCountPlane] = 1;
  table[kCountBuild] = 1;
  table[kCountFloor] = 1;
  table[kCountSlab] = 1;
  table[kCountOrigo] = 1;
  for (int32_t w : table) b.I32(w);
  b.Text(std::string(193, '\0'));
  for (Vec3 p : {Vec3{0, 0, 1}, Vec3{2, 0, 1}, Vec3{2, 2, 1}, Vec3{0, 2, 1}, Vec3{5, 5, 1},
                 Vec3{6, 5, 1}})
    b.OldVrtx(0x41, p);
  b.OldPlane(0, PlaneEq{0, 0, 1, -1});
  b.I32(2).Ref(kKindPoly, 0).Ref(kKindCvrtx, 0);
  b.I16((int16_t)(kLastSibling | kKindBuild)).I32(0);
  b.I16((int16_t)(kLastSibling | kKindCvrtx)).I32(0);
  b.U8(kLastSibling | kKindBuild).Ref(0, kIndexModelHead).Ref(kKindFloor, 0).U8(0);
  b.F32(3.5f).F32(0.3f).F32(0.25f).F32(0.2f).F32(30);
  b.U8(11).U8(12).U8(13).U8(200).I32(0).Ref(kKindFloor, 0).U8(7).U8(9);
  b.U8(kLastSibling | kKindFloor).Ref(kKindBuild, 0).Ref(kKindSlab, 0).U8(0);
  b.F64(2.75).F64(0.5).I32(0).U8(3).U8(1).U8(6);
  b.U8(kLastSibling | kKindSlab).Ref(kKindFloor, 0).Ref(0, -1).U8(0).I32(0).F32(0.25f);
  b.U8(kLastSibling | kKindPoly).Ref(kKindSlab, 0).I32(-1).I32(0).I32(0).Raw((uint16_t)4);
  b.U8(0x02).U8(0x80).U8(0).U8(0).U8(5);
  for (int32_t v = 0; v < 4; ++v) b.U8(0x35).I32(v);
  b.U8(kLastSibling | kKindCvrtx).Ref(0, kIndexCnstrHead).Ref(0, -1).U8(0);
  b.I32(2).I32(4).I32(5);
  b.I32(0).I32(-1).I32(0).I32(0).I32(0).I32(0);
  return b.b;
}

// Builds every fixture (in the model of the fixture's test); the first is the known model.
std::vector<Fixture> BuildFixtures(const std::string& folder) {
  BoxRecorder boxes;
  WriteElementFiles(folder);
  std::vector<Fixture> f;
  auto add = [&](const char* name, const std::string& bytes) {
    f.push_back(Fixture{name, bytes, WalkLayout(bytes)});
  };
  ResetToEmptyModel();
  BuildSmallModel();
  add("building with a holed wall", SaveAll());
  ResetToEmptyModel();
  BuildModelWithObjectPointsAndPaths();
  add("object, points and paths", SaveAll());
  ResetToEmptyModel();
  BuildSite();
  add("site with terrain", SaveAll());
  ResetToEmptyModel();
  BuildInstances();
  add("library instances", SaveAll());
  add("version 13 building", AsVersion(f[0].bytes, 13));
  add("version 11 object", AsVersion(f[1].bytes, 11));
  add("version 2 building", VersionTwoFile());
  ResetToEmptyModel();
  for (const RecordedBox& b : boxes.boxes)
    ADD_FAILURE() << "making the fixtures showed " << b.caption << "|" << b.text;
  return f;
}

// ---- the damaged copies -----------------------------------------------------------------------

enum Op : uint8_t { kPut, kDrop, kDup, kSwap, kSplice, kCut, kFlips, kVersion, kCombo };

struct Mutation {
  uint8_t op;
  uint8_t size;     // bytes put
  uint8_t fixture;  // the file damaged
  uint8_t other;    // the second file of a splice
  int8_t word;      // header count adjusted with a dropped or repeated record, -1 none
  int8_t delta;
  uint32_t a, b, c;
  uint64_t value;
  const char* what;
};

template <class T>
uint64_t Bits(T v) {
  uint64_t u = 0;
  memcpy(&u, &v, sizeof v);
  return u;
}

class CopyMaker {
 public:
  explicit CopyMaker(const std::vector<Fixture>& fixtures) : f(fixtures) {
    for (size_t i = 0; i < f.size(); ++i) AddAll((uint8_t)i);
  }
  size_t Systematic() const { return list.size(); }
  // The first systematic copy of the fixture (copies below Systematic() are list entries
  // when the run is at least that long).
  size_t FirstOf(size_t fixture) const {
    size_t i = 0;
    while (i < list.size() && list[i].fixture < fixture) ++i;
    return i;
  }

  // The mutation of copy i of n: spread over the systematic list, then pairs of them.
  Mutation Pick(long i, long n) const {
    long t = (long)list.size();
    if (n <= t) return list[(size_t)((int64_t)i * t / n)];
    if (i < t) return list[(size_t)i];
    std::mt19937 random((uint32_t)i * 2654435761u + 17);
    std::uniform_int_distribution<long> any(0, t - 1);
    const Mutation& first = list[(size_t)any(random)];
    for (;;) {  // a second damage of the same file that keeps the first one's offsets
      long j = any(random);
      if (list[(size_t)j].fixture != first.fixture) continue;
      Mutation m = first;
      m.op = kCombo;
      m.a = (uint32_t)(&first - list.data());
      m.b = (uint32_t)j;
      m.what = "two damages";
      return m;
    }
  }

  std::string Apply(const Mutation& m) const { return ApplyTo(m, f[m.fixture].bytes); }
  // A file of the current version as the writer made it, cut short and nothing else: the
  // writer always writes every part up to the layer table, so no such copy may load.
  bool CutOfCurrentFile(const Mutation& m) const {
    const Fixture& x = f[m.fixture];
    return m.op == kCut && m.word < 0 && x.layout.ok && x.layout.version == kSaveVersion &&
           m.a < x.bytes.size();
  }

  std::string Describe(const Mutation& m) const {
    char line[300];
    static const char* const kOps[] = {"put", "drop", "repeat", "swap", "splice",
                                       "cut", "flip", "version", "pair"};
    snprintf(line, sizeof line, "%s of \"%s\" (%s) a=%u b=%u c=%u value=%#llx size=%d word=%d",
             kOps[m.op], f[m.fixture].name.c_str(), m.what, (unsigned)m.a, (unsigned)m.b,
             (unsigned)m.c, (unsigned long long)m.value, (int)m.size, (int)m.word);
    std::string s = line;
    if (m.op == kCombo) s += " [" + Describe(list[m.a]) + "] + [" + Describe(list[m.b]) + "]";
    return s;
  }

 private:
  const std::vector<Fixture>& f;
  std::vector<Mutation> list;

  void Put(uint8_t fx, uint32_t at, uint8_t size, uint64_t value, const char* what) {
    Mutation m = {};
    m.op = kPut;
    m.fixture = fx;
    m.size = size;
    m.a = at;
    m.value = value;
    m.word = -1;
    m.what = what;
    list.push_back(m);
  }
  void Structural(uint8_t op, uint8_t fx, uint32_t a, uint32_t b, uint32_t c, int word,
                  int delta, const char* what) {
    Mutation m = {};
    m.op = op;
    m.fixture = fx;
    m.a = a;
    m.b = b;
    m.c = c;
    m.word = (int8_t)word;
    m.delta = (int8_t)delta;
    m.what = what;
    list.push_back(m);
  }

  template <class T>
  T Peek(const std::string& s, uint32_t at) const {
    T v{};
    if (at + sizeof v <= s.size()) memcpy(&v, s.data() + at, sizeof v);
    return v;
  }

  void Ints(uint8_t fx, uint32_t at, uint8_t size, int64_t now, std::vector<int64_t> values,
            const char* what) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    uint64_t mask = size == 8 ? ~0ull : (1ull << (8 * size)) - 1;
    for (int64_t v : values)
      if (((uint64_t)v & mask) != ((uint64_t)now & mask)) Put(fx, at, size, (uint64_t)v & mask, what);
  }

  std::vector<int64_t> IndexValues(int32_t v, int32_t n) const {
    return {-1, -2, -99, -98, n, n + 1, INT32_MAX, INT32_MIN, 0, n - 1, v - 1, v + 1, n / 2};
  }

  void AddField(uint8_t fx, const FileLayout& l, const std::string& s, const Field& fd) {
    const uint32_t at = fd.at;
    switch (fd.kind) {
      case FieldKind::kCount: {
        int32_t v = Peek<int32_t>(s, at);
        Ints(fx, at, 4, v, {0, 1, -1, v - 1, v + 1, 2 * (int64_t)v + 1, INT32_MAX, INT32_MIN,
                            0x10000, v + 1000},
             fd.name);
        break;
      }
      case FieldKind::kCount16: {
        int v = Peek<uint16_t>(s, at);
        Ints(fx, at, 2, v, {0, 1, v - 1, v + 1, 0x7FFF, 0xFFFF}, fd.name);
        break;
      }
      case FieldKind::kIndex: {
        int32_t n = fd.type >= 0 ? l.counts[fd.type] : 0;
        Ints(fx, at, 4, Peek<int32_t>(s, at), IndexValues(Peek<int32_t>(s, at), n), fd.name);
        break;
      }
      case FieldKind::kRef: {
        uint8_t kind = Peek<uint8_t>(s, at);
        std::vector<int64_t> kinds = {kind ^ kLastSibling};
        for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15})
          kinds.push_back((kind & kLastSibling) | k);
        Ints(fx, at, 1, kind, kinds, fd.name);
        int32_t n = fd.type >= 0 ? l.counts[fd.type] : 0;
        int32_t v = Peek<int32_t>(s, at + 1);
        Ints(fx, at + 1, 4, v, IndexValues(v, n), fd.name);
        break;
      }
      case FieldKind::kHeadKind: {
        int v = Peek<uint16_t>(s, at);
        std::vector<int64_t> kinds = {0, v ^ kLastSibling};
        for (int k = 1; k < 16; ++k) kinds.push_back(kLastSibling | k);
        Ints(fx, at, 2, v, kinds, fd.name);
        break;
      }
      case FieldKind::kLength: {
        int32_t v = Peek<int32_t>(s, at);
        Ints(fx, at, 4, v, {0, -1, v - 1, v + 1, 259, 260, INT32_MAX, v + 100}, fd.name);
        break;
      }
      case FieldKind::kLength8: {
        int v = Peek<uint8_t>(s, at);
        Ints(fx, at, 1, v, {0, 255, v - 1, v + 1}, fd.name);
        break;
      }
      case FieldKind::kFlag: {
        int v = Peek<uint8_t>(s, at);
        std::vector<int64_t> values = {0, 0xFF};
        for (int bit = 0; bit < 8; ++bit) values.push_back(v ^ (1 << bit));
        Ints(fx, at, 1, v, values, fd.name);
        break;
      }
      case FieldKind::kFlag32: {
        uint32_t v = Peek<uint32_t>(s, at);
        std::vector<int64_t> values = {0, 0xFFFFFFFF, v ^ 0x40000000u, v ^ 0x80000000u};
        for (int bit = 0; bit < 8; ++bit) values.push_back(v ^ (1u << bit));
        Ints(fx, at, 4, v, values, fd.name);
        break;
      }
      case FieldKind::kReal: {
        double v = Peek<double>(s, at);
        const double kInf = std::numeric_limits<double>::infinity();
        for (double x : {std::numeric_limits<double>::quiet_NaN(), kInf, -kInf, 1e300, -1e300,
                         0.0, -0.0, v + 1, v - 1, v * 1000 + 0.5, 1e-310, v + 1e-4, 1.5e12, 5e11})
          if (Bits(x) != Bits(v)) Put(fx, at, 8, Bits(x), fd.name);
        break;
      }
      case FieldKind::kValue16: {
        int v = Peek<int16_t>(s, at);
        Ints(fx, at, 2, v, {0, -1, 0x7FFF, 0x8000, v + 1}, fd.name);
        break;
      }
      case FieldKind::kWord: {
        int32_t v = Peek<int32_t>(s, at);
        Ints(fx, at, 4, v, {0, -1, 1, 13, INT32_MAX}, fd.name);
        break;
      }
    }
  }

  void AddAll(uint8_t fx) {
    const std::string& s = f[fx].bytes;
    const FileLayout& l = f[fx].layout;
    const uint32_t size = (uint32_t)s.size();
    if (l.ok) {
      for (const Field& fd : l.fields) AddField(fx, l, s, fd);
      // records: dropped and repeated, with and without their count, and swapped
      for (size_t r = 0; r < l.records.size(); ++r) {
        const Record& rec = l.records[r];
        Structural(kDrop, fx, rec.start, rec.end, 0, -1, 0, "record");
        Structural(kDup, fx, rec.start, rec.end, 0, -1, 0, "record");
        if (rec.countWord >= 0) {
          Structural(kDrop, fx, rec.start, rec.end, 0, rec.countWord, -1, "record and count");
          Structural(kDup, fx, rec.start, rec.end, 0, rec.countWord, 1, "record and count");
        }
        if (r + 1 < l.records.size() && l.records[r + 1].section == rec.section &&
            l.records[r + 1].start == rec.end)
          Structural(kSwap, fx, rec.start, rec.end, l.records[r + 1].end, -1, 0, "records");
      }
      for (size_t k = 0; k < l.sections.size(); ++k) {
        const Section& sec = l.sections[k];
        Structural(kDrop, fx, sec.start, sec.end, 0, -1, 0, sec.tag);
        Structural(kDup, fx, sec.start, sec.end, 0, -1, 0, sec.tag);
        if (k + 1 < l.sections.size())
          Structural(kSwap, fx, sec.start, sec.end, l.sections[k + 1].end, -1, 0, sec.tag);
      }
      // splices: this file up to a section, another from the same section on
      for (size_t o = 0; o < f.size(); ++o) {
        const FileLayout& ol = f[o].layout;
        if (o == fx || !ol.ok) continue;
        auto splice = [&](uint32_t here, uint32_t there, const char* what) {
          Mutation m = {};
          m.op = kSplice;
          m.fixture = fx;
          m.other = (uint8_t)o;
          m.a = here;
          m.b = there;
          m.word = -1;
          m.what = what;
          list.push_back(m);
        };
        splice(l.envStart, ol.envStart, "environment on");
        splice(l.tailStart, ol.tailStart, "tail on");
        for (const Section& sec : l.sections)
          for (const Section& other : ol.sections)
            if (strcmp(sec.tag, other.tag) == 0) splice(sec.start, other.start, sec.tag);
      }
      // older version numbers over the body: in the header line, the environment word, both
      for (int v : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 99}) {
        Structural(kVersion, fx, (uint32_t)v, 0xFFFFFFFFu, 0, -1, 0, "header line");
        if (v <= 15) {
          Structural(kVersion, fx, 0xFFFFFFFFu, (uint32_t)v, 0, -1, 0, "environment word");
          Structural(kVersion, fx, (uint32_t)v, (uint32_t)v, 0, -1, 0, "both");
        }
      }
      // cuts at every record, every fifth field and around the section tags
      for (const Record& rec : l.records) Structural(kCut, fx, rec.start, 0, 0, -1, 0, "record");
      for (size_t i = 0; i < l.fields.size(); i += 5)
        Structural(kCut, fx, l.fields[i].at + 1, 0, 0, -1, 0, "field");
      for (const Section& sec : l.sections)
        for (int d = -3; d <= 8; ++d)
          Structural(kCut, fx, (uint32_t)((int)sec.start + d), 0, 0, -1, 0, "section");
    } else {
      for (uint32_t at = 0; at < size; at += 3) Structural(kCut, fx, at, 0, 0, -1, 0, "byte");
    }
    // words of three values at every second byte behind the header line
    const int64_t kWords[] = {0, -1, INT32_MAX};
    for (uint32_t at = kHeaderLineSize; at + 4 <= size; at += 2)
      Put(fx, at, 4, (uint64_t)kWords[(at / 2) % 3] & 0xFFFFFFFFu, "word");
    for (uint32_t seed = 0; seed < 300; ++seed) {
      Mutation m = {};
      m.op = kFlips;
      m.fixture = fx;
      m.value = seed * 7919u + fx;
      m.word = -1;
      m.what = "bits";
      list.push_back(m);
    }
  }

  std::string ApplyTo(const Mutation& m, const std::string& base) const {
    std::string s = base;
    const FileLayout& l = f[m.fixture].layout;
    if (m.word >= 0 && l.ok) {
      int32_t count;
      memcpy(&count, s.data() + l.table + 4 * m.word, 4);
      count += m.delta;
      memcpy(&s[l.table + 4 * m.word], &count, 4);
    }
    switch (m.op) {
      case kPut:
        if (m.a + m.size <= s.size()) memcpy(&s[m.a], &m.value, m.size);
        break;
      case kDrop:
        if (m.b <= s.size()) s.erase(m.a, m.b - m.a);
        break;
      case kDup:
        if (m.b <= s.size()) s.insert(m.b, s.substr(m.a, m.b - m.a));
        break;
      case kSwap:
        if (m.c <= s.size())
          s = s.substr(0, m.a) + s.substr(m.b, m.c - m.b) + s.substr(m.a, m.b - m.a) + s.substr(m.c);
        break;
      case kSplice:
        s = s.substr(0, m.a) + f[m.other].bytes.substr(m.b);
        break;
      case kCut:
        if (m.a < s.size()) s.resize(m.a);
        break;
      case kFlips: {
        std::mt19937 random((uint32_t)m.value);
        std::uniform_int_distribution<size_t> byte(0, s.size() - 1);
        std::uniform_int_distribution<int> bit(0, 7), flips(1, 3);
        for (int k = flips(random); k > 0; --k) s[byte(random)] ^= (char)(1 << bit(random));
        break;
      }
      case kVersion:
        if (m.a != 0xFFFFFFFFu) {
          s[21] = (char)('0' + m.a / 10);
          s[22] = (char)('0' + m.a % 10);
        }
        if (m.b != 0xFFFFFFFFu && l.ok) memcpy(&s[l.table + 4 * kHeaderWords], &m.b, 4);
        break;
      case kCombo:
        s = ApplyTo(list[m.b], ApplyTo(list[m.a], base));
        break;
    }
    return s;
  }
};

// ---- the model as a text that does not depend on addresses ----------------------------------

std::string Num(double v) {
  char b[40];
  snprintf(b, sizeof b, "%.4f", fabs(v) < 5e-5 ? 0.0 : v);
  return b;
}

std::string PlaneText(const PLANE* plane) {
  if (!plane) return "-";
  if (plane == HyperPlane) return "H";
  return Num(plane->eq.a) + "," + Num(plane->eq.b) + "," + Num(plane->eq.c) + "," + Num(plane->eq.d);
}

const long kStepLimit = 200000;  // no walk of a sound model is longer

std::string NodeChainText(const Node* first, int depth, long* steps);

// The polygons of an animation pair are marked constructors whenever they are saved.
std::string PolyChainText(const POLY* first, int depth, long* steps, int ignore = 0) {
  std::string s;
  for (const Node* n = first; n && ++*steps < kStepLimit; n = IsLastSibling(n) ? nullptr : n->link) {
    const POLY* p = static_cast<const POLY*>(n);
    char head[120];
    // the smooth mark is the writer's: a polygon has a curve or not (files before version 11
    // use the mark up when they build the curve, a save marks every polygon with a curve)
    snprintf(head, sizeof head, "%*sP n%d f%02x d%02x%s s%d w%d ", depth, "", (int)p->count,
             p->attr & ~(kPolyOnHyperPlane | ignore), p->drawFlags & 0xFF & ~kDrawHasCurve,
             p->curve ? " smooth" : "", (int)p->shade, (int)p->wire);
    // a line lies on any plane through it: only whether it is on the HyperPlane is its own
    s += head + (p->count == 2 && p->plane != HyperPlane ? std::string("line") : PlaneText(p->plane));
    long k = 0;
    for (const EDGE* e = p->edges; e && ++k < kStepLimit; e = e->next)
      s += " (" + Num(e->point->pos.x) + "," + Num(e->point->pos.y) + "," + Num(e->point->pos.z) + ")";
    s += "\n";
    s += PolyChainText(p->chain, depth + 2, steps);
    s += NodeChainText(p->child, depth + 2, steps);
  }
  return s;
}

std::string NodeChainText(const Node* first, int depth, long* steps) {
  std::string s;
  for (const Node* n = first; n && ++*steps < kStepLimit; n = IsLastSibling(n) ? nullptr : n->link) {
    // a constructor point's attribute byte is not kept by files (a loaded one gets 9)
    char head[200];
    snprintf(head, sizeof head, "%*sK%d a%d", depth, "", NodeKind(n),
             NodeKind(n) == kKindCvrtx ? 9 : (int)n->attr);
    s += head;
    switch (NodeKind(n)) {
      case kKindBuild: s += " h" + Num(static_cast<const BUILD*>(n)->floorHeight); break;
      case kKindFloor: {
        const FLOOR* fl = static_cast<const FLOOR*>(n);
        s += " #" + std::to_string(fl->number) + " " + Num(fl->height) + " " + Num(fl->baseLevel);
        break;
      }
      case kKindSlab: s += " t" + Num(static_cast<const SLAB*>(n)->thickness); break;
      case kKindWall: s += " t" + Num(static_cast<const WALL*>(n)->thickness); break;
      case kKindRoof: s += " t" + Num(static_cast<const ROOF*>(n)->thickness); break;
      case kKindObjct: {
        const OBJCT* o = static_cast<const OBJCT*>(n);
        const char* lib = GetTextStr(o->libName);
        const char* elem = GetTextStr(o->elemName);
        s += std::string(" ") + (lib ? lib : "-") + "/" + (elem ? elem : "-");
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c) s += " " + Num(o->matrix.m[r][c]);
        break;
      }
      case kKindCvrtx: {
        const CVRTX* c = static_cast<const CVRTX*>(n);
        s += " " + PlaneText(c->plane);
        long k = 0;
        for (const LINK* cell = c->points; cell && ++k < kStepLimit; cell = cell->next) {
          const VRTX* v = static_cast<const VRTX*>(cell->item);
          s += " (" + Num(v->pos.x) + "," + Num(v->pos.y) + "," + Num(v->pos.z) + ")";
        }
        break;
      }
      default: break;
    }
    s += "\n";
    POLY** chain = PolyChainOf(const_cast<Node*>(n));
    if (chain) s += PolyChainText(*chain, depth + 2, steps);
    s += NodeChainText(n->child, depth + 2, steps);
  }
  return s;
}

std::string ModelText() {
  long steps = 0;
  std::string s = std::string("note ") + ModelNote + "\n";
  s += NodeChainText(ModelHead.child, 0, &steps);
  s += "--\n" + NodeChainText(CnstrHead.child, 0, &steps);
  std::vector<std::string> pairs;
  long k = 0;
  for (const LINK* c = AnimHead; c && ++k < kStepLimit; c = c->next)
    pairs.push_back(PolyChainText(static_cast<const POLY*>(c->item), 0, &steps, kPolyCnstr));
  std::sort(pairs.begin(), pairs.end());
  for (const std::string& p : pairs) s += "pair " + p;
  if (const TRRN* t = CurrentTerrain) {
    s += "terrain " + std::to_string(t->Nu) + "x" + std::to_string(t->Nv) + " " + Num(t->Ox) +
         " " + Num(t->Oy) + " " + Num(t->DeltaU) + " " + Num(t->DeltaV) + "\n";
    for (int i = 0; t->points && i < t->Nu * t->Nv; ++i)
      s += " (" + Num(t->points[i].pos.x) + "," + Num(t->points[i].pos.y) + "," +
           Num(t->points[i].pos.z) + ")";
    s += "\n" + PolyChainText(t->walls, 2, &steps) + NodeChainText(t->child, 2, &steps);
  }
  if (steps >= kStepLimit) s += "(walk cut short)\n";
  return s;
}

// ---- one copy, three ways ---------------------------------------------------------------------

double Seconds() {
  LARGE_INTEGER now, rate;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&rate);
  return (double)now.QuadPart / (double)rate.QuadPart;
}
double TimeLoad = 0, TimeCheck = 0;
struct Timed {
  double* sum;
  double start;
  explicit Timed(double* s) : sum(s), start(Seconds()) {}
  ~Timed() { *sum += Seconds() - start; }
};

struct Worker {
  ScratchFolder scratch;
  const CopyMaker* maker = nullptr;
  Shared* shared = nullptr;
  std::string known;      // the known model's file
  std::string knownSave;  // the known model saved after it was loaded
  bool knownInForce = false;
  bool tracing = false;
  long copy = 0;
  Mutation mutation = {};

  void Beat() { InterlockedIncrement(&shared->beat); }

  void Report(Failure kind, const char* what, Way way, const std::string& detail) {
    if (InterlockedIncrement(&shared->reported[kind]) > kReportedMax) return;
    fprintf(stderr, "copy %ld loaded %s %s: %s\n  %s\n", copy, kWayNames[way], what,
            maker->Describe(mutation).c_str(), detail.c_str());
    fflush(stderr);
  }

  // LoadModel on a file of the scratch folder, its boxes answered and counted.
  int LoadPath(const std::string& path, int mode, int* boxes) {
    Timed t(&TimeLoad);
    if (tracing) fprintf(stderr, "  loading %s in mode %d\n", path.c_str(), mode);
    GoOnBoxes answers;
    LoadMode = mode;
    int32_t file = OpenModelFileHandle(path.c_str());
    int ok = file != -1 && LoadModel(file);
    CloseModelFileHandle(file);
    SetModelFile(-1);
    LoadMode = kLoadModeModel;
    ClearModelFileErrors();
    *boxes = answers.count;
    Beat();
    return ok;
  }
  int LoadFile(const std::string& bytes, int mode, int* boxes) {
    WriteWholeFile(scratch.File("again.kxm"), bytes);
    return LoadPath(scratch.File("again.kxm"), mode, boxes);
  }

  // The first line CheckModel traced, or empty when the model passes. The trace file is
  // written only to name the finding: each line opens and closes it.
  std::string CheckFindings() {
    Timed t(&TimeCheck);
    GoOnBoxes answers;
    SetPtrProbing(1);
    CheckModel();
    SetPtrProbing(0);
    if (MemErrorCount == 0) return std::string();
    TakeTraceText();
    SetFileTrace(1);
    SetPtrProbing(1);
    CheckModel();
    SetPtrProbing(0);
    SetFileTrace(0);
    std::string trace = TakeTraceText();
    size_t at = trace.find(" when checking ");
    if (at == std::string::npos) return "CheckModel: " + std::to_string(MemErrorCount) + " boxes";
    size_t from = trace.rfind('\n', at);
    size_t to = trace.find('\n', at);
    return trace.substr(from == std::string::npos ? 0 : from + 1,
                        to == std::string::npos ? std::string::npos : to - from - 1);
  }

  // An accepted copy: the model passes the check, saves, and loads back as the same model.
  void CheckAccepted(Way way) {
    std::string findings = CheckFindings();
    std::string failure;
    if (!findings.empty()) {
      failure = "CheckModel: " + findings;
    } else {
      std::string text = ModelText();
      ClearModelFileErrors();
      std::string saved = SaveAll();
      if (ModelWriteFailed()) {
        failure = "its save failed";
      } else {
        ResetToEmptyModel();
        int boxes = 0;
        if (!LoadFile(saved, kLoadModeModel, &boxes)) {
          failure = "its save is refused";
        } else {
          std::string again = CheckFindings();
          if (!again.empty())
            failure = "reloaded, CheckModel: " + again;
          else if (ModelText() != text)
            failure = "its save loads back as another model:\n" + text + "-- became --\n" + ModelText();
        }
      }
    }
    if (!failure.empty()) {
      InterlockedIncrement(&shared->fig.acceptedDamaged);
      Report(kDamaged, "accepted", way, failure);
    }
  }

  void Refused(Way way, const std::string& before, int boxes) {
    InterlockedIncrement(&shared->fig.refused[way]);
    std::string after = SaveAll();
    if (after != before) {
      InterlockedIncrement(&shared->fig.refusedChanged);
      size_t at = 0;
      while (at < before.size() && at < after.size() && before[at] == after[at]) ++at;
      Report(kChanged, "refused", way, "and changed the model (saves differ from byte " +
                                 std::to_string(at) + ")");
      knownInForce = false;
    }
    if (boxes == 0) {
      InterlockedIncrement(&shared->fig.refusedSilently);
      Report(kSilent, "refused", way, "without a message");
    }
  }

  void PutKnownModel() {
    if (knownInForce) return;
    ResetToEmptyModel();
    int boxes = 0;
    LoadPath(scratch.File("known.kxm"), kLoadModeModel, &boxes);
    knownSave = SaveAll();
    knownInForce = true;
  }

  void Way1(const std::string& bytes) {
    knownInForce = false;
    ResetToEmptyModel();
    std::string before = SaveAll();
    int boxes = 0;
    if (LoadPath(scratch.File("copy.kxm"), kLoadModeModel, &boxes)) {
      InterlockedIncrement(&shared->fig.loaded[kIntoEmpty]);
      if (maker->CutOfCurrentFile(mutation)) {
        InterlockedIncrement(&shared->fig.acceptedDamaged);
        Report(kDamaged, "accepted", kIntoEmpty, "a current file cut short loaded");
      }
      CheckAccepted(kIntoEmpty);
    } else {
      Refused(kIntoEmpty, before, boxes);
    }
  }

  void OverKnown(const std::string& bytes, Way way) {
    PutKnownModel();
    int boxes = 0;
    if (LoadPath(scratch.File("copy.kxm"), way == kAsMerge ? kLoadModeMerge : kLoadModeModel,
                 &boxes)) {
      knownInForce = false;
      InterlockedIncrement(&shared->fig.loaded[way]);
      CheckAccepted(way);
    } else {
      Refused(way, knownSave, boxes);
    }
  }

  void Run(long i) {
    copy = i;
    std::string bytes = maker->Apply(mutation);
    if (EnvText("KX_ROBUST_TRACE").size()) {  // names each copy and keeps its bytes
      fprintf(stderr, "copy %ld: %s\n", i, maker->Describe(mutation).c_str());
      fflush(stderr);
      WriteWholeFile(EnvText("KX_ROBUST_TRACE") + "copy" + std::to_string(i) + ".kxm", bytes);
    }
    WriteWholeFile(scratch.File("copy.kxm"), bytes);
    Way1(bytes);
    OverKnown(bytes, kOverKnown);
    OverKnown(bytes, kAsMerge);
    InterlockedIncrement(&shared->fig.files);
  }
};

Worker* TheWorker = nullptr;
long TheCopy = 0;
void RunTheCopy() { TheWorker->Run(TheCopy); }

std::string FixtureFile(const std::string& folder, size_t i) {
  return folder + "fixture" + std::to_string(i) + ".kxm";
}

std::vector<Fixture> ReadFixtures(const std::string& folder) {
  std::vector<Fixture> f;
  for (size_t i = 0;; ++i) {
    if (GetFileAttributesA(FixtureFile(folder, i).c_str()) == INVALID_FILE_ATTRIBUTES) break;
    std::string bytes = ReadWholeFile(FixtureFile(folder, i));
    f.push_back(Fixture{"fixture " + std::to_string(i), bytes, WalkLayout(bytes)});
  }
  std::string names = ReadWholeFile(folder + "names.txt");
  size_t at = 0;
  for (Fixture& fx : f) {
    size_t end = names.find('\n', at);
    if (end == std::string::npos) break;
    fx.name = names.substr(at, end - at);
    at = end + 1;
  }
  return f;
}

// ---- the child: copies from..to of total -------------------------------------------------------

TEST(LoadRobustnessChild, Copies) {
  std::string sharedName = EnvText("KX_ROBUST_SHARED");
  if (sharedName.empty()) GTEST_SKIP() << "runs in a child of LoadRobustness";
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, sharedName.c_str());
  ASSERT_NE(nullptr, mapping);
  Shared* shared = (Shared*)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared));
  ASSERT_NE(nullptr, shared);
  ResetModel();
  ResetModelGlobals();
  SaveMode = kSaveModeBinary;
  SaveTraceOn = 0;
  std::string folder = EnvText("KX_ROBUST_FIXTURES");
  std::vector<Fixture> fixtures = ReadFixtures(folder);
  ASSERT_GE(fixtures.size(), 2u);
  lib_elem_test::ElementFiles()["tile"] = folder + "tile.elm";
  lib_elem_test::ElementFiles()["box"] = folder + "box.elm";
  LibElemReader = lib_elem_test::ReadElementFile;
  CopyMaker maker(fixtures);
  Worker worker;
  worker.maker = &maker;
  worker.shared = shared;
  worker.known = fixtures[0].bytes;
  worker.tracing = !EnvText("KX_ROBUST_TRACE").empty();
  WriteWholeFile(worker.scratch.File("known.kxm"), worker.known);
  // every trace line opens and closes the trace file: the copies are loaded without them
  SetFileTrace(0);
  SetWindowTrace(0);
  if (worker.tracing) {
    SetFileTrace(1);
    SetTraceMask(0xFFFFFFFF);
    fprintf(stderr, "trace file %s\n", GetTraceFileName());
  }
  long from = EnvNumber("KX_ROBUST_FROM", 0), to = EnvNumber("KX_ROBUST_TO", 0);
  long total = EnvNumber("KX_ROBUST_TOTAL", to);
  TheWorker = &worker;
  for (long i = from; i < to; ++i) {
    shared->current = i;
    worker.mutation = maker.Pick(i, total);
    TheCopy = i;
    if (!RunGuardedNoArg(RunTheCopy)) {
      // the model may be half made: this process ends, the run goes on in a new one
      InterlockedIncrement(&shared->fig.crashed);
      if (InterlockedIncrement(&shared->reported[kCrashed]) <= kReportedMax)
        fprintf(stderr, "copy %ld crashed: %s\n", i, maker.Describe(worker.mutation).c_str());
      fflush(stderr);
      shared->next = i + 1;
      ExitProcess(2);
    }
  }
  shared->next = to;
  TheWorker = nullptr;
  if (EnvText("KX_ROBUST_TIMES").size())
    fprintf(stderr, "load %.2f s, save %.2f s, check %.2f s\n", TimeLoad, TimeSaveAll, TimeCheck);
  ResetToEmptyModel();
  UnmapViewOfFile(shared);
  CloseHandle(mapping);
}

// ---- the run ----------------------------------------------------------------------------------

class LoadRobustness : public ModelFileTest {
 protected:
  void SetUp() override {
    ModelFileTest::SetUp();
    if (!EnvText("KX_ROBUST_SHARED").empty()) GTEST_SKIP() << "a child runs only its copies";
  }
  void TearDown() override {
    ResetToEmptyModel();
    LibElemReader = nullptr;
    lib_elem_test::ElementFiles().clear();
    ModelFileTest::TearDown();
  }
};

TEST_F(LoadRobustness, TheLayoutWalkerFindsEveryRecordOfTheFixtures) {
  ScratchFolder folder;
  std::vector<Fixture> fixtures = BuildFixtures(folder.path);
  ASSERT_EQ(7u, fixtures.size());
  for (size_t i = 0; i + 1 < fixtures.size(); ++i) {
    const FileLayout& l = fixtures[i].layout;
    ASSERT_TRUE(l.ok) << fixtures[i].name << ": " << l.error;
    // every counted record was found, each section from its tag to the next
    for (int type : {kCountVrtx, kCountPlane, kCountPoly, kCountBuild, kCountObjct, kCountCvrtx}) {
      int n = 0;
      for (const Record& r : l.records) n += r.countWord == type;
      EXPECT_EQ(l.counts[type], n) << fixtures[i].name << " type " << type;
    }
    for (size_t k = 0; k + 1 < l.sections.size(); ++k)
      EXPECT_EQ(l.sections[k].end, l.sections[k + 1].start) << fixtures[i].name;
    EXPECT_GT(l.fields.size(), 300u) << fixtures[i].name;
  }
  // what the fixtures hold
  EXPECT_EQ(kSaveVersion, fixtures[0].layout.version);
  EXPECT_GT(fixtures[0].layout.counts[kCountWall], 0);
  EXPECT_GT(fixtures[1].layout.counts[kCountCvrtx], 0);
  EXPECT_TRUE(fixtures[2].layout.parts & kPartTerrain);
  EXPECT_GE(fixtures[3].layout.counts[kCountObjct], 2);
  EXPECT_EQ(13, fixtures[4].layout.version);
  EXPECT_EQ(11, fixtures[5].layout.version);
  EXPECT_FALSE(fixtures[6].layout.ok);
  // each fixture loads, over the known model too and merged into it
  LibElemReader = lib_elem_test::ReadElementFile;
  for (const Fixture& f : fixtures) {
    for (int mode : {kLoadModeModel, kLoadModeMerge}) {
      ResetToEmptyModel();
      ASSERT_EQ(1, LoadModelBytes(folder, fixtures[0].bytes));
      GoOnBoxes boxes;
      LoadMode = mode;
      EXPECT_EQ(1, LoadModelBytes(folder, f.bytes)) << f.name << " mode " << mode << ": "
                                                    << boxes.last;
      LoadMode = kLoadModeModel;
    }
  }
}

// Starts a child on copies from..to; its exit code, or STILL_ACTIVE when it hung and was ended.
DWORD RunChildCopies(Shared* shared, const std::string& sharedName, const std::string& folder,
                     long from, long to, long total, bool checking) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string cmd = std::string("\"") + exe + "\" --gtest_filter=LoadRobustnessChild.Copies";
  SetEnvironmentVariableA("KX_ROBUST_SHARED", sharedName.c_str());
  SetEnvironmentVariableA("KX_ROBUST_FIXTURES", folder.c_str());
  SetEnvironmentVariableA("KX_ROBUST_FROM", std::to_string(from).c_str());
  SetEnvironmentVariableA("KX_ROBUST_TO", std::to_string(to).c_str());
  SetEnvironmentVariableA("KX_ROBUST_TOTAL", std::to_string(total).c_str());
  SetEnvironmentVariableA("KX_ROBUST_ALLOC_CHECKING", checking ? "1" : nullptr);
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = GetStdHandle(STD_ERROR_HANDLE);  // the child's gtest lines are not the run's
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  SetHandleInformation(si.hStdError, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  PROCESS_INFORMATION pi;
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back(0);
  shared->next = -1;
  BOOL ok = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &si, &pi);
  for (const char* name : {"KX_ROBUST_SHARED", "KX_ROBUST_FIXTURES", "KX_ROBUST_FROM",
                           "KX_ROBUST_TO", "KX_ROBUST_TOTAL", "KX_ROBUST_ALLOC_CHECKING"})
    SetEnvironmentVariableA(name, nullptr);
  if (!ok) return 0xDEAD;
  LONG beat = shared->beat;
  int still = 0;
  DWORD code = STILL_ACTIVE;
  while (WaitForSingleObject(pi.hProcess, 1000) == WAIT_TIMEOUT) {
    LONG now = shared->beat;
    still = now == beat ? still + 1 : 0;
    beat = now;
    if (still >= kHangSeconds) {
      TerminateProcess(pi.hProcess, 3);
      WaitForSingleObject(pi.hProcess, 10000);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      return STILL_ACTIVE;
    }
  }
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// Runs copies from..to in children, one after the other as they end: a copy that crashes or
// hangs is counted and the next child starts behind it.
void RunCopies(Shared* shared, const std::string& sharedName, const std::string& folder,
               long from, long to, long total, bool checking) {
  long at = from;
  while (at < to) {
    DWORD code = RunChildCopies(shared, sharedName, folder, at, to, total, checking);
    if (shared->next == to) break;
    long current = shared->current;
    if (code == STILL_ACTIVE) {
      InterlockedIncrement(&shared->fig.hung);
      fprintf(stderr, "copy %ld hangs (no progress for %d s)\n", current, kHangSeconds);
      at = current + 1;
    } else if (code == 2 && shared->next > at) {
      at = shared->next;  // the child counted its crash
    } else {
      InterlockedIncrement(&shared->fig.crashed);
      fprintf(stderr, "copy %ld ended its process (exit code %#lx)\n", current,
              (unsigned long)code);
      at = current >= at ? current + 1 : at + 1;
    }
    fflush(stderr);
  }
}

TEST_F(LoadRobustness, DamagedFilesAreRefusedUnchangedOrLoadSoundInEachWay) {
  ScratchFolder folder;
  std::vector<Fixture> fixtures = BuildFixtures(folder.path);
  std::string names;
  for (size_t i = 0; i < fixtures.size(); ++i) {
    WriteWholeFile(FixtureFile(folder.path, i), fixtures[i].bytes);
    names += fixtures[i].name + "\n";
  }
  WriteWholeFile(folder.path + "names.txt", names);
  long total = EnvNumber("KX_ROBUST_FILES", kDefaultFiles);
  {
    CopyMaker maker(fixtures);  // where each fixture's copies start, for KX_ROBUST_RANGE
    printf("systematic copies: %ld;", (long)maker.Systematic());
    for (size_t i = 0; i < fixtures.size(); ++i)
      printf(" %s from %ld;", fixtures[i].name.c_str(), (long)maker.FirstOf(i));
    printf("\n");
  }
  // the last part of the copies runs under the allocator's checking mode
  long checked = std::max(50L, total / 200);
  if (checked > total) checked = total;
  std::string sharedName = "KxLoadRobustness" + std::to_string(GetCurrentProcessId());
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(Shared), sharedName.c_str());
  ASSERT_NE(nullptr, mapping);
  Shared* shared = (Shared*)MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Shared));
  ASSERT_NE(nullptr, shared);
  memset(shared, 0, sizeof *shared);
  DWORD start = GetTickCount();
  // KX_ROBUST_RANGE=from,to,checking runs those copies alone (to look at a failure again)
  std::string range = EnvText("KX_ROBUST_RANGE");
  DWORD plain = start;
  if (!range.empty()) {
    long from = 0, to = 0, check = 0;
    sscanf(range.c_str(), "%ld,%ld,%ld", &from, &to, &check);
    RunCopies(shared, sharedName, folder.path, from, to, total, check != 0);
  } else {
    RunCopies(shared, sharedName, folder.path, 0, total - checked, total, false);
    plain = GetTickCount();
    RunCopies(shared, sharedName, folder.path, total - checked, total, total, true);
  }
  DWORD end = GetTickCount();
  const Figures& fig = shared->fig;
  long loaded = 0, refused = 0;
  printf("damaged files: %ld of %ld (%ld under the allocator's checking mode) in %.1f s "
         "(%.1f s checked)\n",
         (long)fig.files, total, checked, (end - start) / 1000.0, (end - plain) / 1000.0);
  printf("  %-22s %8s %8s\n", "loaded", "accepted", "refused");
  for (int w = 0; w < kWays; ++w) {
    printf("  %-22s %8ld %8ld\n", kWayNames[w], (long)fig.loaded[w], (long)fig.refused[w]);
    loaded += fig.loaded[w];
    refused += fig.refused[w];
  }
  printf("  | loaded | refused | crashed | hung | refused-but-changed | accepted-but-damaged | "
         "refused-silently |\n");
  printf("  | %6ld | %7ld | %7ld | %4ld | %19ld | %20ld | %16ld |\n", loaded, refused,
         (long)fig.crashed, (long)fig.hung, (long)fig.refusedChanged, (long)fig.acceptedDamaged,
         (long)fig.refusedSilently);
  fflush(stdout);
  EXPECT_GE(total, 10000);
  EXPECT_EQ(total, fig.files + fig.crashed + fig.hung);
  EXPECT_EQ(0, fig.crashed);
  EXPECT_EQ(0, fig.hung);
  EXPECT_EQ(0, fig.refusedChanged);
  EXPECT_EQ(0, fig.acceptedDamaged);
  EXPECT_EQ(0, fig.refusedSilently);
  // the damage reaches both outcomes in every way
  for (int w = 0; w < kWays; ++w) {
    EXPECT_GT(fig.loaded[w], 0) << kWayNames[w];
    EXPECT_GT(fig.refused[w], 0) << kWayNames[w];
  }
  UnmapViewOfFile(shared);
  CloseHandle(mapping);
}

}  // namespace

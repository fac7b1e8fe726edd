// The two test surface files of the surface test tool: a list of Bezier patches given by
// numbered control points (patches that share columns and rows merged into one patch of many
// cells), and a grid of points with optional tangents. Each file read becomes a new free-form
// surface object. Damaged texts (counts out of range, numbers naming no vertex, short lines)
// make nothing.
#include "surfaces/surfaces.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "display/depth_list_service.h"
#include "display/redraw_service.h"
#include "model/model.h"

const char* const kBezierTestFile = "bezier.bez";
const char* const kGridTestFile = "vormbeck.dtf";
const size_t kGridLineBytes = 256;

// ---- reading lines ------------------------------------------------------------------------------

// The text split into lines (a line holds at most limit - 1 characters, as a fixed buffer read
// would give them; the rest of a longer line is its own line).
static std::vector<std::string> Lines(const char* text, size_t limit) {
  std::vector<std::string> lines;
  std::string line;
  for (const char* c = text; *c; ++c) {
    if (*c == '\r') continue;
    line += *c;
    if (*c == '\n' || line.size() + 1 >= limit) {
      lines.push_back(line);
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

static bool ReadFileText(const char* name, std::string* text) {
  FILE* f = fopen(name, "r");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text->append(buffer, n);
  fclose(f);
  return true;
}

// ---- the patch file -----------------------------------------------------------------------------

struct BezierText {
  std::vector<int> numbers;  // 16 per patch, each 0-based
  std::vector<Vec3> vertices;
};

static bool ParseBezier(const char* text, BezierText* out) {
  std::vector<std::string> lines = Lines(text, 1 << 16);
  size_t at = 0;
  int patches = 0, vertices = 0;
  if (at >= lines.size() || sscanf(lines[at++].c_str(), "%d", &patches) != 1) return false;
  if (patches < 1 || patches > kMaxTestPatches) return false;
  std::vector<int> raw;
  for (int k = 0; k < patches; ++k) {
    if (at >= lines.size()) return false;
    int n[16], used = 0;
    const char* s = lines[at++].c_str();
    for (int c = 0; c < 16; ++c) {
      int consumed = 0;
      if (sscanf(s, c < 15 ? "%d,%n" : "%d%n", &n[c], &consumed) != 1) return false;
      s += consumed;
      ++used;
    }
    for (int c = 0; c < used; ++c) raw.push_back(n[c]);
  }
  if (at >= lines.size() || sscanf(lines[at++].c_str(), "%d", &vertices) != 1) return false;
  if (vertices < 1 || vertices > kMaxTestVertices) return false;
  for (int k = 0; k < vertices; ++k) {
    Vec3 p;
    if (at >= lines.size() || sscanf(lines[at++].c_str(), "%lf,%lf,%lf", &p.x, &p.y, &p.z) != 3)
      return false;
    out->vertices.push_back(p);
  }
  for (int n : raw) {
    if (n < 1 || n > vertices) return false;  // a number that names no vertex
    out->numbers.push_back(n - 1);
  }
  return true;
}

// The numbers of patch k: its first column (0, 4, 8, 12), last column (3, 7, 11, 15), lower
// edge (0..3) and upper edge (12..15).
static bool SameColumns(const BezierText& b, int p, int q, int pc, int qc) {
  for (int r = 0; r < 4; ++r)
    if (b.numbers[16 * p + 4 * r + pc] != b.numbers[16 * q + 4 * r + qc]) return false;
  return true;
}
static bool SameRows(const BezierText& b, int p, int q, int pr, int qr) {
  for (int c = 0; c < 4; ++c)
    if (b.numbers[16 * p + 4 * pr + c] != b.numbers[16 * q + 4 * qr + c]) return false;
  return true;
}

// The iso-curve ends: the first node's incoming tangent is its outgoing one, the last node's
// outgoing its incoming one.
static void FixCurveEnds(SurfacePatch* p) {
  for (int32_t j = 0; j <= p->nv; ++j) {
    CurveRecord* c = &p->uIsoCurves[j];
    c->nodes[0].incoming = c->nodes[0].outgoing;
    c->nodes[c->n].outgoing = c->nodes[c->n].incoming;
  }
  for (int32_t i = 0; i <= p->nu; ++i) {
    CurveRecord* c = &p->vIsoCurves[i];
    c->nodes[0].incoming = c->nodes[0].outgoing;
    c->nodes[c->n].outgoing = c->nodes[c->n].incoming;
  }
}

static Vec3 Tangent(const Vec3& from, const Vec3& to) {
  return Vec3{3 * (to.x - from.x), 3 * (to.y - from.y), 3 * (to.z - from.z)};
}

// One group of d x r patches starting at patch c as one surface patch.
static SurfacePatch* GroupPatch(const BezierText& b, int c, int d, int r, bool closedU,
                                bool closedV) {
  SurfacePatch* p = NewSurfacePatch(d, r);
  if (!p) return nullptr;
  for (int j = 0; j < r; ++j)
    for (int i = 0; i < d; ++i) {
      const int* n = &b.numbers[16 * (c + j * d + i)];
      auto B = [&](int s, int t) { return b.vertices[(size_t)n[4 * t + s]]; };
      for (int t : {0, 3}) {
        CurveRecord* curve = &p->uIsoCurves[j + (t ? 1 : 0)];
        curve->nodes[i].position = B(0, t);
        curve->nodes[i].outgoing = Tangent(B(0, t), B(1, t));
        curve->nodes[i + 1].position = B(3, t);
        curve->nodes[i + 1].incoming = Tangent(B(2, t), B(3, t));
      }
      for (int s : {0, 3}) {
        CurveRecord* curve = &p->vIsoCurves[i + (s ? 1 : 0)];
        curve->nodes[j].position = B(s, 0);
        curve->nodes[j].outgoing = Tangent(B(s, 0), B(s, 1));
        curve->nodes[j + 1].position = B(s, 3);
        curve->nodes[j + 1].incoming = Tangent(B(s, 2), B(s, 3));
      }
    }
  FixCurveEnds(p);
  if (closedU) p->shapeFlags |= kShapeClosedU;
  if (closedV) p->shapeFlags |= kShapeClosedV;
  return p;
}

// Every patch of the list knows the list's first patch and its place in the list.
static void LinkPatchList(SurfacePatch* first) {
  int32_t index = 0;
  for (SurfacePatch* p = first; p; p = p->next) {
    p->first = first;
    p->patchIndex = index++;
  }
}

SurfacePatch* ParseBezierTestText(const char* text) {
  BezierText b;
  if (!text || !ParseBezier(text, &b)) return nullptr;
  int total = (int)(b.numbers.size() / 16);
  SurfacePatch* list = nullptr;
  for (int c = 0; c < total;) {
    int d = 1;
    while (c + d < total && SameColumns(b, c + d, c + d - 1, 0, 3)) ++d;
    int r = 1;
    while (c + (r + 1) * d <= total && SameRows(b, c + r * d, c + (r - 1) * d, 0, 3)) ++r;
    bool closedU = SameColumns(b, c + d - 1, c, 3, 0);
    bool closedV = SameRows(b, c + (r - 1) * d, c, 3, 0);
    SurfacePatch* p = GroupPatch(b, c, d, r, closedU, closedV);
    if (!p) {
      FreeSurfacePatches(list);
      return nullptr;
    }
    p->next = list;
    list = p;
    c += r * d;
  }
  LinkPatchList(list);
  if (!BuildControlNets(list)) {
    FreeSurfacePatches(list);
    return nullptr;
  }
  return list;
}

// ---- the grid file ------------------------------------------------------------------------------

SurfacePatch* ParseGridTestText(const char* text) {
  if (!text) return nullptr;
  std::vector<std::string> lines = Lines(text, kGridLineBytes);
  int n = 0, m = 0;
  if (lines.empty() || sscanf(lines[0].c_str(), "NM %d;%d;", &n, &m) != 2) return nullptr;
  if (n < 2 || m < 2 || n > kMaxTestGridSide || m > kMaxTestGridSide) return nullptr;
  SurfacePatch* p = NewSurfacePatch(n - 1, m - 1);
  if (!p) return nullptr;
  int read = 0;  // grid points read
  for (size_t k = 1; k < lines.size(); ++k) {
    const char* s = lines[k].c_str();
    if (*s == 'P' || *s == 'p') {
      Vec3 q;
      if (sscanf(s + 1, "%lf;%lf;%lf", &q.x, &q.y, &q.z) != 3) {
        FreeSurfacePatches(p);
        return nullptr;
      }
      if (read < n * m) {
        int i = read % n, j = read / n;
        p->uIsoCurves[j].nodes[i].position = q;
        p->vIsoCurves[i].nodes[j].position = q;
      }
      ++read;
    } else if (*s == 'T' || *s == 't') {
      if (!s[1] || !s[2]) continue;
      Vec3 q;
      if (sscanf(s + 3, "%lf;%lf;%lf", &q.x, &q.y, &q.z) != 3) {
        FreeSurfacePatches(p);
        return nullptr;
      }
      if (read == 0 || read > n * m) continue;  // no point yet, or past the grid
      int i = (read - 1) % n, j = (read - 1) / n;
      bool alongU = s[1] == 'U' || s[1] == 'u', outgoing = s[2] == 'N' || s[2] == 'n';
      CurveNode* node = alongU ? &p->uIsoCurves[j].nodes[i] : &p->vIsoCurves[i].nodes[j];
      (outgoing ? node->outgoing : node->incoming) = q;
    }
  }
  if (read < n * m) {  // a grid with points missing has no shape
    FreeSurfacePatches(p);
    return nullptr;
  }
  FixCurveEnds(p);
  bool closedV = true, closedU = true;
  for (int32_t i = 0; i <= p->nu; ++i)
    if (!PointsNear(&p->vIsoCurves[i].nodes[0].position, &p->vIsoCurves[i].nodes[p->nv].position))
      closedV = false;
  for (int32_t j = 0; j <= p->nv; ++j)
    if (!PointsNear(&p->uIsoCurves[j].nodes[0].position, &p->uIsoCurves[j].nodes[p->nu].position))
      closedU = false;
  if (closedV) p->shapeFlags |= kShapeClosedV;
  if (closedU) p->shapeFlags |= kShapeClosedU;
  LinkPatchList(p);
  if (!BuildControlNets(p)) {
    FreeSurfacePatches(p);
    return nullptr;
  }
  return p;
}

// ---- the surface object -------------------------------------------------------------------------

// The patch list as the surface of a new polygon in a new object, tessellated: 1, or 0 with
// everything freed.
static int MakeSurfaceObject(SurfacePatch* patches) {
  if (!patches) return 0;
  POLY* polygon = BeginSurfaceObject(patches, 0);
  if (!polygon) return 0;
  ResetSurfGravity();
  EndSurfaceEdit(1);
  AppendDepthList(polygon);  // listed again with its mesh's box
  DrawModel(&ModelHead);
  return 1;
}

static int LoadTestFile(const char* name, SurfacePatch* (*parse)(const char*)) {
  std::string text;
  if (!ReadFileText(name, &text)) {
    TraceToWindow("%s: no such file\n", name);
    return 0;
  }
  SurfacePatch* patches = parse(text.c_str());
  if (!patches) {
    TraceToWindow("%s: damaged, nothing made\n", name);
    return 0;
  }
  return MakeSurfaceObject(patches);
}

int LoadBezierTestFile() { return LoadTestFile(kBezierTestFile, ParseBezierTestText); }

int LoadGridTestFile() { return LoadTestFile(kGridTestFile, ParseGridTestText); }

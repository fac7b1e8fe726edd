// The faces of a read drawing turned into the model's topology: shared vertices found through a
// vertex index, the faces clustered onto shared planes by a least-squares search over a hash of
// normal directions, slender faces put onto their neighbours' planes, every vertex moved onto
// all the planes it belongs to, and the clusters turned into model planes. Owns the vertex
// index, the direction hash, the clusters and the vertex plane lists of one read.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "exchange/dxf/dxf_import.h"
#include "geometry/geometry.h"
#include "textures/textures.h"

namespace {

const int kDirectionCells = 32401;
const double kDegrees = 180.0 / 3.14159265358979323846;

// A plane being clustered, with the running sums of the corners of its faces.
struct DxfCluster {
  DxfCluster* next;  // in its cell's list or the provisional list
  Vec3 n;
  double d;
  Vec3 c;         // mean corner of its faces
  double R;       // sum of the squared corner distances, as last computed
  double s[9];    // sums x, y, z, xx, yy, zz, xy, yz, zx over the corners
  double q;       // largest slenderness measure of its faces
  int32_t faces;  // N
  bool provisional;
  bool gone;      // a provisional cluster whose face moved on
  std::vector<POLY*> polys;
};

struct CellKey {
  int64_t x, y, z;
  bool operator==(const CellKey& o) const { return x == o.x && y == o.y && z == o.z; }
};
struct CellKeyHash {
  size_t operator()(const CellKey& k) const {
    return (size_t)(k.x * 73856093LL ^ k.y * 19349663LL ^ k.z * 83492791LL);
  }
};

struct FaceState {
  std::vector<std::unique_ptr<DxfCluster>> clusters;
  std::vector<DxfCluster*> cells;  // the direction hash
  DxfCluster* provisional;
  std::unordered_map<CellKey, std::vector<VRTX*>, CellKeyHash> grid;  // the vertex index
  double gridSize;
  std::unordered_map<VRTX*, std::vector<DxfCluster*>> vertexPlanes;
  std::unordered_map<POLY*, DxfCluster*> faceCluster;
  std::unordered_set<VRTX*> gainedBefore, gainedNow;
};
FaceState* Faces = nullptr;

double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& a, double f) { return Vec3{a.x * f, a.y * f, a.z * f}; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Len(const Vec3& a) { return sqrt(Dot(a, a)); }

double OffsetTol(double d) { return Dxf.eps * (fabs(d) > 1 ? fabs(d) : 1); }
double Dist(const Vec3& n, double d, const Vec3& p) { return fabs(Dot(n, p) + d); }
bool Within(const Vec3& n, double d, const Vec3& p) { return Dist(n, d, p) < DxfPointTol(&p); }

// The sum of (n . p + d)^2 over k corners with the given sums.
double Residual(const Vec3& n, double d, const double* s, double k) {
  return n.x * n.x * s[3] + n.y * n.y * s[4] + n.z * n.z * s[5] +
         2 * (n.x * n.y * s[6] + n.y * n.z * s[7] + n.z * n.x * s[8]) +
         2 * d * (n.x * s[0] + n.y * s[1] + n.z * s[2]) + k * d * d;
}

void CornerSums(const Vec3* p, double* s) {
  memset(s, 0, 9 * sizeof(double));
  for (int i = 0; i < 3; ++i) {
    s[0] += p[i].x, s[1] += p[i].y, s[2] += p[i].z;
    s[3] += p[i].x * p[i].x, s[4] += p[i].y * p[i].y, s[5] += p[i].z * p[i].z;
    s[6] += p[i].x * p[i].y, s[7] += p[i].y * p[i].z, s[8] += p[i].z * p[i].x;
  }
}

void DirectionCell(const Vec3& n, int* theta, int* phi) {
  double z = n.z > 1 ? 1 : n.z < -1 ? -1 : n.z;
  double x = n.x > 1 ? 1 : n.x < -1 ? -1 : n.x;
  int t = (int)(acos(z) * kDegrees + 0.5);
  *theta = t > 90 ? 90 : t;
  double alpha = acos(x) * kDegrees;
  int f = n.y >= 0 ? (int)(alpha + 0.5) : (int)(360 - alpha + 0.5);
  *phi = f >= 360 ? f - 360 : f;
}

int CellIndex(int theta, int phi) {
  int index = theta == 0 ? 0 : (theta - 1) * 360 + phi + 1;
  if (index < 0 || index >= kDirectionCells) {
    TraceMasked(kTraceDxf, "DxfHashPlaneInd(%d,%d) error: %d (%d)\n", theta, phi, index,
                kDirectionCells);
    return -1;
  }
  return index;
}

// The face's own plane with its measures; false for a degenerate face.
struct FacePlane {
  Vec3 n;
  double d;
  Vec3 c;
  double s[9];
  double m;
};

bool FacePlaneOf(const Vec3* p, FacePlane* f) {
  CornerSums(p, f->s);
  f->c = Scale(Add(Add(p[0], p[1]), p[2]), 1.0 / 3);
  Vec3 e1 = Sub(p[1], p[0]), e2 = Sub(p[2], p[1]), e3 = Sub(p[0], p[2]);
  double l1 = Len(e1), l2 = Len(e2), l3 = Len(e3);
  if (l1 < 1e-8 || l2 < 1e-8 || l3 < 1e-8) return false;
  Vec3 a[3] = {Cross(e1, e3), Cross(e2, e1), Cross(e3, e2)};
  double la[3] = {Len(a[0]), Len(a[1]), Len(a[2])};
  double h[3] = {la[0] / std::max(l1, l3), la[1] / std::max(l1, l2), la[2] / std::max(l2, l3)};
  for (int i = 0; i < 3; ++i) {
    double corner = Len(p[i]);
    if (corner > 1) h[i] /= corner;
  }
  int chosen = la[0] >= la[1] && la[0] >= la[2] ? 0 : la[1] >= la[2] ? 1 : 2;
  f->m = std::min(h[(chosen + 1) % 3], h[(chosen + 2) % 3]);
  if (la[chosen] < 1e-8) return false;
  f->n = Scale(a[chosen], 1.0 / la[chosen]);
  f->d = -Dot(f->n, f->c);
  double t = Dxf.eps * std::max(1.0, Len(f->c));
  double order[3] = {f->n.z, f->n.x, f->n.y};
  int sign = 0;
  for (double v : order)
    if (fabs(v) >= t) {
      sign = v > 0 ? 1 : -1;
      break;
    }
  if (sign == 0) {
    PlaneEq eq = {f->n.x, f->n.y, f->n.z, f->d}, out;
    if (PlaneFromNormal(&eq, &out) == 1) sign = -1;
  }
  if (sign < 0) {
    f->n = Scale(f->n, -1);
    f->d = -f->d;
  }
  f->n.x = std::max(-1.0, std::min(1.0, f->n.x));
  f->n.y = std::max(-1.0, std::min(1.0, f->n.y));
  f->n.z = std::max(-1.0, std::min(1.0, f->n.z));
  return true;
}

bool PolysWithin(const DxfCluster* P, const Vec3& n, double d) {
  for (POLY* poly : P->polys)
    for (EDGE* e = poly->edges; e; e = e->next)
      if (!Within(n, d, e->point->pos)) return false;
  return true;
}

// The choice of a search: a plane, its new equation and centroid, and its score in two parts.
struct Choice {
  DxfCluster* plane;
  Vec3 n, c;
  double d, own, face;
};

void Take(Choice* ch, DxfCluster* P, const Vec3& n, double d, const Vec3& c, double own,
          double face) {
  *ch = Choice{P, n, c, d, own, face};
}

// The options of one plane of the search (see DxfHashPlaneInd).
void TryPlane(DxfCluster* P, const FacePlane& F, const Vec3* p, bool merge, bool withFace,
              Choice* ch) {
  double tolP = OffsetTol(P->d);
  bool candidate = Dist(P->n, P->d, F.c) < tolP || (withFace && Dist(F.n, F.d, P->c) < OffsetTol(F.d));
  if (!candidate) return;
  double N = P->faces;
  double k = 3 * N;
  bool chosen = ch->plane != nullptr;
  double score = chosen ? ch->own + ch->face : 0;
  if (merge) {
    Vec3 nm = Add(Scale(P->n, P->q), Scale(F.n, F.m));
    double len = Len(nm);
    if (len > 0) {
      nm = Scale(nm, 1.0 / len);
      Vec3 cm = Scale(Add(Scale(P->c, N), F.c), 1.0 / (N + 1));
      double dm = -Dot(nm, cm);
      double rm = Residual(nm, dm, P->s, k);
      bool corners = Within(nm, dm, p[0]) && Within(nm, dm, p[1]) && Within(nm, dm, p[2]);
      double faceRes = Residual(nm, dm, F.s, 3);
      bool pass;
      if (!chosen)
        pass = (rm <= P->R && corners) ||
               (rm > P->R && Dist(nm, dm, P->c) < OffsetTol(dm) && corners &&
                PolysWithin(P, nm, dm));
      else
        pass = rm <= P->R && corners && rm + faceRes < score;
      if (pass) {
        Take(ch, P, nm, dm, cm, rm, faceRes);
        return;
      }
    }
  }
  {
    bool corners = Within(P->n, P->d, p[0]) && Within(P->n, P->d, p[1]) && Within(P->n, P->d, p[2]);
    double faceRes = Residual(P->n, P->d, F.s, 3);
    if (corners && (!chosen || P->R + faceRes < score)) {
      Take(ch, P, P->n, P->d, P->c, P->R, faceRes);
      return;
    }
  }
  if (withFace) {
    double own = Residual(F.n, F.d, P->s, k), faceRes = Residual(F.n, F.d, F.s, 3);
    bool pass = chosen ? PolysWithin(P, F.n, F.d) && own + faceRes < score
                       : Dist(F.n, F.d, P->c) < OffsetTol(F.d) && PolysWithin(P, F.n, F.d);
    if (pass) Take(ch, P, F.n, F.d, F.c, own, faceRes);
  }
}

void Sweep(int row0, int col0, int k, const FacePlane& F, const Vec3* p, bool merge, bool withFace,
           Choice* ch) {
  std::vector<int> seen;
  for (int row = std::max(row0 - k, 0); row <= std::min(row0 + k, 90); ++row) {
    for (int col = col0 - k; col <= col0 + k; ++col) {
      int index = CellIndex(row, ((col % 360) + 360) % 360);
      if (index < 0) continue;
      if (std::find(seen.begin(), seen.end(), index) != seen.end()) continue;
      seen.push_back(index);
      for (DxfCluster* P = Faces->cells[index]; P; P = P->next) TryPlane(P, F, p, merge, withFace, ch);
    }
  }
}

// The plane of a face: with a template (a provisional plane whose face is to be placed) only the
// search, without one a new or updated cluster. Null for a degenerate face.
DxfCluster* DxfHashPlaneInd(DxfCluster* tmpl, const Vec3* p) {
  FacePlane F;
  if (tmpl) {
    F.n = tmpl->n, F.d = tmpl->d, F.c = tmpl->c, F.m = tmpl->q;
    memcpy(F.s, tmpl->s, sizeof F.s);
  } else if (!FacePlaneOf(p, &F)) {
    return nullptr;
  }
  int theta, phi;
  DirectionCell(F.n, &theta, &phi);
  int index = CellIndex(theta, phi);
  bool slender = !tmpl && Dxf.eps / F.m > 0.1;
  Choice ch = {nullptr, {0, 0, 0}, {0, 0, 0}, 0, 0, 0};
  if (!slender && index >= 0) {
    double ratio = std::min(1.0, Dxf.eps / F.m);
    int k = (int)(2 * asin(ratio) * kDegrees + 0.5);
    if (k > 6) k = 6;
    Sweep(theta, phi, k, F, p, !tmpl, !tmpl, &ch);
    int thetaMax = std::min(theta + k, 90), phiMax = phi + k;
    int row = 179 - thetaMax, col = (phiMax + 181) % 360;
    if (row >= 90 - k && row <= 90 + k) Sweep(row, col, k, F, p, false, !tmpl, &ch);
  }
  if (tmpl) return ch.plane;
  if (!ch.plane) {
    if (index < 0 && !slender) return nullptr;
    auto made = std::make_unique<DxfCluster>();
    DxfCluster* P = made.get();
    P->n = F.n, P->d = F.d, P->c = F.c, P->R = 0, P->q = F.m, P->faces = 0;
    memcpy(P->s, F.s, sizeof P->s);
    P->provisional = slender;
    P->gone = false;
    if (slender) {
      P->next = Faces->provisional;
      Faces->provisional = P;
    } else {
      P->next = Faces->cells[index];
      Faces->cells[index] = P;
    }
    Faces->clusters.push_back(std::move(made));
    return P;
  }
  DxfCluster* P = ch.plane;
  P->n = ch.n, P->d = ch.d, P->c = ch.c;
  P->R = ch.own + ch.face;
  for (int i = 0; i < 9; ++i) P->s[i] += F.s[i];
  if (F.m > P->q) P->q = F.m;
  return P;
}

void EnterPlane(VRTX* v, DxfCluster* P) {
  std::vector<DxfCluster*>& list = Faces->vertexPlanes[v];
  if (std::find(list.begin(), list.end(), P) == list.end()) list.push_back(P);
}

void MoveFace(POLY* face, DxfCluster* P) {
  P->polys.push_back(face);
  ++P->faces;
  Faces->faceCluster[face] = P;
  ++Dxf.facesDone;
  if (Dxf.facesDone % 50 == 0) DxfProgress(Dxf.facesDone);
}

void FaceCorners(POLY* face, VRTX** v) {
  EDGE* e = face->edges;
  for (int i = 0; i < 3; ++i, e = e->next) v[i] = e->point;
}

void ColourFace(POLY* poly, const DxfFaceRecord* face) {
  int code = 0, surface = 0, noApply = 0;
  DxfFaceColour(face, &code, &surface, &noApply);
  SetPolyColorCode(poly, code, code, surface, noApply);
}

}  // namespace

void DxfFaceColour(const DxfFaceRecord* face, int* code, int* surface, int* noApply) {
  *code = 0;
  *surface = GetSurfaceIdByName(nullptr);
  *noApply = 0;
  int32_t m = face->material;
  if (m >= kDxfSurfaceMaterial) {
    int32_t entry = m - kDxfSurfaceMaterial;
    if (Dxf.surfaceNames && entry < Dxf.surfaceCount) {
      char name[kDxfSurfaceNameSize + 1];
      memcpy(name, Dxf.surfaceNames[entry].name, kDxfSurfaceNameSize);
      name[kDxfSurfaceNameSize] = 0;
      *surface = GetSurfaceIdByName(name);
    }
    int32_t raw = face->colourCode;
    *code = (int)FlipCodeLightness((ColorCode)(raw < 0 ? -(int64_t)raw : raw));
    *noApply = raw < 0;
    return;
  }
  // a colour number beyond the table (or a negative one) takes the default colour, number 7
  int32_t entry = m >= 0 && m < Dxf.colourCount ? m : kDxfDefaultColour;
  if (Dxf.colours && entry < Dxf.colourCount) {
    *code = (int)FlipCodeLightness((ColorCode)Dxf.colours[entry].colourCode);
    if (*code < 0) *code = 0;
  }
}

int BeginDxfFaces() {
  EndDxfFaces();
  Faces = new (std::nothrow) FaceState();
  if (!Faces) return 0;
  try {
    Faces->cells.assign(kDirectionCells, nullptr);
  } catch (...) {
    delete Faces;
    Faces = nullptr;
    return 0;
  }
  Faces->provisional = nullptr;
  Faces->gridSize = std::max(Dxf.eps * 4, 1e-5);
  return 1;
}

void EndDxfFaces() {
  delete Faces;
  Faces = nullptr;
}

int DxfClusterCount() {
  if (!Faces) return 0;
  int n = 0;
  for (auto& c : Faces->clusters) n += !c->gone && !c->polys.empty();
  return n;
}

VRTX* FindDxfVertex(const Vec3* point) {
  double h = Faces->gridSize;
  CellKey key = {(int64_t)floor(point->x / h), (int64_t)floor(point->y / h),
                 (int64_t)floor(point->z / h)};
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dz = -1; dz <= 1; ++dz) {
        auto found = Faces->grid.find(CellKey{key.x + dx, key.y + dy, key.z + dz});
        if (found == Faces->grid.end()) continue;
        for (VRTX* v : found->second) {
          Vec3 diff = Sub(v->pos, *point);
          if (Len(diff) < Dxf.eps) return RetainVrtx(v);
        }
      }
  VRTX* v = NewVrtx();
  if (!v) return nullptr;
  v->pos = *point;
  Faces->grid[key].push_back(v);
  return v;
}

POLY* MakeDxfFace(const DxfFaceRecord* face) {
  VRTX* v[3];
  Vec3 p[3];
  for (int i = 0; i < 3; ++i) {
    p[i] = Vec3{face->corner[i][0], face->corner[i][1], face->corner[i][2]};
    v[i] = FindDxfVertex(&p[i]);
    if (!v[i]) return nullptr;  // the corners found keep their references
  }
  for (int i = 0; i < 3; ++i) p[i] = v[i]->pos;
  DxfCluster* P = DxfHashPlaneInd(nullptr, p);
  if (!P) return nullptr;
  POLY* poly = NewPoly();
  if (!poly) return nullptr;
  EdgeCursor cells = StartEdges(poly);
  for (int i = 0; i < 3; ++i) {
    EDGE* e = AppendEdge(&cells);
    if (!e) {
      for (EDGE* c = poly->edges; c; c = c->next) c->point = nullptr;
      FreePolyChain(poly);
      return nullptr;
    }
    e->point = v[i];
  }
  poly->attr |= kPolyClosed;
  ColourFace(poly, face);
  if (P->provisional) {
    P->polys.push_back(poly);
    P->faces = 1;
    Faces->faceCluster[poly] = P;
    return poly;
  }
  for (int i = 0; i < 3; ++i) EnterPlane(v[i], P);
  MoveFace(poly, P);
  return poly;
}

void ResolveProvisionalFaces() {
  if (!Faces) return;
  for (int pass = 0;; ++pass) {
    bool placed = false;
    Faces->gainedNow.clear();
    DxfCluster** link = &Faces->provisional;
    while (DxfCluster* pc = *link) {
      if (pc->polys.empty()) {
        pc->gone = true;
        *link = pc->next;
        continue;
      }
      POLY* face = pc->polys[0];
      VRTX* v[3];
      FaceCorners(face, v);
      if (pass > 0 && !Faces->gainedBefore.count(v[0]) && !Faces->gainedBefore.count(v[1]) &&
          !Faces->gainedBefore.count(v[2])) {
        link = &pc->next;
        continue;
      }
      std::vector<DxfCluster*>* lists[3] = {&Faces->vertexPlanes[v[0]], &Faces->vertexPlanes[v[1]],
                                            &Faces->vertexPlanes[v[2]]};
      DxfCluster* target = nullptr;
      bool registered = false;
      // the corner with the fewest planes; a plane that all three corners share
      int few = 0;
      if (lists[1]->size() < lists[few]->size()) few = 1;
      if (lists[2]->size() < lists[few]->size() || (few == 1 && lists[2]->size() == lists[1]->size()))
        few = 2;
      for (DxfCluster* P : *lists[few]) {
        bool all = true;
        for (int i = 0; i < 3 && all; ++i)
          if (i != few) all = std::find(lists[i]->begin(), lists[i]->end(), P) != lists[i]->end();
        if (all) {
          target = P;
          break;
        }
      }
      if (!target) {
        std::vector<DxfCluster*> distinct;
        for (int i = 0; i < 3; ++i)
          for (DxfCluster* P : *lists[i])
            if (distinct.size() < 32 && std::find(distinct.begin(), distinct.end(), P) == distinct.end())
              distinct.push_back(P);
        double best = 0;
        for (DxfCluster* P : distinct) {
          double sum = 0;
          bool ok = true;
          for (int i = 0; i < 3 && ok; ++i) {
            ok = Within(P->n, P->d, v[i]->pos);
            sum += Dist(P->n, P->d, v[i]->pos);
          }
          if (ok && (!target || sum < best)) target = P, best = sum;
        }
        if (!target && pass == 0 && Dxf.eps / pc->q <= 0.7) {
          Vec3 p[3] = {v[0]->pos, v[1]->pos, v[2]->pos};
          target = DxfHashPlaneInd(pc, p);
        }
        registered = target != nullptr;
      }
      if (!target) {
        link = &pc->next;
        continue;
      }
      pc->polys.clear();
      pc->gone = true;
      *link = pc->next;
      MoveFace(face, target);
      if (registered) {
        placed = true;
        for (int i = 0; i < 3; ++i) {
          EnterPlane(v[i], target);
          Faces->gainedNow.insert(v[i]);
        }
      }
    }
    Faces->gainedBefore.swap(Faces->gainedNow);
    if (!placed) break;
  }
}

namespace {

struct PlaneDistance {
  DxfCluster* plane;
  double distance;
};

// Moves p exactly onto the first j planes of the list (nearest first); false when the planes
// give no point or the move is longer than b.
bool ExactMove(const Vec3& p, const std::vector<PlaneDistance>& planes, int j, double b, Vec3* out) {
  const DxfCluster* A = planes[0].plane;
  Vec3 q = Sub(p, Scale(A->n, Dot(A->n, p) + A->d));
  if (j >= 2) {
    const DxfCluster* B = planes[1].plane;
    Vec3 axis = Cross(A->n, B->n);
    double length = Len(axis);
    if (length < (j == 3 ? 1e-6 : 1e-8)) return false;
    Vec3 l = Scale(axis, 1.0 / length);
    Vec3 across = Cross(A->n, l);
    double step = Dot(B->n, across);
    if (fabs(step) < 1e-12) return false;
    q = Add(q, Scale(across, -(Dot(B->n, q) + B->d) / step));
    if (j == 3) {
      const DxfCluster* C = planes[2].plane;
      double along = Dot(C->n, l);
      if (fabs(along) < 1e-6) return false;
      q = Add(q, Scale(l, -(Dot(C->n, q) + C->d) / along));
    }
  }
  if (Len(Sub(q, p)) > b) return false;
  *out = q;
  return true;
}

void TraceDistances(const Vec3& p, const std::vector<PlaneDistance>& planes, double* sum) {
  double s = 0;
  for (const PlaneDistance& pd : planes) {
    double signedDistance = Dot(pd.plane->n, p) + pd.plane->d;
    s += signedDistance * signedDistance;
    TraceMasked(kTraceDxf, "%12.8lf,", signedDistance);
  }
  *sum = s;
}

// The iteration of a vertex that no exact move could place: half steps towards every plane.
void IterateVertex(VRTX* v, const std::vector<PlaneDistance>& planes, double b) {
  Vec3 start = v->pos, p = start;
  double s;
  TraceMasked(kTraceDxf, "Vrtx iteration: (%12.8lf,%12.8lf,%12.8lf) %12.8lf | ", p.x, p.y, p.z, 0.0);
  TraceDistances(p, planes, &s);
  TraceMasked(kTraceDxf, " sum=%12.8lf\n", sqrt(s));
  double previous = s, last = s;
  int steps = 0;
  double limit = planes.size() * 1e-12;
  while (steps < 999 && last >= limit) {
    Vec3 next = p;
    for (const PlaneDistance& pd : planes)
      next = Add(next, Scale(pd.plane->n, -0.5 * (Dot(pd.plane->n, p) + pd.plane->d)));
    if (Len(Sub(next, start)) > b) break;
    double sum = 0;
    for (const PlaneDistance& pd : planes) {
      double sd = Dot(pd.plane->n, next) + pd.plane->d;
      sum += sd * sd;
    }
    if (sum >= previous) break;
    p = next, previous = last = sum;
    ++steps;
  }
  v->pos = p;
  TraceMasked(kTraceDxf, "      %3d steps (%12.8lf,%12.8lf,%12.8lf) %12.8lf | ", steps, p.x, p.y,
              p.z, Len(Sub(p, start)));
  TraceDistances(p, planes, &s);
  TraceMasked(kTraceDxf, " sum=%12.8lf\n", sqrt(last));
}

void SortByDistance(const Vec3& p, std::vector<PlaneDistance>* planes) {
  for (PlaneDistance& pd : *planes) pd.distance = Dist(pd.plane->n, pd.plane->d, p);
  std::stable_sort(planes->begin(), planes->end(),
                   [](const PlaneDistance& a, const PlaneDistance& b) { return a.distance < b.distance; });
}

}  // namespace

void FitDxfVertices() {
  if (!Faces) return;
  for (VRTX* v = VrtxHead; v; v = v->next) {
    auto found = Faces->vertexPlanes.find(v);
    if (found == Faces->vertexPlanes.end()) continue;
    std::vector<PlaneDistance> planes;
    for (DxfCluster* P : found->second) planes.push_back(PlaneDistance{P, 0});
    found->second.clear();
    if (planes.empty()) continue;
    Vec3 p0 = v->pos;
    SortByDistance(p0, &planes);
    double b = Dxf.eps * (Dxf.relTol ? std::max(1.0, Len(p0)) : 1.0);
    Vec3 moved;
    if (planes.size() <= 3 && ExactMove(p0, planes, (int)planes.size(), b, &moved)) {
      v->pos = moved;
      continue;
    }
    size_t previousCount = planes.size() + 1;
    for (;;) {
      planes.erase(std::remove_if(planes.begin(), planes.end(),
                                  [&](const PlaneDistance& pd) {
                                    return Dist(pd.plane->n, pd.plane->d, v->pos) < 1e-6;
                                  }),
                   planes.end());
      if (planes.empty()) break;
      SortByDistance(v->pos, &planes);
      bool done = false;
      if (planes.size() < previousCount) {
        previousCount = planes.size();
        for (int j = (int)std::min<size_t>(3, planes.size()); j >= 1 && !done; --j)
          if (ExactMove(v->pos, planes, j, b, &moved)) {
            v->pos = moved;
            done = true;
          }
        if (done) continue;
      }
      IterateVertex(v, planes, b);
      break;
    }
  }
}

void CollectDxfPlanes() {
  if (!Faces) return;
  for (DxfCluster* first : Faces->cells)
    for (DxfCluster* P = first; P; P = P->next) {
      for (POLY* poly : P->polys) {
        PlaneEq eq = {P->n.x, P->n.y, P->n.z, P->d};
        SetPolyPlaneEqClassify(poly, &eq);
      }
    }
  RebuildPlaneHash();
}

void ReplaneProvisionalFaces(std::vector<POLY*>* faces) {
  if (!Faces) return;
  std::unordered_set<POLY*> dropped;
  for (DxfCluster* P = Faces->provisional; P; P = P->next) {
    for (POLY* poly : P->polys) {
      PlaneEq eq = {P->n.x, P->n.y, P->n.z, P->d};
      SetPolyPlaneEqClassify(poly, &eq);
      if (!poly->plane) dropped.insert(poly);
      ++Dxf.facesDone;
      if (Dxf.facesDone % 50 == 0) DxfProgress(Dxf.facesDone);
    }
    P->gone = true;
  }
  Faces->provisional = nullptr;
  if (dropped.empty()) return;
  std::vector<POLY*> kept, freed;
  for (POLY* poly : *faces) (dropped.count(poly) ? freed : kept).push_back(poly);
  DeleteDxfPolys(&freed);
  faces->swap(kept);
}

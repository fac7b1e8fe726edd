// Polygon drawing and shading: one model polygon turned into pixels by the display switches.
// Triangles and quadrilaterals go to the triangle rasteriser with flat or per-vertex shading,
// free-form faces through their surface triangles, any other polygon through an active-edge
// scanline fill; every ring is cut at the near plane first. Outlines go through DrawLine in the
// current draw mode. Owns the smooth switch's users, the near-plane point buffer and the row
// buckets of the scanline fill, and the diffuse light model of one sun.
#include "display/disp_device.h"

#include <math.h>
#include <string.h>

#include "colour/colour.h"
#include "display/display.h"
#include "core/core.h"
#include "geometry/geometry.h"
#include "surfaces/surface_attachment_service.h"

const uint16_t kDrawEdgeColours = 0x0002;  // the polygon's edges carry their own colours
const int kPlaceNearBuffer = 9576;
const double kEdgeOnLimit = 1e-8;

// ---- light -------------------------------------------------------------------------------------

static const Vec3* EyePoint() { return &ViewTransform.ViewInUse.eye; }

static Vec3 Unit(Vec3 v) {
  double length = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0, 0, 0};
}

static double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

static Vec3 Cross(const Vec3& a, const Vec3& b) {
  return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

static Vec3 Minus(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

double PointLightIntensity(const Vec3* point, const Vec3* normal) {
  return PointLightIntensity(point, normal, &SunPosition, EyePoint());
}

// The centre of the polygon's model box brought onto its plane along the normal.
double PolyLightIntensity(const POLY* polygon) {
  if (!polygon || !polygon->plane) return 0;
  const PlaneEq& q = polygon->plane->eq;
  Vec3 n = {q.a, q.b, q.c};
  Vec3 c = {(polygon->boxMin.x + polygon->boxMax.x) / 2, (polygon->boxMin.y + polygon->boxMax.y) / 2,
            (polygon->boxMin.z + polygon->boxMax.z) / 2};
  double off = Dot(n, c) + q.d;
  Vec3 p = {c.x - off * n.x, c.y - off * n.y, c.z - off * n.z};
  return PointLightIntensity(&p, &n);
}

void VertexLightIntensities(const Vec3* p0, const Vec3* p1, const Vec3* p2, const Vec3* n0,
                            const Vec3* n1, const Vec3* n2, double out[3]) {
  Vec3 f = Cross(Minus(*p1, *p0), Minus(*p2, *p0));
  if (Dot(f, *n0) < 0) f = Vec3{-f.x, -f.y, -f.z};
  double s = Dot(f, Minus(*EyePoint(), *p0));
  const Vec3* p[3] = {p0, p1, p2};
  const Vec3* n[3] = {n0, n1, n2};
  for (int i = 0; i < 3; ++i) {
    double d = Dot(*n[i], Unit(Minus(SunPosition, *p[i])));
    out[i] = s * d >= 0 ? fabs(d) : 0;
  }
}

// ---- the near plane ----------------------------------------------------------------------------

static Vec3* NearPoints = nullptr;
static int32_t NearPointRoom = 0;

// The cut of the segment at the near plane: the parameter t along it and the screen point.
static double CutAtEye(const Vec3* m0, const Vec3* m1, Vec3* out) {
  Vec4 a, b;
  ProjectToClip(&a, m0);
  ProjectToClip(&b, m1);
  double dz = b.z - a.z;
  double t = dz != 0 ? -a.z / dz : 0;
  double w = a.w + t * (b.w - a.w);
  if (w == 0) w = ldexp(1.0, -52);
  w = fabs(w);
  Vec3 norm = {(a.x + t * (b.x - a.x)) / w, (a.y + t * (b.y - a.y)) / w,
               (a.z + t * (b.z - a.z)) / w};
  NormToScreenPoint(out, &norm);
  SetNearFlag(out, 0);
  return t;
}

void ClipEdgeAtEye(const VRTX* v0, const VRTX* v1, Vec3* out) { CutAtEye(&v0->pos, &v1->pos, out); }

void ClipEdgeAtEyeAttr(const VRTX* v0, const VRTX* v1, const double a0[3], const double a1[3],
                       double aOut[3], Vec3* out) {
  double t = CutAtEye(&v0->pos, &v1->pos, out);
  for (int i = 0; i < 3; ++i) aOut[i] = a0[i] + t * (a1[i] - a0[i]);
}

// The vertex after e in the polygon's ring (the list ends at its last cell).
static inline EDGE* RingNext(const POLY* polygon, const EDGE* e) {
  return e->next ? e->next : polygon->edges;
}

static bool WhollyBehind(const POLY* polygon) { return IsNearPoint(&polygon->screenMax) != 0; }

// Room for a ring of n vertices cut at the near plane: every vertex in front and a cut point
// on every crossing edge, and the first point again.
static bool NearRoomFor(int n) {
  int32_t need = 2 * n + 2;
  if (need <= NearPointRoom) return true;
  Vec3* room = (Vec3*)Allocate((size_t)need * sizeof(Vec3));
  if (!room) return false;
  if (NearPoints) Free(NearPoints);
  NearPoints = room;
  NearPointRoom = need;
  return true;
}

int ClipPolyAtEye(POLY* polygon, Vec3** points) {
  *points = NearPoints;
  if (!polygon || NodeKind(polygon) != kKindPoly || !(polygon->attr & kPolyClosed) ||
      polygon->count < 3 || WhollyBehind(polygon))
    return 0;
  if (!NearRoomFor(polygon->count)) {
    Error(kPlaceNearBuffer, kMsgDisplayError);
    return 0;
  }
  *points = NearPoints;
  int n = 0;
  EDGE* e = polygon->edges;
  for (int i = 0; i < polygon->count && e; ++i, e = e->next) {
    const VRTX* a = e->point;
    const VRTX* b = RingNext(polygon, e)->point;
    bool aNear = IsNearPoint(&a->proj) != 0, bNear = IsNearPoint(&b->proj) != 0;
    if (!aNear) NearPoints[n++] = a->proj;
    if (aNear != bNear) ClipEdgeAtEye(a, b, &NearPoints[n++]);
  }
  if (n == 0) return 0;
  NearPoints[n] = NearPoints[0];
  return n + 1;
}

// ---- triangles ---------------------------------------------------------------------------------

// Fills a screen triangle whose corners may lie behind the near plane; colours (smooth) follow
// the corners and are cut with them.
static void FillNearTriangle(const VRTX* v[3], int mode, uint32_t rgb, const double (*c)[3]) {
  int behind[3], nBehind = 0;
  for (int i = 0; i < 3; ++i) nBehind += behind[i] = IsNearPoint(&v[i]->proj) != 0;
  const double* cc[3] = {c ? c[0] : nullptr, c ? c[1] : nullptr, c ? c[2] : nullptr};
  if (nBehind == 0) {
    FillTriangle(&v[0]->proj, &v[1]->proj, &v[2]->proj, mode, rgb, cc[0], cc[1], cc[2]);
    return;
  }
  if (nBehind == 3) return;
  double cut[2][3] = {{0, 0, 0}, {0, 0, 0}};
  Vec3 q[2];
  auto Cut = [&](int from, int to, int slot) {
    if (c) ClipEdgeAtEyeAttr(v[from], v[to], c[from], c[to], cut[slot], &q[slot]);
    else ClipEdgeAtEye(v[from], v[to], &q[slot]);
  };
  if (nBehind == 1) {
    int k = behind[0] ? 0 : behind[1] ? 1 : 2, a = (k + 1) % 3, b = (k + 2) % 3;
    Cut(k, a, 0);
    Cut(k, b, 1);
    // the quadrilateral cut(k,a), a, b, cut(k,b) in front
    FillTriangle(&q[0], &v[a]->proj, &v[b]->proj, mode, rgb, c ? cut[0] : nullptr, cc[a], cc[b]);
    FillTriangle(&q[0], &v[b]->proj, &q[1], mode, rgb, c ? cut[0] : nullptr, cc[b],
                 c ? cut[1] : nullptr);
  } else {
    int k = !behind[0] ? 0 : !behind[1] ? 1 : 2;
    Cut(k, (k + 1) % 3, 0);
    Cut(k, (k + 2) % 3, 1);
    FillTriangle(&v[k]->proj, &q[0], &q[1], mode, rgb, cc[k], c ? cut[0] : nullptr,
                 c ? cut[1] : nullptr);
  }
}

// The face normal of a polygon's triangle: its plane's normal, or from the corners for a
// polygon without plane or on the hyper plane.
static Vec3 FaceNormal(const POLY* polygon, const Vec3& p0, const Vec3& p1, const Vec3& p2) {
  if (polygon->plane && !(polygon->attr & kPolyOnHyperPlane) &&
      !(polygon->plane->flags & kPlaneHyper))
    return Vec3{polygon->plane->eq.a, polygon->plane->eq.b, polygon->plane->eq.c};
  return Unit(Cross(Unit(Minus(p1, p0)), Unit(Minus(p2, p0))));
}

// The hidden-line pass fills in the background colour alone (unless a render target takes
// the spans): no colour of the polygon is needed.
static inline bool FillsBackgroundOnly() { return Disp.hiddenPass == 1 && !RenderTargetSpan; }

// The fill of one triangle; flatColour is the polygon's lit colour when the caller has it
// already (a quadrilateral's two triangles share it), else kNoColour.
const uint32_t kNoColour = 0xFFFFFFFFu;

static void FillPolyTriangle(POLY* polygon, EDGE* e0, EDGE* e1, EDGE* e2, uint32_t flatColour);

void DrawPolyTriangle(POLY* polygon, EDGE* e0, EDGE* e1, EDGE* e2) {
  FillPolyTriangle(polygon, e0, e1, e2, kNoColour);
}

static void FillPolyTriangle(POLY* polygon, EDGE* e0, EDGE* e1, EDGE* e2, uint32_t flatColour) {
  if (!polygon || !e0 || !e1 || !e2) return;
  PLANE* kept = SetDrawPattern(polygon->plane);
  const VRTX* v[3] = {e0->point, e1->point, e2->point};
  if (FillsBackgroundOnly()) {
    FillNearTriangle(v, kFillFlat, 0, nullptr);
    SetDrawPattern(kept);
    return;
  }
  EDGE* e[3] = {e0, e1, e2};
  int shade = polygon->shade;
  if (SetSmoothShading(-1) && (e0->word || e1->word || e2->word)) {
    Vec3 face = FaceNormal(polygon, v[0]->pos, v[1]->pos, v[2]->pos), n[3];
    for (int i = 0; i < 3; ++i) {
      if (e[i]->word) UnpackNormal(e[i]->word, &n[i]);
      else n[i] = face;
    }
    double t[3], colours[3][3];
    VertexLightIntensities(&v[0]->pos, &v[1]->pos, &v[2]->pos, &n[0], &n[1], &n[2], t);
    for (int i = 0; i < 3; ++i) ShadeVertexColor(colours[i], shade, t[i]);
    FillNearTriangle(v, kFillSmooth, 0, colours);
  } else {
    if (flatColour == kNoColour) flatColour = ShadeRGB(shade, PolyLightIntensity(polygon));
    FillNearTriangle(v, kFillFlat, flatColour, nullptr);
  }
  SetDrawPattern(kept);
}

void DrawSurfacePolygon(POLY* polygon) {
  if (!polygon || !polygon->surface || !polygon->surface->triangles) return;
  PLANE* kept = SetDrawPattern(nullptr);
  bool smooth = SetSmoothShading(-1) != 0;
  for (SurfaceTriangle* t = polygon->surface->triangles; t; t = t->next) {
    if (!t->corner[0] || !t->corner[1] || !t->corner[2]) continue;
    Vec3 s[3];
    const Vec3* p[3];
    for (int i = 0; i < 3; ++i) {
      p[i] = &t->corner[i]->pos;
      ProjectPoint(&s[i], p[i]);
    }
    if (IsNearPoint(&s[0]) || IsNearPoint(&s[1]) || IsNearPoint(&s[2])) continue;
    Vec3 sn = Cross(Minus(s[1], s[0]), Minus(s[2], s[0]));
    Vec3 su = Unit(sn);
    if (fabs(su.z) <= kEdgeOnLimit) continue;
    Vec3 face = Unit(Cross(Minus(*p[1], *p[0]), Minus(*p[2], *p[0])));
    if (!smooth) {
      FillTriangle(&s[0], &s[1], &s[2], kFillFlat,
                   ShadeRGB(polygon->shade, PointLightIntensity(p[0], &face)), nullptr, nullptr,
                   nullptr);
      continue;
    }
    Vec3 n[3];
    for (int i = 0; i < 3; ++i) {
      if (t->corner[i]->normal) UnpackNormal(t->corner[i]->normal, &n[i]);
      else n[i] = face;
    }
    double in[3], c[3][3];
    VertexLightIntensities(p[0], p[1], p[2], &n[0], &n[1], &n[2], in);
    for (int i = 0; i < 3; ++i) ShadeVertexColor(c[i], polygon->shade, in[i]);
    FillTriangle(&s[0], &s[1], &s[2], kFillSmooth, 0, c[0], c[1], c[2]);
  }
  SetDrawPattern(kept);
}

// ---- the scanline fill -------------------------------------------------------------------------

// One edge of the active-edge fill.
struct ScanEdge {
  ScanEdge* next;
  int32_t endRow;  // exclusive
  int32_t loop;    // 0 the outer boundary, 1.. the holes
  double x, dxdy, z, dzdy;
};

static ScanEdge** RowBuckets = nullptr;
static int32_t RowBucketCount = 0;

// Rounding of screen coordinates as the line walker rounds them: halves away from zero.
static inline int32_t RoundCoord(double v) {
  return v >= 0 ? (int32_t)(v + 0.5) : (int32_t)(v - 0.5);
}

static bool BucketsFor(int32_t rows) {
  if (rows <= RowBucketCount) return true;
  ScanEdge** b = (ScanEdge**)Allocate((size_t)rows * sizeof(ScanEdge*));
  if (!b) return false;
  memset(b, 0, (size_t)rows * sizeof(ScanEdge*));
  if (RowBuckets) Free(RowBuckets);
  RowBuckets = b;
  RowBucketCount = rows;
  return true;
}

static int LoopCount(POLY* polygon) {
  int n = 1;
  for (Node* h = polygon->chain; h; h = NextSibling(h)) ++n;
  return n;
}

static int RingVertexCount(POLY* polygon) {
  int n = polygon->count;
  for (Node* h = polygon->chain; h; h = NextSibling(h)) n += static_cast<POLY*>(h)->count;
  return n;
}

// Puts the edges of one screen ring into the buckets; returns the rows they span.
static void BucketRing(const Vec3* pts, int count, int loop, double dzy, const ScreenRect& clip,
                       ScanEdge* records, int* used, int32_t* firstRow, int32_t* lastRow) {
  for (int i = 0; i + 1 < count; ++i) {
    const Vec3* a = &pts[i];
    const Vec3* b = &pts[i + 1];
    int32_t ya = RoundCoord(a->y), yb = RoundCoord(b->y);
    if (ya == yb) continue;
    const Vec3* u = ya < yb ? a : b;
    const Vec3* l = ya < yb ? b : a;
    int32_t start = ya < yb ? ya : yb, end = ya < yb ? yb : ya;
    if (end <= clip.top || start >= clip.bottom) continue;
    ScanEdge* e = &records[(*used)++];
    e->loop = loop;
    e->dxdy = (l->x - u->x) / (l->y - u->y);
    e->dzdy = (l->z - u->z) / (l->y - u->y);
    e->x = u->x;
    e->z = u->z + (start - u->y) * dzy;
    e->endRow = end;
    if (start < clip.top) {
      e->x += (clip.top - start) * e->dxdy;
      e->z += (clip.top - start) * e->dzdy;
      start = clip.top;
    }
    int32_t bucket = start - clip.top;
    e->next = RowBuckets[bucket];
    RowBuckets[bucket] = e;
    if (start < *firstRow) *firstRow = start;
    if (end > *lastRow) *lastRow = end;
  }
}

static void ScanlineFill(POLY* polygon) {
  if (!DispCfg.useBuffer || !Disp.drawPixels || !(Disp.shaded || Disp.hiddenPass == 1)) return;
  PLANE* plane = polygon->plane;
  if (fabs(plane->viewEq.c) < kEdgeOnLimit) return;
  ScreenRect clip;
  if (!FillClip(&clip)) return;
  if (!BucketsFor(clip.bottom - clip.top)) return;
  int loops = LoopCount(polygon);
  int room = 2 * RingVertexCount(polygon) + 2 * loops;
  ScanEdge* records = (ScanEdge*)Allocate((size_t)room * sizeof(ScanEdge));
  if (!records) return;  // skipped silently
  TraceMasked(1, "> DrawPolygon\n");
  const double dzx = plane->viewSlope[0], dzy = plane->viewSlope[1];
  if (!FillsBackgroundOnly())
    MakeDitherPattern(GammaRGB(ShadeRGB(polygon->shade, PolyLightIntensity(polygon))));
  int used = 0;
  int32_t firstRow = clip.bottom, lastRow = clip.top;
  POLY* loop = polygon;
  for (int k = 0; k < loops; ++k) {
    Vec3* pts;
    int n = ClipPolyAtEye(loop, &pts);
    if (n < 4) {
      if (k == 0) break;  // an outer boundary of fewer than 3 points ends the fill
    } else if (used + n <= room) {
      BucketRing(pts, n, k, dzy, clip, records, &used, &firstRow, &lastRow);
    }
    Node* next = k == 0 ? polygon->chain : NextSibling(loop);
    if (!next) break;
    loop = static_cast<POLY*>(next);
  }
  if (lastRow > clip.bottom - 1) lastRow = clip.bottom - 1;
  ScanEdge* active = nullptr;
  for (int32_t y = firstRow; y <= lastRow && used > 0; ++y) {
    // edges ending here leave
    for (ScanEdge** p = &active; *p;) {
      if ((*p)->endRow == y) *p = (*p)->next;
      else p = &(*p)->next;
    }
    // the bucket's edges join in x order
    for (ScanEdge* e = RowBuckets[y - clip.top]; e;) {
      ScanEdge* next = e->next;
      ScanEdge** p = &active;
      while (*p && (*p)->x < e->x) p = &(*p)->next;
      e->next = *p;
      *p = e;
      e = next;
    }
    for (ScanEdge* l = active; l && l->next; l = l->next->next) {
      ScanEdge* r = l->next;
      int32_t xs = (int32_t)ceil(l->x), xe = (int32_t)r->x;
      if (xe < xs || xs >= clip.right || xe < clip.left) continue;
      if (xs < clip.left) xs = clip.left;
      if (xe > clip.right - 1) xe = clip.right - 1;
      FillColourSpan(y, xs, xe, l->z + (xs - l->x) * dzx, r->z + (xe - r->x) * dzx);
    }
    // every edge steps on; the list stays sorted
    for (ScanEdge* e = active; e; e = e->next) {
      e->x += e->dxdy;
      e->z += e->dzdy;
    }
    for (bool moved = true; moved;) {
      moved = false;
      for (ScanEdge** p = &active; *p && (*p)->next; p = &(*p)->next) {
        ScanEdge* a = *p;
        ScanEdge* b = a->next;
        if (b->x < a->x) {
          a->next = b->next;
          b->next = a;
          *p = b;
          moved = true;
        }
      }
    }
  }
  for (int32_t r = 0; r < clip.bottom - clip.top; ++r) RowBuckets[r] = nullptr;
  Free(records);
  TraceMasked(1, "< DrawPolygon\n");
}

// ---- polygons ----------------------------------------------------------------------------------

static bool IsConstructor(const POLY* polygon) { return (polygon->attr & kPolyCnstr) != 0; }

// Whether the polygon's screen box lies wholly outside the view (with a margin for the rounding
// of line ends); a box with points behind the eye is never taken as outside.
static bool BoxOutsideView(const POLY* p) {
  if (IsNearPoint(&p->screenMin)) return false;
  const double m = 2;
  return p->screenMax.x < Disp.view.left - m || p->screenMin.x > Disp.view.right + m ||
         p->screenMax.y < Disp.view.top - m || p->screenMin.y > Disp.view.bottom + m;
}

// Whether the screen box holds no pixel centre, so that no triangle of its points fills one
// (the box is widened a little for the near flags in the lowest bits of its x).
static bool BoxHoldsNoPixelCentre(const POLY* p) {
  if (IsNearPoint(&p->screenMin)) return false;
  const double e = 1e-6;
  return CeilForTest(p->screenMin.x - e) > FloorForTest(p->screenMax.x + e) ||
         CeilForTest(p->screenMin.y - e) > FloorForTest(p->screenMax.y + e);
}

static void DrawTriangleProc(POLY* polygon, EDGE* a, EDGE* b, EDGE* c) {
  DrawPolyTriangle(polygon, a, b, c);
}

POLY* FillingPolygon = nullptr;

static void FillPolygon(POLY* polygon);

void DrawPolygon(POLY* polygon) {
  POLY* outer = FillingPolygon;
  FillingPolygon = polygon;
  FillPolygon(polygon);
  FillingPolygon = outer;
}

static void FillPolygon(POLY* polygon) {
  if (!polygon || NodeKind(polygon) != kKindPoly) return;
  if (Disp.shaded ? IsConstructor(polygon) : Disp.hiddenPass != 1) return;
  if (IsSurfaceFace(polygon)) {
    DrawSurfacePolygon(polygon);
    return;
  }
  if (polygon->count < 3 || !(polygon->attr & kPolyClosed) || !polygon->plane) return;
  if (!polygon->chain && polygon->count <= 4) {
    // the triangle rasteriser fills pixel centres only: a box without one needs no work
    if (polygon->viewStamp == ViewGeneration && BoxHoldsNoPixelCentre(polygon)) return;
    EDGE* v0 = polygon->edges;
    if (polygon->count == 3) {
      DrawPolyTriangle(polygon, v0, v0->next, v0->next->next);
      return;
    }
    if (polygon->count == 4) {
      // both triangles in the polygon's one flat colour (smooth corners are lit one by one)
      uint32_t rgb = FillsBackgroundOnly() || SetSmoothShading(-1)
                         ? kNoColour
                         : ShadeRGB(polygon->shade, PolyLightIntensity(polygon));
      EDGE *v1 = v0->next, *v2 = v1->next, *v3 = v2->next;
      Vec3 a = Minus(v3->point->pos, v1->point->pos), b = Minus(v1->point->pos, v0->point->pos);
      double t = Dot(a, b);
      if (t >= 0 && t <= Dot(a, a)) {
        FillPolyTriangle(polygon, v0, v1, v2, rgb);
        FillPolyTriangle(polygon, v0, v2, v3, rgb);
      } else {
        FillPolyTriangle(polygon, v0, v1, v3, rgb);
        FillPolyTriangle(polygon, v1, v2, v3, rgb);
      }
      return;
    }
  }
  if (FastPolygonDrawOn && GluTriangulateWith(polygon, DrawTriangleProc)) return;
  ScanlineFill(polygon);
}

// The outline of one ring in a colour (-1 its own edge colour, -2 or less the current one).
static void DrawLoopEdges(POLY* loop, int colour) {
  if (loop->count < 2 || !loop->edges) return;
  if (colour == -1) colour = PolyEdgeColor(loop);
  // a constructor polygon that shows its smooth curve is drawn as that curve
  if ((loop->attr & kPolyCnstr) && !(loop->attr & kPolyHole) && loop->curve &&
      (loop->drawFlags & kDrawCurveShown)) {
    DrawCurveBySegments(loop->curve, colour);
    return;
  }
  bool own = (loop->drawFlags & kDrawEdgeColours) != 0;
  if (!own && colour >= 0) SetDrawColor(colour);
  bool closed = (loop->attr & kPolyClosed) != 0;
  // the outlines of hidden-line and shaded drawing: one choice of routine for the whole loop
  void (*line)(const Vec3*, const Vec3*) =
      !own && DrawsDepthNormalLines() ? DrawDepthNormalLine : DrawLine;
  EDGE* e = loop->edges;
  for (int i = 0; i < loop->count && e; ++i, e = e->next) {
    if (i == loop->count - 1 && !closed) break;
    if (e->flags & kEdgeNotDrawn) continue;
    if (own) {
      int index = e->attr & 0xFF;
      SetDrawColor(index ? index : colour);
    }
    const VRTX* a = e->point;
    const VRTX* b = RingNext(loop, e)->point;
    bool aNear = IsNearPoint(&a->proj) != 0, bNear = IsNearPoint(&b->proj) != 0;
    if (aNear != bNear) {
      Vec3 cut;
      ClipEdgeAtEye(a, b, &cut);
      line(&cut, aNear ? &b->proj : &a->proj);
    } else {
      line(&a->proj, &b->proj);
    }
  }
}

// Whether every point of the screen box rounds to one pixel: a line walked between two such
// points sets no pixel (it stops before its rounded end), so the outline draws nothing.
static bool BoxInOnePixel(const POLY* p) {
  if (IsNearPoint(&p->screenMin)) return false;
  return RoundCoord(p->screenMin.x) == RoundCoord(p->screenMax.x) &&
         RoundCoord(p->screenMin.y) == RoundCoord(p->screenMax.y);
}

void DrawSurfaceEdges(POLY* polygon, int colour) {
  if (!polygon) return;
  FlushQueuedFills();  // the fills queued before it lie under the outline
  if (colour == -1) colour = PolyEdgeColor(polygon);
  if (colour >= 0) SetDrawColor(colour);
  // the surface triangles carry no outline marks: the face's own boundary stands for them
  PLANE* kept = SetDrawPattern(nullptr);
  if (!WhollyBehind(polygon)) DrawLoopEdges(polygon, -2);
  SetDrawPattern(kept);
}

void DrawPolyEdges(POLY* polygon, int colour, int withHoles) {
  if (!polygon) return;
  FlushQueuedFills();  // the fills queued before it lie under the outline
  ++Repaints.polyOutlines;
  if (NodeKind(polygon) != kKindPoly) return;
  bool surface = IsSurfaceFace(polygon);
  if (polygon->count < 2 && !surface) return;
  UpdatePolyView(polygon);
  if (surface) {
    if (DispDC.drawMode < kModeConstr) DrawSurfaceEdges(polygon, colour);
    return;
  }
  if (WhollyBehind(polygon) || BoxInOnePixel(polygon)) return;
  PLANE* kept = SetDrawPattern(polygon->plane);
  DrawLoopEdges(polygon, colour);
  if (withHoles)
    for (Node* h = polygon->chain; h; h = NextSibling(h)) {
      POLY* hole = static_cast<POLY*>(h);
      if (hole->count >= 2) DrawLoopEdges(hole, colour);
    }
  SetDrawPattern(kept);
}

// Whether a polygon of an object placed on a polygon is drawn: not peeled, hidden or hidden by
// its layer, as the depth list's own polygons.
static bool PlacedPolyShown(const POLY* p) {
  const uint8_t kPeeledOrHidden = 0x01 | kStateHidden;
  return !(p->state & kPeeledOrHidden) && !(p->drawFlags & kDrawLayerHidden);
}

// Every shown polygon of the objects of a sibling chain and of the objects inside them.
static void ForEachObjectPoly(Node* first, void (*item)(POLY*)) {
  for (Node* o = first; o; o = NextSibling(o)) {
    if (NodeKind(o) != kKindObjct) continue;
    for (Node* n = static_cast<OBJCT*>(o)->chain; n; n = NextSibling(n)) {
      if (NodeKind(n) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(n);
      if (!PlacedPolyShown(p)) continue;
      UpdatePolyView(p);
      item(p);
    }
    ForEachObjectPoly(o->child, item);
  }
}

void ForEachPlacedPoly(POLY* polygon, void (*item)(POLY*)) {
  if (polygon) ForEachObjectPoly(polygon->child, item);
}

// Whether drawing the polygon sets no pixel: without holes, surface or placed objects and of
// four corners or fewer, its screen box current for the view lies within one pixel (its
// outline walks none) and around no pixel centre (its fill covers none). Most polygons of a
// large model seen whole are such.
static bool DrawsNothing(const POLY* p) {
  return p->viewStamp == ViewGeneration && !p->chain && !p->surface && !p->child &&
         p->count <= 4 && BoxInOnePixel(p) && BoxHoldsNoPixelCentre(p);
}

int DisplayPolygonDrawsNothing(const POLY* p) {
  if (NodeKind(p) != kKindPoly || (p->attr & kPolyHole)) return 1;
  if (p->child || __atomic_load_n(&p->viewStamp, __ATOMIC_ACQUIRE) != ViewGeneration) return 0;
  if (BoxOutsideView(p)) return 1;
  if (!DrawsNothing(p)) return 0;
  return Disp.hiddenPass == 1 || !Disp.shaded || Disp.contours || IsConstructor(p) ? 2 : 1;
}

int PolyEdgesDrawNothing(const POLY* p) {
  // DrawPolyEdges returns after the count for a polygon of fewer than two corners and, before
  // its rings, for one wholly behind the eye or within one pixel (having brought its holes up
  // to the view: only one without holes is passed over); a surface face draws its own
  // boundary, and placed objects their outlines
  if (NodeKind(p) != kKindPoly || p->child || p->surface) return 0;
  if (p->count < 2) return 1;
  if (p->chain || __atomic_load_n(&p->viewStamp, __ATOMIC_ACQUIRE) != ViewGeneration) return 0;
  return WhollyBehind(p) || BoxInOnePixel(p) ? 1 : 0;
}

void DisplayPolygon(POLY* polygon) {
  if (!polygon || NodeKind(polygon) != kKindPoly) return;
  // a hole listed for display (the loader lists every polygon) is drawn with its polygon
  if (polygon->attr & kPolyHole) return;
  // a polygon outside the view may carry objects that reach into it
  if (!(polygon->viewStamp == ViewGeneration && BoxOutsideView(polygon))) {
    bool hiddenLines = Disp.hiddenPass == 1;
    bool constructor = IsConstructor(polygon);
    if (DrawsNothing(polygon)) {
      // only the count its outline would have made
      if (hiddenLines || !Disp.shaded || Disp.contours || constructor) ++Repaints.polyOutlines;
      return;
    }
    if ((hiddenLines || Disp.shaded) && !constructor) DrawPolygon(polygon);
    if (hiddenLines) {
      PLANE* kept = SetDrawPattern(polygon->plane);
      DrawPolyEdges(polygon, -1, 1);
      SetDrawPattern(kept);
    } else if (Disp.shaded) {
      if (Disp.contours) DrawPolyEdges(polygon, ShadePaletteIndex(polygon), 1);
      else if (constructor) DrawPolyEdges(polygon, -1, 1);
    } else {
      DrawPolyEdges(polygon, -1, 1);
    }
  }
  if (polygon->child) ForEachPlacedPoly(polygon, DisplayPolygon);
}

void FreePolyDrawBuffers() {
  if (NearPoints) Free(NearPoints);
  if (RowBuckets) Free(RowBuckets);
  NearPoints = nullptr;
  RowBuckets = nullptr;
  NearPointRoom = RowBucketCount = 0;
  FreeDepthWalk();
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);

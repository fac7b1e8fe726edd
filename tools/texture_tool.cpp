// The Texture tool (tool code 111): the user clicks a textured polygon and places its texture
// in up to four clicks (the texture origin, the turn, the size along u, the size along v) while
// a grid of texture tiles follows the cursor; the texture panel's fields show the values and
// take typed ones (item procedure Dyn_Texture). The end gives the polygon the current colours
// and mapping as one undo step and folds the texture on across shared edges to the adjacent
// selected polygons of the same texture. Owns the tool's state while a polygon is textured.
#include "tools/tools.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "display/redraw_service.h"
#include "display/view_transform.h"
#include "geometry/geometry.h"
#include "interaction/rubber.h"
#include "interaction/tool_state_service.h"
#include "panels/colour_bar.h"
#include "panels/panels.h"
#include "render/texture_size.h"
#include "shell/busy_service.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"
#include "surfaces/surface_attachment_service.h"
#include "surfaces/surfaces.h"
#include "textures/textures.h"

namespace {

const int32_t kTexturePromptFirst = 8425;
const int32_t kLockOffsetU = 5142, kLockOffsetV = 5143, kLockAngle = 5144, kLockScaleU = 5145,
              kLockScaleV = 5146;
const int32_t kFieldOffsetU = 5147, kFieldOffsetV = 5148, kFieldAngle = 5149,
              kFieldScaleU = 5150, kFieldScaleV = 5151;
const int32_t kMirrorU = 5152, kMirrorV = 5153;
const int32_t kFieldLockKey = 8713;
const int kFixPlain = 5;  // the fixing kind of a line or plane given by the tool
const double kPi = 3.14159265358979323846;
const double kSmallestScale = 0.001;
const double kSmallestTile = 0.001;
const int kMaxTileLines = 100;

enum { kOffsetU, kOffsetV, kScaleU, kScaleV, kAngle };

struct TextureToolRecord {
  POLY* polygon;
  POLY* substitute;         // the flat stand-in of a free-form face's cell, the tool's own
  POLY* face;               // that free-form face
  int step;                 // 0 picked, 1 origin, 2 turn, 3 size along u, 4 size along v
  TexMapping saved;         // CurTexMapping after the pick
  TexMapping drawn;         // the mapping of the grid on the screen
  Vec3 origin, ub, vb;      // TexAxes, each reversed when its scale is negative
  Vec3 axisU, axisV;        // ub and vb turned by the angle
  Vec3 texOrigin, firstOrigin, centroid, normal;
  double tileWidth, tileHeight;
  double umin, umax, vmin, vmax;
};
TextureToolRecord Tool = {};

Vec3 Add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Scaled(const Vec3& a, double s) { return Vec3{a.x * s, a.y * s, a.z * s}; }
Vec3 Negated(const Vec3& a) { return Vec3{-a.x, -a.y, -a.z}; }
double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
  Vec3 c;
  VecCross(&c, &a, &b);
  return c;
}
double Length(const Vec3& a) { return sqrt(Dot(a, a)); }

Vec3 NormalOf(const POLY* p) {
  if (!p || !p->plane) return Vec3{0, 0, 1};
  return Vec3{p->plane->eq.a, p->plane->eq.b, p->plane->eq.c};
}

// v turned about the direction axis (through the origin) by the angle in radians.
Vec3 Turned(const Vec3& v, const Vec3& axis, double radians) {
  LineRecord line = {};
  line.direction = axis;
  Vec3 out;
  RotateVectorAboutAxis(&line, radians, &v, &out);
  return out;
}

int VertexCount(const POLY* p) {
  int n = 0;
  EDGE* first = p ? p->edges : nullptr;
  for (EDGE* e = first; e; e = e->next) {
    ++n;
    if (e->next == first || n > 1000000) break;
  }
  return n;
}

bool Locked(int32_t lock) { return IsItemDown(lock) != 0; }

void RepaintFields() {
  for (int32_t id : {kFieldOffsetU, kFieldOffsetV, kFieldScaleU, kFieldScaleV, kFieldAngle})
    RedrawItem(id);
}

void ReleaseLocks() {
  for (int32_t id = kLockOffsetU; id <= kLockScaleV; ++id) ReleaseItem(id);
}

void MovePointerTo(const Vec3& point) {
  if (!ViewWindow) return;
  Vec3 s;
  ProjectPoint(&s, &point);
  POINT p = {(LONG)floor(s.x + 0.5), (LONG)floor(s.y + 0.5)};
  if (KX_CHECK(ClientToScreen(ViewWindow, &p))) SetCursorPos(p.x, p.y);
}

// The turned axes of the current angle.
void TurnAxes() {
  double a = CurTexMapping()->part[kAngle] * kPi / 180;
  Tool.axisU = Turned(Tool.ub, Tool.normal, a);
  Tool.axisV = Turned(Tool.vb, Tool.normal, a);
}

// ---- the steps ----------------------------------------------------------------------------------

int GoFromStep3();
int GoFromStep2();

int GoFromStep3() {
  Tool.step = 4;
  if (Locked(kLockScaleV)) return 0;
  FixCursorLine(&Tool.texOrigin, &Tool.axisV, kFixPlain);
  MovePointerTo(Add(Tool.texOrigin, Scaled(Tool.axisV, fabs(CurTexMapping()->part[kScaleV]) *
                                                           Tool.tileHeight)));
  SetFocusItem(kFieldScaleV);
  return 1;
}

int GoFromStep2() {
  Tool.step = 3;
  if (Locked(kLockScaleU)) return GoFromStep3();
  FixCursorLine(&Tool.texOrigin, &Tool.axisU, kFixPlain);
  MovePointerTo(Add(Tool.texOrigin, Scaled(Tool.axisU, fabs(CurTexMapping()->part[kScaleU]) *
                                                           Tool.tileWidth)));
  SetFocusItem(kFieldScaleU);
  return 1;
}

int GoFromStep1() {
  ClearFixing();
  Tool.step = 2;
  if (Locked(kLockAngle)) return GoFromStep2();
  MovePointerTo(Tool.texOrigin);
  SetRefPointDir(&Tool.texOrigin, nullptr);
  FixCursorPlane(&Tool.texOrigin, &Tool.normal, kFixPlain);
  SetFocusItem(kFieldAngle);
  return 1;
}

int GoFromStep0() {
  MovePointerTo(Tool.texOrigin);
  SetRefPointDir(&Tool.texOrigin, nullptr);
  ClearFixing();
  Tool.step = 1;
  bool lockU = Locked(kLockOffsetU), lockV = Locked(kLockOffsetV);
  if (lockU && lockV) return GoFromStep1();
  if (lockU)
    FixCursorLine(&Tool.texOrigin, &Tool.axisV, kFixPlain);
  else if (lockV)
    FixCursorLine(&Tool.texOrigin, &Tool.axisU, kFixPlain);
  else
    FixCursorPlane(&Tool.texOrigin, &Tool.normal, kFixPlain);
  SetFocusItem(kFieldOffsetU);
  // the pointer back on the cursor point, but not over a free-form face: the cursor point lies
  // on the face's curved surface there, off the flat stand-in the origin now moves on
  if (!Tool.substitute) MovePointerTo(CurrentPoint.point);
  return 1;
}

int Advance() {
  if (RightButton) return 0;
  switch (Tool.step) {
    case 0: return GoFromStep0();
    case 1: return GoFromStep1();
    case 2: return GoFromStep2();
    case 3: return GoFromStep3();
    default: return 0;
  }
}

void FollowCursor(const Vec3& c) {
  TexMapping* m = CurTexMapping();
  switch (Tool.step) {
    case 0:
    case 1: {
      Vec3 d = Sub(c, Tool.origin);
      if (!Locked(kLockOffsetU)) {
        m->part[kOffsetU] = Dot(d, Tool.ub);
        RedrawItem(kFieldOffsetU);
      }
      if (!Locked(kLockOffsetV)) {
        m->part[kOffsetV] = Dot(d, Tool.vb);
        RedrawItem(kFieldOffsetV);
      }
      Tool.texOrigin = c;
      break;
    }
    case 2: {
      if (!Locked(kLockAngle)) {
        Vec3 r = Sub(c, Tool.texOrigin);
        double length = Length(r);
        if (length > 0) {
          r = Scaled(r, 1 / length);
          if (IsItemDown(kMirrorU)) r = Negated(r);
        } else {
          r = Tool.ub;
        }
        double cosine = Dot(r, Tool.ub);
        if (cosine > 1) cosine = 1;
        if (cosine < -1) cosine = -1;
        double angle = acos(cosine);
        if (Dot(Cross(Tool.ub, r), Tool.normal) < 0) angle = -angle;
        m->part[kAngle] = angle * 180 / kPi;
        RedrawItem(kFieldAngle);
      }
      TurnAxes();
      break;
    }
    case 3:
    case 4: {
      bool alongU = Tool.step == 3;
      if (Locked(alongU ? kLockScaleU : kLockScaleV)) break;
      const Vec3& axis = alongU ? Tool.axisU : Tool.axisV;
      double tile = alongU ? Tool.tileWidth : Tool.tileHeight;
      double& scale = m->part[alongU ? kScaleU : kScaleV];
      double s = fabs(Dot(Sub(c, Tool.texOrigin), axis));
      if (tile > 1e-8) scale = s / tile;
      scale = fabs(scale);
      if (scale < kSmallestScale) scale = kSmallestScale;
      RedrawItem(alongU ? kFieldScaleU : kFieldScaleV);
      break;
    }
    default: break;
  }
}

int StepBack() {
  TexMapping* m = CurTexMapping();
  int step = Tool.step;
  if (step == 4) {
    if (!Locked(kLockScaleU)) {
      m->part[kScaleV] = fabs(Tool.saved.part[kScaleV]);
      return GoFromStep2();
    }
    step = 3;
  }
  if (step == 3) {
    if (!Locked(kLockAngle)) {
      m->part[kScaleU] = fabs(Tool.saved.part[kScaleU]);
      return GoFromStep1();
    }
    step = 2;
  }
  if (step == 2) {
    if (Locked(kLockOffsetU) && Locked(kLockOffsetV)) {
      Beep();
      return 0;
    }
    m->part[kAngle] = Tool.saved.part[kAngle];
    TurnAxes();
    RedrawItem(kFieldAngle);
    return GoFromStep0();
  }
  Beep();
  return 0;
}

// ---- picking ------------------------------------------------------------------------------------

void TakePolygonColours(POLY* p) {
  StoreCurWireInShade();
  if (ShadeTable && p->shade >= 0 && p->shade < ShadeEntries &&
      (ShadeTable[p->shade].flags & kColorUsed)) {
    SetCurShadeNumber(p->shade);
    *CurColorSlot(CurMainTool) = p->shade;
    RedrawItem(kItemShadeNow);
    if (IsSurfacePanelOpen()) RefreshShadeCells(1);
  }
  if (p->wire < WireCount) {
    SetCurWire(p->wire);
    RedrawItem(kItemWireNow);
    PressColourCell(kItemWireCells + p->wire);
  }
}

void ShowMirrorToggles() {
  CurTexMapping()->part[kScaleU] < 0 ? PressItem(kMirrorU) : ReleaseItem(kMirrorU);
  CurTexMapping()->part[kScaleV] < 0 ? PressItem(kMirrorV) : ReleaseItem(kMirrorV);
}

// The stand-in of a free-form face goes; the tool works on the face itself again.
POLY* DropSubstitute() {
  POLY* face = Tool.substitute ? Tool.face : nullptr;
  if (Tool.substitute) DeletePoly(Tool.substitute);
  Tool.substitute = Tool.face = nullptr;
  return face;
}

int PickPolygon() {
  POLY* p = nullptr;
  if (GravityHit.kind > kGravityNone && GravityHit.polygon) {
    p = GravityHit.polygon;
  } else if (POLY* face = GetCurSurfacePoly()) {
    // a free-form face is textured through the flat stand-in of the patch cell under the cursor
    double u = 0, v = 0;
    TessTriangle* picked = PickedSurfaceParams(&u, &v);
    p = picked && picked->patch ? SurfaceCellQuad(face, picked->patch, u, v) : nullptr;
    if (!p) return 0;
    Tool.substitute = p;
    Tool.face = face;
  } else {
    p = LastSelPoly;
  }
  if (!p || (p->attr & (kPolyCnstr | kPolyOwnHyperPlane)) || !p->plane || p->plane == HyperPlane ||
      VertexCount(p) < 3) {
    DropSubstitute();
    return 0;
  }
  GetPolyTexMapping(p, CurTexMapping());
  Tool.saved = *CurTexMapping();
  TakePolygonColours(p);
  RepaintFields();
  ShowMirrorToggles();
  if (!RightButton && !PrepareTexturePlacement(p)) {
    Beep();
    *CurTexMapping() = Tool.saved;
    RepaintFields();
    DropSubstitute();
    return 0;
  }
  CurTexMapping()->part[kScaleU] = fabs(CurTexMapping()->part[kScaleU]);
  CurTexMapping()->part[kScaleV] = fabs(CurTexMapping()->part[kScaleV]);
  if (!RightButton) DrawExtras(kExtrasSet);
  Tool.polygon = p;
  Tool.step = 0;
  return 1;
}

void Cancel() {
  DropSubstitute();
  ClearFixing();
  // the panel goes back to what the picked polygon had; with none picked nothing was changed
  if (Tool.polygon) SetCurTexMapping(&Tool.saved);
  Tool.polygon = nullptr;
  RepaintFields();
  ReleaseLocks();
  DrawExtras(kExtrasSet | kExtrasSelected);
}

void Finish() {
  TexMapping* m = CurTexMapping();
  if (IsItemDown(kMirrorU)) m->part[kScaleU] = -fabs(m->part[kScaleU]);
  if (IsItemDown(kMirrorV)) m->part[kScaleV] = -fabs(m->part[kScaleV]);
  POLY* p = Tool.polygon;
  if (POLY* face = DropSubstitute()) p = face;  // the mapping placed on the stand-in is the face's
  if (p && Tool.step != 0) {
    LINK* cell = NewLink();
    if (cell) {
      cell->item = p;
      CloseUndoStep();
      ApplyPolyColors(cell, CurWireNumber(), CurShadeNumber(), m, 0);
      CloseUndoStep();
      FreeLinkList(&cell);
    }
    ClearFixing();
  }
  ReleaseLocks();
  if (p) PropagateTexture(p);
  Tool.polygon = nullptr;
  DrawExtras(kExtrasSet | kExtrasSelected);
}

int ReferencePoint() {
  Vec3 point = Tool.firstOrigin;
  if (Tool.step == 3)
    point = Add(Tool.texOrigin,
                Scaled(Tool.axisU, fabs(Tool.saved.part[kScaleU]) * Tool.tileWidth));
  else if (Tool.step == 4)
    point = Add(Tool.texOrigin,
                Scaled(Tool.axisV, fabs(Tool.saved.part[kScaleV]) * Tool.tileHeight));
  Vec3 s;
  ProjectPoint(&s, &point);
  if (s.x < Disp.viewLeft || s.x >= Disp.viewRight || s.y < Disp.viewTop ||
      s.y >= Disp.viewBottom)
    return 0;
  CurrentPoint.point = point;
  CurrentPoint.projection = s;
  CurrentPoint.x = (int32_t)floor(s.x + 0.5);
  CurrentPoint.y = (int32_t)floor(s.y + 0.5);
  return 1;
}

int FieldLockKey() {
  int32_t focus = GetFocusItem();
  if (focus < kFieldOffsetU || focus > kFieldScaleV) return 0;
  int32_t lock = kLockOffsetU + (focus - kFieldOffsetU);
  IsItemDown(lock) ? ReleaseItem(lock) : PressItem(lock);
  return ASKED_FEATURE_HANDLED;
}

}  // namespace

// ---- preparing and drawing ------------------------------------------------------------------------

int PrepareTexturePlacement(POLY* polygon) {
  Tool.umin = Tool.vmin = 1e10;
  Tool.umax = Tool.vmax = -1e10;
  if (!polygon || !polygon->plane) return 0;
  int code = 0, texture = 0, code2 = 0;
  GetShadeInfoNoTex(polygon->shade, &code, &texture, &code2);
  if (texture == GetDefSurfaceIndex()) return 0;
  SurfaceRecord* record = ReadSurfaceRecords(1, &texture);
  if (!record) return 0;
  double width = 0, height = 0;
  int sized = GetSurfaceTextureSize(record, &width, &height);
  Free(record);
  if (!sized || width < kSmallestTile || height < kSmallestTile) return 0;
  Tool.tileWidth = width;
  Tool.tileHeight = height;
  Tool.normal = NormalOf(polygon);
  const TexMapping* m = CurTexMapping();
  Vec3 o, u, v;
  TexAxes(polygon, &o, &u, &v);
  Tool.origin = o;
  Tool.ub = m->part[kScaleU] < 0 ? Negated(u) : u;
  Tool.vb = m->part[kScaleV] < 0 ? Negated(v) : v;
  Tool.axisU = Tool.ub;
  Tool.axisV = Tool.vb;
  Tool.texOrigin = Add(o, Add(Scaled(Tool.ub, m->part[kOffsetU]), Scaled(Tool.vb, m->part[kOffsetV])));
  Tool.firstOrigin = Tool.texOrigin;
  if (fabs(m->part[kAngle]) > 1e-8) TurnAxes();
  Vec3 sum = {0, 0, 0};
  int n = 0;
  EDGE* first = polygon->edges;
  for (EDGE* e = first; e && e->point; e = e->next) {
    Vec3 d = Sub(e->point->pos, o);
    double a = Dot(d, u), b = Dot(d, v);
    if (a < Tool.umin) Tool.umin = a;
    if (a > Tool.umax) Tool.umax = a;
    if (b < Tool.vmin) Tool.vmin = b;
    if (b > Tool.vmax) Tool.vmax = b;
    sum = Add(sum, e->point->pos);
    ++n;
    if (e->next == first || n > 1000000) break;
  }
  Tool.centroid = n ? Scaled(sum, 1.0 / n) : o;
  return 1;
}

static void DrawModelSegment(const Vec3& a, const Vec3& b) {
  Vec3 p, q;
  ProjectPoint(&p, &a);
  ProjectPoint(&q, &b);
  DrawLine(&p, &q);
}

static int Rounded(double v) { return v < 0 ? -(int)floor(-v + 0.5) : (int)floor(v + 0.5); }

void DrawAxisArrow(double length, const Vec3* axis, const Vec3* across) {
  const Vec3& a = *axis;
  Vec3 base = Dot(a, Sub(Tool.centroid, Tool.texOrigin)) < 0
                  ? Sub(Tool.texOrigin, Scaled(a, 0.75 * length))
                  : Add(Tool.texOrigin, Scaled(a, 0.75 * length));
  Vec3 tip = Add(base, Scaled(a, 0.25 * length));
  Vec3 wing1 = Add(base, Scaled(*across, 0.25 * length));
  Vec3 wing2 = Sub(base, Scaled(*across, 0.25 * length));
  Vec3 sb, st, s1, s2;
  ProjectPoint(&sb, &base);
  ProjectPoint(&st, &tip);
  ProjectPoint(&s1, &wing1);
  ProjectPoint(&s2, &wing2);
  double d[3][2] = {{st.x - sb.x, st.y - sb.y}, {s1.x - sb.x, s1.y - sb.y},
                    {s2.x - sb.x, s2.y - sb.y}};
  double longest = 0;
  for (auto& v : d) longest = fmax(longest, hypot(v[0], v[1]));
  double k = longest > 10 ? 10 / longest : 1;
  int x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = Rounded(sb.x + d[i][0] * k);
    y[i] = Rounded(sb.y + d[i][1] * k);
  }
  DrawLine2D(x[0], y[0], x[1], y[1]);
  DrawLine2D(x[1], y[1], x[2], y[2]);
  DrawLine2D(x[2], y[2], x[0], y[0]);
}

// The first multiple of step at or below value, a quotient a hair below an integer counting as
// that integer.
static double TileFloor(double value, double step) {
  double q = value / step;
  double index = q - trunc(q) >= -1e-5 ? trunc(q) : trunc(q - 1);
  return step * index;
}

int DrawTextureGrid(const TexMapping* m) {
  Vec3 o, u, v;
  TexAxes(Tool.polygon, &o, &u, &v);
  double a = Dot(Sub(o, Tool.texOrigin), u), b = Dot(Sub(o, Tool.texOrigin), v);
  const double corner[4][2] = {{Tool.umin + a, Tool.vmin + b}, {Tool.umax + a, Tool.vmin + b},
                               {Tool.umax + a, Tool.vmax + b}, {Tool.umin + a, Tool.vmax + b}};
  double smin = 1e300, smax = -1e300, tmin = 1e300, tmax = -1e300;
  for (const auto& c : corner) {
    Vec3 w = Add(Scaled(u, c[0]), Scaled(v, c[1]));
    double s = Dot(w, Tool.axisU), t = Dot(w, Tool.axisV);
    smin = fmin(smin, s);
    smax = fmax(smax, s);
    tmin = fmin(tmin, t);
    tmax = fmax(tmax, t);
  }
  double du = fabs(m->part[kScaleU]) * Tool.tileWidth, dv = fabs(m->part[kScaleV]) * Tool.tileHeight;
  if (!(du > 0) || !(dv > 0)) return 0;
  smin = TileFloor(smin, du);
  tmin = TileFloor(tmin, dv);
  smax = du * trunc(smax / du + 1 - 1e-5) + 1e-5;
  tmax = dv * trunc(tmax / dv + 1 - 1e-5) + 1e-5;
  int lines = 0;
  if (smax > smin && (smax - smin) / du < kMaxTileLines) {
    for (double s = smin; s < smax; s += du) {
      Vec3 base = Add(Tool.texOrigin, Scaled(Tool.axisU, s));
      DrawModelSegment(Add(base, Scaled(Tool.axisV, tmin)), Add(base, Scaled(Tool.axisV, tmax)));
      ++lines;
      if (fabs(s) < 1e-5) DrawAxisArrow(du, &Tool.axisU, &Tool.axisV);
    }
  }
  if (tmax > tmin && (tmax - tmin) / dv < kMaxTileLines) {
    for (double t = tmin; t < tmax; t += dv) {
      Vec3 base = Add(Tool.texOrigin, Scaled(Tool.axisV, t));
      DrawModelSegment(Add(base, Scaled(Tool.axisU, smin)), Add(base, Scaled(Tool.axisU, smax)));
      ++lines;
      if (fabs(t) < 1e-5) DrawAxisArrow(dv, &Tool.axisV, &Tool.axisU);
    }
  }
  return lines;
}

// ---- spreading over the selection -------------------------------------------------------------------

// The cell after e in its ring (the edge lists end with a null link; the last cell's edge
// closes back to the first).
static EDGE* Following(EDGE* e, EDGE* first) { return e->next ? e->next : first; }

// Calls visit for each edge (cell, first cell of its ring) of the outer ring and the holes.
template <typename Visit>
static bool ForEachEdge(POLY* p, Visit&& visit) {
  Node* n = p;
  for (int rings = 0; n && rings < 100000; ++rings) {
    POLY* ring = static_cast<POLY*>(n);
    EDGE* first = ring->edges;
    int guard = 0;
    for (EDGE* e = first; e && e->point && ++guard < 1000000; e = e->next)
      if (Following(e, first)->point && visit(e, first)) return true;
    if (n == p) {
      n = p->chain;
    } else {
      n = IsLastSibling(n) ? nullptr : n->link;
    }
  }
  return false;
}

int FindSharedEdge(POLY* a, POLY* b, SharedEdge* out) {
  return ForEachEdge(a, [&](EDGE* ea, EDGE* firstA) {
           EDGE* na = Following(ea, firstA);
           const double* p0 = &ea->point->pos.x;
           const double* p1 = &na->point->pos.x;
           return ForEachEdge(b, [&](EDGE* eb, EDGE* firstB) {
             EDGE* nb = Following(eb, firstB);
             const double* q0 = &eb->point->pos.x;
             const double* q1 = &nb->point->pos.x;
             bool alike = SamePoint3D(p0, q0) && SamePoint3D(p1, q1);
             if (!alike && !(SamePoint3D(p0, q1) && SamePoint3D(p1, q0))) return false;
             out->start = ea->point->pos;
             out->end = na->point->pos;
             out->afterA = Following(na, firstA)->point->pos;
             out->afterB = Following(nb, firstB)->point->pos;
             out->edgeA = ea;
             return true;
           });
         })
             ? 1
             : 0;
}

namespace {

struct FoldTarget {
  LINK* cell;
  SharedEdge edge;
  int priority;
};

bool SameTexture(const POLY* a, const POLY* b, int* texture) {
  int code, code2, ta = 0, tb = 0;
  GetShadeInfoNoTex(a->shade, &code, &ta, &code2);
  GetShadeInfoNoTex(b->shade, &code, &tb, &code2);
  *texture = ta;
  return ta == tb;
}

void FoldOnto(POLY* a, POLY* b, const SharedEdge& edge) {
  int texture = 0;
  if (VertexCount(a) < 3 || VertexCount(b) < 3 || !SameTexture(a, b, &texture)) return;
  SurfaceRecord* record = ReadSurfaceRecords(1, &texture);
  if (!record) return;
  Free(record);
  TexMapping m;
  GetPolyTexMapping(a, &m);
  const double angleA = m.part[kAngle];
  Vec3 oA, uA, vA;
  TexAxes(a, &oA, &uA, &vA);
  Vec3 ua = m.part[kScaleU] < 0 ? Negated(uA) : uA;
  Vec3 va = m.part[kScaleV] < 0 ? Negated(vA) : vA;
  Vec3 texOrigin = Add(oA, Add(Scaled(ua, m.part[kOffsetU]), Scaled(va, m.part[kOffsetV])));
  const Vec3 s = edge.start;
  Vec3 e = Sub(edge.end, s);
  double length = Length(e);
  if (length <= 0) return;
  e = Scaled(e, 1 / length);
  Vec3 nA = NormalOf(a), nB = NormalOf(b);
  double sine = Length(Cross(nA, nB));
  double fold = asin(sine > 1 ? 1 : sine);
  // the vertices that follow the shared edge in each ring, seen from its start
  Vec3 wA = Turned(Sub(edge.afterA, s), e, fold);
  Vec3 wB = Sub(edge.afterB, s);
  if (Length(wA) > 0) wA = Scaled(wA, 1 / Length(wA));
  if (Length(wB) > 0) wB = Scaled(wB, 1 / Length(wB));
  if (Dot(Cross(wB, e), Cross(wA, e)) > 0) fold -= kPi;
  if (Dot(Turned(nA, e, fold), nB) < 0) m.part[kAngle] = -m.part[kAngle];
  Vec3 oB, uB, vB;
  TexAxes(b, &oB, &uB, &vB);
  if (m.part[kScaleU] < 0) uB = Negated(uB);
  if (m.part[kScaleV] < 0) vB = Negated(vB);
  double turnA = angleA * kPi / 180, turnB = m.part[kAngle] * kPi / 180;
  Vec3 foldedU = Turned(Turned(ua, nA, turnA), e, fold);
  Vec3 foldedV = Turned(Turned(va, nA, turnA), e, fold);
  Vec3 turnedUB = Turned(uB, nB, turnB), turnedVB = Turned(vB, nB, turnB);
  if (Dot(foldedU, turnedUB) < 0) {
    m.part[kScaleU] = -m.part[kScaleU];
    uB = Negated(uB);
  }
  if (Dot(foldedV, turnedVB) < 0) {
    m.part[kScaleV] = -m.part[kScaleV];
    vB = Negated(vB);
  }
  m.part[kOffsetU] = Dot(Sub(s, oB), uB) - Dot(Sub(s, texOrigin), ua);
  m.part[kOffsetV] = Dot(Sub(s, oB), vB) - Dot(Sub(s, texOrigin), va);
  LINK* cell = NewLink();
  if (!cell) return;
  cell->item = b;
  ApplyPolyColors(cell, a->wire, a->shade, &m, kApplyNoRedraw);
  FreeLinkList(&cell);
}

}  // namespace

int FoldTextureFrom(POLY* a, int number, LINK* cells) {
  Vec3 o, u, v;
  TexAxes(a, &o, &u, &v);
  TexMapping m;
  GetPolyTexMapping(a, &m);
  if (m.part[kScaleU] < 0) u = Negated(u);
  u = Turned(u, NormalOf(a), m.part[kAngle] * kPi / 180);
  FoldTarget targets[64];
  int count = 0;
  for (LINK* c = cells; c && count < 64; c = c->next) {
    if (c->value != 0) continue;
    POLY* b = static_cast<POLY*>(c->item);
    SharedEdge shared;
    if (!FindSharedEdge(a, b, &shared)) continue;
    Vec3 eB = Sub(shared.end, shared.start);
    double l = Length(eB);
    if (l > 0) eB = Scaled(eB, 1 / l);
    double along = Dot(eB, u);
    double k = along > 1e-5 ? 1 : along < -1e-5 ? 0.5 : 0;
    int priority = (int)(k * (1 + fabs(Dot(NormalOf(a), NormalOf(b)))) * 8191);
    targets[count++] = FoldTarget{c, shared, priority};
  }
  while (count > 0) {
    int best = 0;
    for (int i = 1; i < count; ++i)
      if (targets[i].priority < targets[best].priority) best = i;
    FoldTarget t = targets[best];
    targets[best] = targets[--count];
    if (t.cell->value == 0) {
      FoldOnto(a, static_cast<POLY*>(t.cell->item), t.edge);
      t.cell->value = number++;
    }
  }
  return number;
}

void PropagateTexture(POLY* p0) {
  if (!p0 || !GetPanelItemState(kItemShowSelected)) return;
  LINK* list = CopySelPolysInModelOrder();
  if (!list) return;
  BeginBusy();
  for (LINK* c = list; c; c = c->next) {
    POLY* p = static_cast<POLY*>(c->item);
    bool never = !p || p == p0 || (p->attr & (kPolyCnstr | kPolyHole)) ||
                 !(p->attr & kPolyClosed) || VertexCount(p) < 3 || !p->plane ||
                 p->plane == HyperPlane;
    c->value = never ? -1 : 0;
  }
  int n = FoldTextureFrom(p0, 1, list);
  for (int i = n - 1; i > 0;) {
    LINK* found = nullptr;
    for (LINK* c = list; c; c = c->next)
      if (c->value == i) found = c;
    if (!found) {
      --i;
      continue;
    }
    n = FoldTextureFrom(static_cast<POLY*>(found->item), n, list);
    found->value = -1;
    i = n - 1;
  }
  FreeLinkList(&list);
  CloseUndoStep();
  EndBusy();
}

// ---- the texture panel ------------------------------------------------------------------------------

static bool ToolActive() { return CurConstr == kToolTexture && ConstrActive && Tool.polygon; }

static void RubberAgain() {
  if (!ToolActive()) return;
  EraseRubber(0);
  DrawRubber(0);
}

static void FieldText(int32_t id, char* text) {
  const TexMapping* m = CurTexMapping();
  double value = 0;
  const char* format = "%8.3lf";
  switch (id) {
    case kFieldOffsetU: value = m->part[kOffsetU]; break;
    case kFieldOffsetV: value = m->part[kOffsetV]; break;
    case kFieldAngle: value = m->part[kAngle]; format = "%7.2lf"; break;
    case kFieldScaleU: value = fabs(m->part[kScaleU]); break;
    default: value = fabs(m->part[kScaleV]); break;
  }
  if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, format, value);
}

static void TakeFieldText(int32_t id, const char* text) {
  double value;
  if (!ParseItemValue(id, text, &value) && sscanf(text, "%lf", &value) != 1) return;
  TexMapping* m = CurTexMapping();
  bool active = ToolActive();
  switch (id) {
    case kFieldOffsetU:
      m->part[kOffsetU] = value;
      if (active) {
        PressItem(kLockOffsetU);
        if (Tool.step == 1) SetFocusItem(kFieldOffsetV); else RubberMove();
      }
      break;
    case kFieldOffsetV:
      m->part[kOffsetV] = value;
      if (active) {
        PressItem(kLockOffsetV);
        if (Tool.step == 1) CallRubberProc(SET, 0); else RubberMove();
      }
      break;
    case kFieldAngle:
      m->part[kAngle] = value < -180 ? -180 : value > 180 ? 180 : value;
      if (active) {
        PressItem(kLockAngle);
        TurnAxes();
        if (Tool.step == 2) CallRubberProc(SET, 0);
      }
      break;
    case kFieldScaleU:
      value = fmax(value, kSmallestScale);
      m->part[kScaleU] = IsItemDown(kMirrorU) ? -value : value;
      if (active) {
        PressItem(kLockScaleU);
        if (Tool.step == 3) CallRubberProc(SET, 0); else RubberMove();
      }
      break;
    default:
      value = fmax(value, kSmallestScale);
      m->part[kScaleV] = IsItemDown(kMirrorV) ? -value : value;
      if (active) {
        PressItem(kLockScaleV);
        if (Tool.step == 4) EndRubber(1); else RubberMove();
      }
      break;
  }
  RedrawItem(id);
  RubberAgain();
}

int32_t Dyn_Texture(int32_t id, int32_t notification, intptr_t data) {
  char* text = reinterpret_cast<char*>(data);
  bool pressed = notification == kNotifyPressed || notification == kNotifyKeyPressed;
  bool released = notification == kNotifyReleased || notification == kNotifyKeyReleased;
  if (id == kMirrorU || id == kMirrorV) {
    if ((pressed || released) && ToolActive() && Tool.step > 0) {
      EraseRubber(0);
      if (id == kMirrorU) {
        Tool.ub = Negated(Tool.ub);
        Tool.axisU = Negated(Tool.axisU);
      } else {
        Tool.vb = Negated(Tool.vb);
        Tool.axisV = Negated(Tool.axisV);
      }
      DrawRubber(0);
    }
    return 0;
  }
  if ((id == kLockOffsetU || id == kLockOffsetV) && released && ToolActive() && Tool.step == 1) {
    ClearFixing();
    if (id == kLockOffsetU && IsItemDown(kLockOffsetV))
      FixCursorLine(&Tool.texOrigin, &Tool.vb, kFixPlain);
    else if (id == kLockOffsetV && IsItemDown(kLockOffsetU))
      FixCursorLine(&Tool.texOrigin, &Tool.ub, kFixPlain);
    return 0;
  }
  if (id < kFieldOffsetU || id > kFieldScaleV || !text) return 0;
  switch (notification) {
    case kNotifySetText: TakeFieldText(id, text); return 0;
    case kNotifyGetText: FieldText(id, text); return 0;
    case kNotifyWidestText:
      if (!GetWidestValueText(id, text))
        snprintf(text, kValueTextSize, id == kFieldAngle ? "%7.2lf" : "%8.3lf",
                 id == kFieldAngle ? -999.99 : -999.999);
      return 0;
    default: return 0;
  }
}

// ---- the tool procedure ---------------------------------------------------------------------------

int32_t TexturePlacement(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return PickPolygon();
    case ASK:
      switch (arg) {
        case TRC: TraceName = "Texture"; return 0;
        case HLP: return kTexturePromptFirst + Tool.step;
        case kMsgOwnSnapTest: return Tool.step != 0 ? ASKED_FEATURE_HANDLED : 0;
        case MOV: return 1;
        case SUB: return Tool.step >= 2 ? 1 : 0;
        default: return 0;
      }
    case DRW:
      if (!Tool.polygon || Tool.tileWidth <= 0) return 1;
      if (RubberOn) {
        DrawTextureGrid(&Tool.drawn);
      } else {
        Tool.drawn = *CurTexMapping();
        DrawTextureGrid(&Tool.drawn);
      }
      return 1;
    case MOV:
      if (Tool.polygon) FollowCursor(CurrentPoint.point);
      return 1;
    case DEF:
    case SET: return Tool.polygon ? Advance() : 0;
    case TRF: return 0;
    case SUB: return Tool.polygon ? StepBack() : 0;
    case ESC: Cancel(); return 1;
    case END: Finish(); return 1;
    case KEY: return arg == kFieldLockKey ? FieldLockKey() : 0;
    case INP:
      for (int32_t id = kFieldOffsetU; id <= kFieldScaleV; ++id) SetFocusItem(id);
      SetFocusItem(kFieldOffsetU);
      return 1;
    case CHG: {
      int32_t focus = GetFocusItem();
      if (focus == kFieldScaleU) IsItemDown(kMirrorU) ? ReleaseItem(kMirrorU) : PressItem(kMirrorU);
      if (focus == kFieldScaleV) IsItemDown(kMirrorV) ? ReleaseItem(kMirrorV) : PressItem(kMirrorV);
      return ASKED_FEATURE_HANDLED;
    }
    case kMsgOwnSnapTest: return arg == -2 ? ReferencePoint() : 1;
    default: return 1;
  }
}

int TextureToolStep() { return Tool.polygon ? Tool.step : -1; }
double TextureTileWidth() { return Tool.tileWidth; }

void SetTextureTool() {
  SetToolProc(kToolTexture, TexturePlacement);
  TryAssignItemProc("Dyn_Texture", Dyn_Texture);
  TexMappingFieldsHook = RepaintFields;
}

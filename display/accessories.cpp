// The constructor layer of the view: the grid of the working plane, the origin symbol, the
// constructors of the working plane and the always-visible ones, and the link handles, drawn in
// the constructor draw mode; the show and erase routines of that layer and the requests that
// redraw the highlight and constructor layers together.
#include "display/display.h"

#include <math.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/options.h"
#include "display/overlay_show.h"
#include "geometry/geometry.h"
#include "interaction/tool_state_service.h"
#include "model/model.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"
#include "shell/layer_service.h"
#include "shell/view_service.h"
#include "tools/model_lists_service.h"

const int kMsgConstrColourPlace = 9575;
const uint8_t kVrtxLinkHandle = 0x20;

static bool GridShown() { return AccessorySwitches.planeGrid > 0; }
static bool OriginShown() { return AccessorySwitches.origin > 0; }
static bool ConstructorsShown() { return AccessorySwitches.constructors > 0; }
static bool SelectionMarked() {
  return SelectionHighlighting() && ((DisplayExtras & 0x01) || ShowSelection.Get());
}
static bool ActiveMarked() {
  return ActiveHighlighting() && (DisplayExtras & 0x02) &&
         !((DisplayExtras & 0x04) && !KeyState.shift);
}

static void Line(const Vec3& a, const Vec3& b) {
  Vec3 p, q;
  ProjectPoint(&p, &a);
  ProjectPoint(&q, &b);
  DrawLine(&p, &q);
}

// ---- constructors ------------------------------------------------------------------------------

static void DrawConstrPoly(POLY* p) {
  if (p->state & (kStateNotShown | kStateHidden) || (p->drawFlags & kDrawLayerHidden)) return;
  if ((p->state & kStateSelected) && SelectionMarked()) {
    if (!(p->state & kStateVrtxSelected)) return;  // the highlights draw it
    // the edges between two selected vertices are the highlights'
    UpdatePolyView(p);
    SetDrawColor(ConstrIndex);
    const bool closed = (p->attr & kPolyClosed) != 0;
    for (EDGE* e = p->edges; e; e = e->next) {
      EDGE* next = e->next ? e->next : (closed && e != p->edges ? p->edges : nullptr);
      if (!next) break;
      if ((e->flags & kEdgeSelected) && (next->flags & kEdgeSelected)) continue;
      if (!IsNearPoint(&e->point->proj) && !IsNearPoint(&next->point->proj))
        DrawLine(&e->point->proj, &next->point->proj);
    }
    return;
  }
  if ((p->state & kStateActive) && ActiveMarked()) return;
  DrawPolyEdges(p, ConstrIndex, 1);
}

// A six-line star around the point's rounded screen position.
static void DrawConstrPointStar(const VRTX* v) {
  Vec3 s;
  ProjectPoint(&s, &v->pos);
  if (IsNearPoint(&s)) return;
  int x = RoundScreen(s.x), y = RoundScreen(s.y);
  DrawLine2D(x + 3, y + 2, x - 3, y + 2);
  DrawLine2D(x - 3, y + 2, x, y - 4);
  DrawLine2D(x, y - 4, x + 3, y + 2);
  DrawLine2D(x + 3, y - 2, x - 3, y - 2);
  DrawLine2D(x - 3, y - 2, x, y + 4);
  DrawLine2D(x, y + 4, x + 3, y - 2);
}

void DrawConstructor(Node* item) {
  if (!item) return;
  int keptMode = SetDrawMode(kModeConstr);
  SetDrawColor(ConstrIndex);
  switch (NodeKind(item)) {
    case kKindPoly:
      DrawConstrPoly(static_cast<POLY*>(item));
      break;
    case kKindCnstr:
      if (IsKindOnLayer(item))
        for (POLY* p = static_cast<CNSTR*>(item)->chain; p; p = NextSiblingPoly(p))
          DrawConstrPoly(p);
      break;
    case kKindCvrtx:
      for (LINK* c = static_cast<CVRTX*>(item)->points; c; c = c->next)
        if (c->item) DrawConstrPointStar(static_cast<VRTX*>(c->item));
      break;
    default:
      break;
  }
  SetDrawMode(keptMode);
}

void DrawCurConstructors() {
  const ScreenRect& c = Disp.clp;
  TraceToWindowMasked(8, "DrwCurCnstr (%3d,%3d,%3d,%3d)\n", c.left, c.top, c.right, c.bottom);
  TraceMasked(1, "> DrawCurConstructors\n");
  if (CurPlane)
    for (LINK* l = CurPlane->members; l; l = l->next) DrawConstructor(static_cast<Node*>(l->item));
  TraceMasked(1, "> DrawCurConstructors\n");
}

void DrawAlwaysVisibleConstructors() {
  if (!ShowAlwaysVisibleContours || !HyperPlane) return;
  for (LINK* l = HyperPlane->members; l; l = l->next) {
    Node* n = static_cast<Node*>(l->item);
    if (!n) continue;
    PLANE* own = NodeKind(n) == kKindPoly ? static_cast<POLY*>(n)->plane
                 : NodeKind(n) == kKindCvrtx ? static_cast<CVRTX*>(n)->plane
                                             : nullptr;
    if (own != CurPlane) DrawConstructor(n);
  }
}

// ---- grid, origin and link handles -------------------------------------------------------------

void DrawCurGrid() {
  const ScreenRect& c = Disp.clp;
  TraceToWindowMasked(8, "DrwCurGrid  (%3d,%3d,%3d,%3d)\n", c.left, c.top, c.right, c.bottom);
  TraceMasked(1, "> DrawCurGrid\n");
  if (CurPlane && CurPlane != BasePlane) {
    int keptMode = SetDrawMode(kModeConstr);
    PlaneEq eq = CurPlane->eq;
    Vec3 origin = CurPlane->origin, u = CurPlane->uAxis, n = CurPlane->normal;
    if (!GridToOrigo.Get()) NormalisePlaneFrame(&eq, &origin, &u, &n);
    Vec3 v;
    VecCross(&v, &n, &u);
    const double sx = RasterSizeX.Get(), sy = RasterSizeY.Get();
    const int nx = xRasterN.Get(), ny = yRasterN.Get();
    auto at = [&](double a, double b) {
      return Vec3{origin.x + a * u.x + b * v.x, origin.y + a * u.y + b * v.y,
                  origin.z + a * u.z + b * v.z};
    };
    SetDrawColor(GridIndex);
    for (int i = -nx; i <= nx; ++i) Line(at(i * sx, -ny * sy), at(i * sx, ny * sy));
    SetDrawColor(XGridIndex);
    for (int j = -ny; j <= ny; ++j) Line(at(-nx * sx, j * sy), at(nx * sx, j * sy));
    // where the working plane meets the ground
    const Vec3 corners[4] = {at(-nx * sx, -ny * sy), at(nx * sx, -ny * sy), at(nx * sx, ny * sy),
                             at(-nx * sx, ny * sy)};
    const PlaneEq ground = {0, 0, 1, 0};
    Vec3 cuts[4];
    int found = 0;
    for (int k = 0; k < 4; ++k) {
      Vec3 hit;
      if (SegmentPlaneIntersect(&corners[k], &corners[(k + 1) % 4], &ground, &hit) == 1)
        cuts[found++] = hit;
    }
    if (found == 2) {
      SetDrawColor(DarkNetIndex);
      Line(cuts[0], cuts[1]);
    }
    SetDrawMode(keptMode);
  }
  TraceMasked(1, "< DrawCurGrid\n");
}

static Vec3 Sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

double DrawOriginSymbol(const ORIGO* origin, int size, int boxFlags) {
  const ScreenRect& c = Disp.clp;
  TraceToWindowMasked(8, "DrwOigin    (%3d,%3d,%3d,%3d)\n", c.left, c.top, c.right, c.bottom);
  Vec3 o;
  ProjectPoint(&o, &origin->origin);
  if (o.z < -30000 || o.z > 30000) return 0;
  Vec3 xm = Sub(origin->xAxis, origin->origin), zm = Sub(origin->zAxis, origin->origin), ym;
  VecCross(&ym, &zm, &xm);
  const Vec3 ends[3] = {origin->xAxis, Vec3{origin->origin.x + ym.x, origin->origin.y + ym.y,
                                            origin->origin.z + ym.z},
                        origin->zAxis};
  Vec3 screen[3];
  double vx[3], vy[3];
  for (int i = 0; i < 3; ++i) {
    ProjectPoint(&screen[i], &ends[i]);
    vx[i] = screen[i].x - o.x;
    vy[i] = screen[i].y - o.y;
  }
  double scale = 1;
  if (size > 0) {
    double longest = 0;
    for (int i = 0; i < 3; ++i) longest = fmax(longest, sqrt(vx[i] * vx[i] + vy[i] * vy[i]));
    if (longest < 1e-8) return 0;
    scale = size / longest;
    for (int i = 0; i < 3; ++i) vx[i] *= scale, vy[i] *= scale;
  }
  // the deeper of x and y first; z first unless its end is nearer than that deeper one
  int deeper = screen[0].z >= screen[1].z ? 0 : 1;
  int order[3], k = 0;
  bool zFirst = !(screen[2].z < screen[deeper].z);
  if (zFirst) order[k++] = 2;
  order[k++] = deeper;
  order[k++] = 1 - deeper;
  if (!zFirst) order[k++] = 2;
  const bool current = origin != &DefaultOrigin;
  for (int i : order) {
    double ex = o.x + vx[i], ey = o.y + vy[i];
    Vec3 a{o.x, o.y, o.z}, b{ex, ey, o.z};
    SetNearFlag(&a, 0);
    SetNearFlag(&b, 0);
    DrawLine(&a, &b);
    double px = -vy[i], py = vx[i];
    for (int side = -1; side <= 1; side += 2) {
      Vec3 h{ex - 0.2 * vx[i] + side * 0.2 * px, ey - 0.2 * vy[i] + side * 0.2 * py, o.z};
      SetNearFlag(&h, 0);
      DrawLine(&b, &h);
    }
    if (vx[i] * vx[i] + vy[i] * vy[i] < 36) continue;
    int cx = RoundScreen(o.x + 1.2 * vx[i]), cy = RoundScreen(o.y + 1.2 * vy[i]);
    if (i == 0) {
      DrawLine2D(cx - 3, cy - 3, cx + 4, cy + 4);
      DrawLine2D(cx + 3, cy - 3, cx - 4, cy + 4);
    } else if (i == 1) {
      DrawLine2D(cx + 3, cy - 3, cx, cy);
      DrawLine2D(cx - 3, cy - 3, cx, cy);
      DrawLine2D(cx, cy, cx, cy + 4);
    } else if (!current) {
      DrawLine2D(cx - 3, cy - 3, cx + 3, cy - 3);
      DrawLine2D(cx + 3, cy - 3, cx - 3, cy + 3);
      DrawLine2D(cx - 3, cy + 3, cx + 4, cy + 3);
    }
    if (boxFlags & (1 << i)) {
      DrawLine2D(cx - 5, cy - 5, cx + 5, cy - 5);
      DrawLine2D(cx + 5, cy - 5, cx + 5, cy + 5);
      DrawLine2D(cx + 5, cy + 5, cx - 5, cy + 5);
      DrawLine2D(cx - 5, cy + 5, cx - 5, cy - 5);
    }
  }
  return scale;
}

void DrawOrigin() {
  TraceMasked(1, "> DrawOrigin\n");
  int keptMode = SetDrawMode(kModeConstr);
  int keptColour = SetDrawColor(OrigoIndex);
  const ORIGO* origin = GetPanelItemState(kItemOriginOnPlane) ? &CurOrigo : &DefaultOrigin;
  DrawOriginSymbol(origin, OrigoSize.Get(), 0);
  SetDrawColor(keptColour);
  SetDrawMode(keptMode);
  TraceMasked(1, "< DrawOrigin\n");
}

void DrawLinkHandles() {
  int keptMode = SetDrawMode(kModeConstr);
  SetDrawColor(HandleIndex);
  int keptMovie = DispCfg.useMovieHilight;
  DispCfg.useMovieHilight = 0;
  for (VRTX* v = VrtxHead; v; v = v->next) {
    if (!(v->flags & kVrtxLinkHandle)) continue;
    Vec3 s;
    ProjectPoint(&s, &v->pos);
    if (IsNearPoint(&s)) continue;
    int x = RoundScreen(s.x), y = RoundScreen(s.y);
    DrawLine2D(x - 2, y - 2, x + 2, y - 2);
    DrawLine2D(x + 2, y - 2, x + 2, y + 2);
    DrawLine2D(x + 2, y + 2, x - 2, y + 2);
    DrawLine2D(x - 2, y + 2, x - 2, y - 2);
  }
  DispCfg.useMovieHilight = keptMovie;
  SetDrawMode(keptMode);
}

void ShowMarkSquares(const Vec3* points, int count, int half) {
  if (!points || count <= 0) return;
  ShowBracket b;
  if (BeginShow(&b, "ShowMarkSquares")) {
    int keptMode = SetDrawMode(kModeNormal);
    int keptColour = SetDrawColor(MarkerIndex);
    for (int k = 0; k < count; ++k) {
      if (IsNearPoint(&points[k])) continue;
      int x = RoundScreen(points[k].x), y = RoundScreen(points[k].y);
      // a line leaves out its end pixel: each side runs one pixel past the corner it ends in
      DrawLine2D(x - half, y - half, x + half + 1, y - half);
      DrawLine2D(x - half, y + half, x + half + 1, y + half);
      DrawLine2D(x - half, y - half, x - half, y + half + 1);
      DrawLine2D(x + half, y - half, x + half, y + half + 1);
    }
    SetDrawColor(keptColour);
    SetDrawMode(keptMode);
    FlushRequest |= OUT_MOD;
  }
  EndShow(&b);
}

// The constructor layer as the flush draws it.
void DrawConstrLayer() {
  if (GridShown()) DrawCurGrid();
  if (OriginShown()) DrawOrigin();
  if (ConstructorsShown()) {
    DrawCurConstructors();
    DrawAlwaysVisibleConstructors();
  }
  DrawLinkHandles();
}

// ---- show and erase ------------------------------------------------------------------------------

int EraseConstrColor(int index) {
  if (index < 0 || index >= DispCfg.paletteSize) {
    Warning(kMsgConstrColourPlace, kMsgDisplayError);
    index = 0;
  }
  if (DispCfg.useSpecBuffer) {
    UnionRect16(&DrawnRect, &ConstrRect);
    SweepConstrLayer(index);
    FlushRequest |= OUT_RU;
    return 1;
  }
  if (DispCfg.useAuxBuffer) {
    UnionRect16(&DrawnRect, &ConstrRect);
    FlushRequest |= DRW_HI | DRW_CO | DRW_RU | OUT_CO | RESTORE;
  } else if (DispCfg.useBuffer) {
    UnionRect16(&DrawnRect, &ConstrRect);
    FlushRequest |= DRW_HI | DRW_CO | DRW_RU | OUT_MOD;
  }
  return 0;
}

void MarkCnstr(Node* item) {
  if (!ConstructorsShown()) return;
  ShowBracket b;
  if (BeginShow(&b, "MarkCnstr")) {
    DrawConstructor(item);
    FlushRequest |= OverlayShowRequests();
  }
  EndShow(&b);
}

void ShowCurConstructors() {
  bool shown = ConstructorsShown();
  if (!shown && CurMainTool != kMainScene) return;
  if (!shown && CurSubTool == kSubPaint) return;
  if (CurSubTool == kSubTexture) return;
  ShowBracket b;
  if (BeginShow(&b, "ShowCurConstructors")) {
    if (shown) {
      DrawCurConstructors();
      DrawAlwaysVisibleConstructors();
    }
    if (CurMainTool == kMainScene) DrawCameraOrLights();
    FlushRequest |= OverlayShowRequests();
  }
  EndShow(&b);
}

void ClearCurConstructors() {
  ShowBracket b;
  if (BeginShow(&b, "ClearCurConstructors")) {
    EraseConstrColor(ConstrIndex);
    if (Constr1Index != ConstrIndex) EraseConstrColor(Constr1Index);
  }
  EndShow(&b);
}

void ShowCurGrid() {
  if (!GridShown()) return;
  ShowBracket b;
  if (BeginShow(&b, "ShowCurGrid")) {
    DrawCurGrid();
    FlushRequest = DispCfg.useSpecBuffer  ? OUT_RU
                   : DispCfg.useAuxBuffer ? OUT_CO | DRW_RU
                   : DispCfg.useBuffer    ? DRW_RU
                                          : 0u;
  }
  EndShow(&b);
}

void ClearCurGrid() {
  ShowBracket b;
  if (BeginShow(&b, "ClearCurGrid")) {
    EraseConstrColor(GridIndex);
    EraseConstrColor(XGridIndex);
    EraseConstrColor(DarkNetIndex);
  }
  EndShow(&b);
}

void ShowAccessories() {
  ShowBracket b;
  if (BeginShow(&b, "ShowAccessories")) {
    FlushRequest = DispCfg.useSpecBuffer  ? RESTORE | OUT_RU | DRW_RU | DRW_CO | DRW_HI
                   : DispCfg.useAuxBuffer ? RESTORE | OUT_CO | DRW_RU | DRW_CO | DRW_HI
                   : DispCfg.useBuffer    ? OUT_MOD | DRW_RU | DRW_CO | DRW_HI
                                          : DRW_RU | DRW_CO | DRW_HI;
    Disp.mod = Disp.view;
  }
  EndShow(&b, false);
}

void ShowCurPlane() {
  const bool originOnPlane = GetPanelItemState(kItemOriginOnPlane) && OriginShown();
  if (!originOnPlane && !ConstructorsShown()) return;
  if (DispCfg.useAuxBuffer) ShowAccessories();
  else if (DispCfg.useBuffer && !(originOnPlane || !ConstructorsShown())) ShowCurConstructors();
  else DrawFullPicture();
}

// the model store's hooks into the display are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetDisplayModelHooks(), true);

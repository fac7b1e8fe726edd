// Curves and the wireframe of free-form surfaces on the screen: curves walked in flat screen
// pieces (a piece's projected middle within two pixels of its chord) and drawn with the line of
// the current draw mode, whole, by a range of segments or as a polygon's smooth outline; the
// point marks of grid nodes; the wire of the surface being edited (its iso-curves broken at the
// trim lines, its trim loops, its marked nodes) and the control nets. Owns the surface line
// colours.
#include "display/disp_device.h"

#include <math.h>

#include "colour/colour.h"
#include "display/redraw_service.h"
#include "surfaces/surfaces.h"

int32_t SurfLineColor1 = Constr1Index;
int32_t SurfLineColor2 = ConstrIndex;
int32_t MarkedNodeColor = MarkerIndex;
int32_t MarkerEraseColor = BgIndex;
SurfaceWireHookTable SurfaceWireHooks = {};

namespace {

const double kParallelTangents = 1e-5;
const int kPointMarkHalf = 3;  // a point mark is a 7 x 7 pixel square
const double kTrimEndGap = 1e-5;

// Drawing straight onto the view: its DC taken (none without a view window, the drawing then
// stays in the buffer) and the drawn rectangle emptied; at the end what was drawn is flushed
// and the DC given back.
class DirectDrawing {
 public:
  DirectDrawing() : dc(ViewWindow ? GetDispDC(ViewWindow) : nullptr) { EmptyRect(&DrawnRect); }
  ~DirectDrawing() {
    FlushDrawnRect();
    if (dc) ReleaseDispDC(ViewWindow, dc);
  }
  DirectDrawing(const DirectDrawing&) = delete;
  DirectDrawing& operator=(const DirectDrawing&) = delete;

 private:
  HDC dc;
};

int DrawPiece(const Vec3* a, const Vec3* b) {
  DrawLine(a, b);
  return 0;
}

Vec3 Screen(const Vec3& p) {
  Vec3 s;
  ProjectPoint(&s, &p);
  return s;
}

// A polyline through points of the net, every step points apart, in the colour.
void NetLine(const Vec3* first, int32_t count, int32_t step, int colour) {
  SetDrawColor(colour);
  Vec3 a = Screen(first[0]);
  for (int32_t k = 1; k < count; ++k) {
    Vec3 b = Screen(first[(size_t)k * (size_t)step]);
    DrawLine(&a, &b);
    a = b;
  }
}

// An iso-curve broken at the nodes of its grid line's chain: the pieces alternate between the
// two surface line colours, starting with colour 2.
void DrawTrimmedIso(const CurveRecord* curve, TrimNode* chain, bool alongU, int32_t end) {
  int colour = SurfLineColor2;
  double from = 0;
  double last = 0;
  for (TrimNode* n = chain; n; n = alongU ? n->nextOnVLine : n->nextOnULine) {
    double to = alongU ? n->u : n->v;
    SetDrawColor(colour);
    CurveToScreenSegments(curve, from, to, DrawPiece);
    colour = colour == SurfLineColor2 ? SurfLineColor1 : SurfLineColor2;
    from = last = to;
  }
  if (end - last > kTrimEndGap) {
    SetDrawColor(colour);
    CurveToScreenSegments(curve, from, end, DrawPiece);
  }
}

// The unlinked loops of the patch: consecutive nodes on one patch joined on the screen.
void DrawTrimLoops(const SurfacePatch* patch) {
  SetDrawColor(SurfLineColor1);
  for (const TrimLoop* loop = patch->loops; loop; loop = loop->next) {
    if ((loop->flags & kLoopLinked) || !loop->ring) continue;
    const TrimNode* n = loop->ring;
    const TrimNode* prev = nullptr;
    Vec3 prevScreen = {};
    do {
      Vec3 s = {};
      if (n->patch) {
        Vec3 at;
        InquireSurface(n->patch, n->u, n->v, 0, &at, 0);
        s = Screen(at);
        if (prev && prev->patch == n->patch) DrawLine(&prevScreen, &s);
      }
      prev = n;
      prevScreen = s;
      n = n->next;
    } while (n && n != loop->ring);
    const TrimNode* first = loop->ring;
    if (prev && prev != first && prev->patch && prev->patch == first->patch) {
      Vec3 at;
      InquireSurface(first->patch, first->u, first->v, 0, &at, 0);
      Vec3 s = Screen(at);
      DrawLine(&prevScreen, &s);
    }
  }
}

}  // namespace

void DrawCurve(const CurveRecord* curve, int colour) {
  if (!curve) return;
  SetDrawColor(colour);
  CurveToScreenSegments(curve, 0, curve->n, DrawPiece);
}

void DrawCurveRange(const CurveRecord* curve, int32_t i0, int32_t i1) {
  if (!curve) return;
  if (i0 < 0) i0 = 0;
  if (i1 > curve->n) i1 = curve->n;
  if (i0 >= i1) return;
  CurveToScreenSegments(curve, i0, i1, DrawPiece);
}

void DrawPolyCurve(const CurveRecord* curve, int colour) {
  if (!curve || !curve->nodes || curve->n < 1) return;
  SetDrawColor(colour);
  Vec3 a = Screen(curve->nodes[0].position);
  for (int32_t k = 0; k < curve->n; ++k) {
    const CurveNode& n0 = curve->nodes[k];
    const CurveNode& n1 = curve->nodes[k + 1];
    Vec3 b = Screen(n1.position);
    Vec3 cross;
    VecCross(&cross, &n0.outgoing, &n1.incoming);
    if (VecLength(&cross) < kParallelTangents)
      DrawLine(&a, &b);
    else
      CurveToScreenSegments(curve, k, k + 1, DrawPiece);
    a = b;
  }
}

void DrawPointMark(const Vec3* point) {
  Vec3 s = Screen(*point);
  int x = (int)floor(s.x + 0.5), y = (int)floor(s.y + 0.5);
  int h = kPointMarkHalf;
  DrawLine2D(x - h, y - h, x + h, y - h);
  DrawLine2D(x + h, y - h, x + h, y + h);
  DrawLine2D(x + h, y + h, x - h, y + h);
  DrawLine2D(x - h, y + h, x - h, y - h);
}

void DrawMarkedCtrlPoint(const MarkedCtrlPoint* mark, int colour) {
  Vec3* node = mark ? GridNodePoint(mark->patch, mark->i, mark->j) : nullptr;
  if (!node) return;
  DirectDrawing view;
  SetDrawColor(colour ? colour : MarkerEraseColor);
  DrawPointMark(node);
}

namespace {
void DrawEditWire();
}  // namespace

void DrawEditSurface() {
  if (!EditPatches) return;
  // a tool working over the edit (the Grid tool dragging nodes) draws the wire it changes
  if (SurfEditMode && SurfaceWireHooks.toolOverEdit && SurfaceWireHooks.toolOverEdit()) return;
  if (SurfaceWireHooks.eraseCursorMarks) SurfaceWireHooks.eraseCursorMarks();
  DrawEditWire();
  if (SurfaceWireHooks.showCursorMarks) SurfaceWireHooks.showCursorMarks();
}

namespace {

void DrawEditWire() {
  DirectDrawing view;
  SurfacePatch* first = EditPatches;
  for (SurfacePatch* p = first; p; p = p->next) {
    if (first->loops) {
      for (int32_t j = 0; j <= p->nv; ++j)
        DrawTrimmedIso(&p->uIsoCurves[j], p->vLineNodes[j], true, p->nu);
      for (int32_t i = 0; i <= p->nu; ++i)
        DrawTrimmedIso(&p->vIsoCurves[i], p->uLineNodes[i], false, p->nv);
    } else {
      SetDrawColor(SurfLineColor2);
      for (int32_t j = 0; j <= p->nv; ++j) CurveToScreenSegments(&p->uIsoCurves[j], 0, p->nu, DrawPiece);
      for (int32_t i = 0; i <= p->nu; ++i) CurveToScreenSegments(&p->vIsoCurves[i], 0, p->nv, DrawPiece);
    }
    SetDrawColor(MarkedNodeColor);
    for (MarkedCtrlPoint* m = MarkedCtrlPoints; m; m = m->next)
      if (m->patch == p) {
        Vec3* node = GridNodePoint(m->patch, m->i, m->j);
        if (node) DrawPointMark(node);
      }
  }
  DrawTrimLoops(first);
}

}  // namespace

void DrawSurfaceNets(SurfacePatch* first) {
  DirectDrawing view;
  for (SurfacePatch* p = first; p; p = p->next) {
    if (!p->net) continue;
    int32_t columns = 3 * p->nu + 1, rows = 3 * p->nv + 1;
    for (int32_t r = 0; r < rows; ++r)
      NetLine(p->net + (size_t)r * (size_t)columns, columns, 1,
              r % 3 == 0 ? SurfLineColor1 : SurfLineColor2);
    for (int32_t c = 0; c < columns; ++c)
      NetLine(p->net + c, rows, columns, c % 3 == 0 ? SurfLineColor1 : SurfLineColor2);
  }
}

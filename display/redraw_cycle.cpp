// The redraw cycle: code that changes the picture grows the clr and mod rectangles and sets
// flush request bits; Flush then restores the stored model image, clears and redraws the model
// through the depth list, stores the new image and draws the overlays in their fixed order,
// copying the buffer to the window where the buffer configuration needs it. DrawModel, the
// repaint from the buffers, the depth-list drawing and the display switches. Owns the redraw
// hooks (the steps other parts fill in) and the record of the last flush.
#include "display/disp_device.h"
#include "display/projection_service.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "colour/colour.h"
#include "core/core.h"
#include "core/sys_check.h"
#include "render/ogl.h"

int32_t KeepMarks = 0;
FlushRecord LastFlush = {};

// ---- the steps that other parts draw -------------------------------------------------------

// Least seams: each says in the trace that the step it stands for is not there yet.
static void RedrawRubbersSeam() { TraceMasked(1, "RedrawRubbers seam: no rubbers yet\n"); }
static int EyeAtOrAboveGround() { return ViewTransform.ViewInUse.eye.z >= 0; }
static int DepthRangeKept() {
  TraceMasked(1, "DepthRangeKept seam: no kept depth range yet\n");
  return 0;
}
static void UpdateDepthRangeSeam() { TraceMasked(1, "UpdateDepthRange seam: no view yet\n"); }
static void ReorderWholeDepthList() { ReorderDepthList(); }

RedrawHooks Redraw = {DisplayPolygon,     DrawBasePlane,     DrawTerrain,
                      oglDrawDepthList,   DrawHilights,      DrawConstrLayer,
                      RedrawRubbersSeam,  EyeAtOrAboveGround, DepthRangeKept,
                      UpdateDepthRangeSeam, ReorderWholeDepthList};

// ---- display switches ------------------------------------------------------------------------

void SetDisplayMode(int shaded, int hidden, int depthBuffer, int contours) {
  Disp.shaded = shaded ? 1 : 0;
  Disp.hidden = hidden ? 1 : 0;
  Disp.depthBuffer = depthBuffer && (DispCfg.useExtraZBuffer || DispCfg.useAuxForZBuffer) ? 1 : 0;
  Disp.contours = contours ? 1 : 0;
}

static bool DrawingHiddenLines() { return Disp.depthBuffer && !Disp.shaded && Disp.hidden; }

static void EndDepthLines() {
  if (DrawingHiddenLines()) EndHiddenLines();
  else EndShadedLines();
}

// ---- the trace -------------------------------------------------------------------------------

// The names of the set bits in the order of the trace: " DRW_MOD OUT RESTORE ...".
static void RequestNames(uint32_t request, char* out, size_t size) {
  static const struct {
    uint32_t bit;
    const char* name;
  } kNames[] = {{DRW_MOD, " DRW_MOD"}, {OUT_MOD, " OUT"},     {RESTORE, " RESTORE"},
                {DRW_HI, " DRW_HI"},   {OUT_HI, " OUT_HI"},   {DRW_CO, " DRW_CO"},
                {OUT_CO, " OUT_CO"},   {DRW_RU, " DRW_RU"},   {OUT_RU, " OUT_RU"}};
  out[0] = 0;
  for (const auto& n : kNames)
    if (request & n.bit) strncat(out, n.name, size - strlen(out) - 1);
}

static void TraceRects(const char* lead) {
  const ScreenRect &c = Disp.clr, &m = Disp.mod, &p = Disp.clp;
  const char* format = "%sclr(%3d,%3d,%3d,%3d) mod(%3d,%3d,%3d,%3d) clp(%3d,%3d,%3d,%3d)\n";
  TraceToWindowMasked(8, format, lead, c.left, c.top, c.right, c.bottom, m.left, m.top, m.right,
                      m.bottom, p.left, p.top, p.right, p.bottom);
  TraceMasked(1, format, lead, c.left, c.top, c.right, c.bottom, m.left, m.top, m.right,
              m.bottom, p.left, p.top, p.right, p.bottom);
}

void DrawFlushFrames(uint32_t request, const ScreenRect* clr, const ScreenRect* mod) {
  char names[96];
  RequestNames(request, names, sizeof names);
  TraceToFile("Flush(%s)\n", names);
  if (!ViewWindow) return;
  HDC dc = KX_CHECK(GetDC(ViewWindow));
  if (!dc) return;
  HPALETTE oldPalette = DispPalette ? KX_CHECK(SelectPalette(dc, DispPalette, FALSE)) : nullptr;
  HGDIOBJ oldBrush = KX_CHECK(SelectObject(dc, GetStockObject(NULL_BRUSH)));
  const struct {
    const ScreenRect* rect;
    COLORREF colour;
  } frames[] = {{clr, RGB(0, 128, 0)}, {mod, RGB(128, 0, 0)}};
  for (const auto& f : frames) {
    if (IsEmptyRect(f.rect)) continue;
    HPEN pen = KX_CHECK(CreatePen(PS_SOLID, 1, f.colour));
    if (!pen) continue;
    HGDIOBJ oldPen = KX_CHECK(SelectObject(dc, pen));
    KX_CHECK(Rectangle(dc, f.rect->left, f.rect->top, f.rect->right, f.rect->bottom));
    KX_CHECK(SelectObject(dc, oldPen));
    KX_CHECK(DeleteObject(pen));
  }
  KX_CHECK(SelectObject(dc, oldBrush));
  if (oldPalette) KX_CHECK(SelectPalette(dc, oldPalette, FALSE));
  KX_CHECK(ReleaseDC(ViewWindow, dc));
}

// ---- the flush -------------------------------------------------------------------------------

static uint8_t BackgroundIndex() {
  return PaletteToSystem ? PaletteToSystem[BgIndex] : (uint8_t)BgIndex;
}

static void CopyToWindow() {
  ++LastFlush.copies;
  FlushBuffer();
}

void Flush() {
  char names[96];
  RequestNames(FlushRequest, names, sizeof names);
  TraceToWindowMasked(8, "-> Flush(%s)\n", names);
  TraceMasked(1, "> Flush(%s)\n", names);
  TraceRects("   ");
  if (FlushRunning) return;  // the running flush carries out what was asked

  // the model store's rectangles join the flush's
  UnionRect16(&Disp.clr, &ClearRect);
  UnionRect16(&Disp.mod, &RedrawRect);
  EmptyRect(&ClearRect);
  EmptyRect(&RedrawRect);

  const uint32_t request = FlushRequest;
  const ScreenRect mod = Disp.mod, clr = Disp.clr;
  LastFlush = FlushRecord{request, 0, 0, 0, 0, {0, 0, 0, 0}};
  if (!DispDC.dc) {
    TraceToWindowMasked(8, "Flush: no DispDC\n");
    TraceMasked(1, "Flush: no DispDC\n");
  } else {
    DispCfg.depthStale = 0;
    FlushRunning = 1;
    if (DrawingHiddenLines()) BeginHiddenLines();
    else BeginShadedLines();
    bool eyeBelow = !Redraw.eyeAtOrAboveGround();
    if (request & DRW_MOD) {
      if (RectNotInside(&mod, &clr)) {
        Disp.clp = mod;
        ++LastFlush.restores;
        RestoreBuffer();
      }
      if (!IsEmptyRect(&clr)) {
        Disp.clp = clr;
        ++LastFlush.clears;
        ClearBuffer(BackgroundIndex());
        if (!eyeBelow) Redraw.drawBasePlane();
        UnionRect16(&Disp.clp, &mod);
      } else {
        Disp.clp = mod;
      }
    } else {
      Disp.clp = mod;
    }
    LastFlush.clp = Disp.clp;
    if (!IsEmptyRect(&Disp.clp)) {
      if (request & DRW_MOD) {
        Redraw.drawTerrain();
        if (!Redraw.oglDrawDepthList()) DrawDepthList();
        if (eyeBelow) Redraw.drawBasePlane();
        ++LastFlush.stores;
        StoreBuffer();
      }
      EndDepthLines();
      if (!DispCfg.useExtraZBuffer) DispCfg.depthStale = 1;
      if (request & OUT_MOD) CopyToWindow();
      if (request & RESTORE) RestoreBuffer();
      if (request & DRW_HI) Redraw.drawHilights();
      if (request & OUT_HI) CopyToWindow();
      if (request & DRW_CO) Redraw.drawConstrLayer();
      if (request & OUT_CO) CopyToWindow();
      if (request & DRW_RU) Redraw.redrawRubbers();
      if (request & OUT_RU) CopyToWindow();
    }
    if (!DispCfg.useExtraZBuffer) DispCfg.depthStale = 1;
    EndDepthLines();
    FlushRunning = 0;
  }
  if (FlushTrace.Get()) DrawFlushFrames(request, &clr, &mod);
  FlushRequest = 0;
  EmptyRect(&Disp.clr);
  Disp.mod = Disp.clr;
  Disp.clp = Disp.view;
  TraceMasked(1, "< Flush\n");
  TraceToWindowMasked(8, "<- Flush ----\n\n");
}

// The copy request of a full redraw in the buffer configuration.
static uint32_t FullCopyRequest() {
  if (DispCfg.useSpecBuffer) return OUT_RU;
  if (DispCfg.useAuxBuffer) return OUT_CO;
  if (DispCfg.useBuffer) return OUT_MOD;
  return 0;
}

void DrawModel() {
  TraceMasked(1, "> DrawModel\n");
  if (Redraw.depthRangeStale()) {
    Redraw.updateDepthRange();
    GetDispRect16(&Disp.clr);
  }
  HDC dc = ViewWindow ? GetDispDC(ViewWindow) : nullptr;
  FlushRequest = DRW_MOD | DRW_HI | DRW_CO | DRW_RU | FullCopyRequest();
  int orderWatch = NewStopwatch(), flushWatch = NewStopwatch();
  if (!DepthListOrdered && !Disp.depthBuffer) {
    StartStopwatch(orderWatch);
    Redraw.reorderDepthList();
    StopStopwatch(orderWatch);
  }
  StartStopwatch(flushWatch);
  Flush();
  StopStopwatch(flushWatch);
  if (!DepthListOrdered && Disp.depthBuffer) Redraw.reorderDepthList();
  FreeStopwatch(orderWatch);
  FreeStopwatch(flushWatch);
  if (dc) ReleaseDispDC(ViewWindow, dc);
  TraceMasked(1, "< DrawModel\n");
}

void RedrawModel() {
  TraceMasked(1, "> RedrawModel\n");
  if (!DispCfg.useBuffer) {
    DrawModel();
  } else {
    HDC dc = ViewWindow ? GetDispDC(ViewWindow) : nullptr;
    if (DispCfg.useSpecBuffer) FlushRequest = OUT_RU;
    else if (DispCfg.useAuxBuffer) FlushRequest = DRW_RU | OUT_CO;
    else FlushRequest = DRW_HI | DRW_CO | DRW_RU | OUT_MOD;
    Flush();
    if (dc) ReleaseDispDC(ViewWindow, dc);
  }
  TraceMasked(1, "< RedrawModel\n");
}

// ---- the depth list ----------------------------------------------------------------------------

static bool PolyDrawable(POLY* polygon) {
  if (!polygon) return false;
  // written only when set: a redraw of a large model would otherwise write every polygon
  if (!KeepMarks && (polygon->state & kStateNotShown)) polygon->state &= (uint8_t)~kStateNotShown;
  if (polygon->state & (kStateNotShown | kStateHidden)) return false;
  if (polygon->drawFlags & kDrawLayerHidden) return false;
  // read with acquire: a worker projecting ahead of the walk may have stamped it
  if (__atomic_load_n(&polygon->viewStamp, __ATOMIC_ACQUIRE) != ViewGeneration)
    UpdatePolyView(polygon);
  return true;
}

void DrawPolyItem(POLY* polygon) {
  if (PolyDrawable(polygon)) Redraw.displayPolygon(polygon);
}

static void DrawContour(POLY* polygon) {
  DrawPolyEdges(polygon, ShadePaletteIndex(polygon), 1);
  if (polygon->child) ForEachPlacedPoly(polygon, DrawContour);
}

void DrawPolyEdgesItem(POLY* polygon) {
  if (PolyDrawable(polygon)) DrawContour(polygon);
}

static void ForEachDepthListPoly(void (*item)(POLY*)) { ForEachDepthPoly(item); }

// ---- drawing a little behind the walk ---------------------------------------------------------

// The depth-buffer walk hands its polygons to a short queue and each is drawn some polygons
// later, in the same order. Meanwhile its records are asked for in three steps, each when the
// one before has arrived: the polygon record when it joins; its vertex cells and its plane's
// depth slopes a third of the queue later, where drawing will read its points; in the
// hidden-line pass and the outline walk of the shaded picture, which walk the outline of nearly
// every polygon in the view, and after a change of the view, which projects every vertex drawn
// (or reads the points the workers projected ahead of the walk), the screen points of its
// vertices, which the cells lead to, after two thirds (measured: the shaded frames of an
// unchanged view, which read points only where a fill covers a pixel, run no faster for them).
// Cells and points are asked for only when the screen box reaches the view: in a close view most
// polygons lie outside it, and their cells would crowd out the records of those that follow.
// A large model's records lie far apart; drawing at once would wait on each of them in turn.
const unsigned kDrawBehind = 32;  // the queue's length (a power of two)
const unsigned kCellsAt = 10;    // polygons after joining when its cells are asked for
// Cache lines of vertex cells asked for at once: the cells of a polygon made in one go lie
// side by side.
const unsigned kCellLines = 4;
const unsigned kPointsAt = 20;   // polygons after joining when its points are asked for
const unsigned kPointLines = 4;  // vertices whose screen points are asked for

static POLY* BehindQueue[kDrawBehind];
static unsigned BehindCount = 0;
static void (*BehindItem)(POLY*) = nullptr;

// A request for the cache line of an address. Written as an instruction of its own: the
// compiler takes a request whose address comes from records it reads only for it as work of
// no effect, and drops it with those reads.
static inline void FetchLine(const void* at) {
#if defined(__i386__) || defined(__x86_64__)
  __asm__ volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
#else
  __builtin_prefetch(at);
#endif
}

static inline void FetchLines(const void* at, unsigned lines) {
  const char* c = static_cast<const char*>(at);
  for (unsigned k = 0; k < lines; ++k) FetchLine(c + 64 * k);
}

// Whether drawing the polygon may read its points: not when its screen box, current for the
// view, lies within one pixel (no outline) and around no pixel centre (no fill).
static bool MayReadPoints(const POLY* p) {
  if (!p->edges) return false;
  if (p->viewStamp != ViewGeneration || IsNearPoint(&p->screenMin)) return true;
  const Vec3 &lo = p->screenMin, &hi = p->screenMax;
  if (FloorForTest(lo.x + 0.5) != FloorForTest(hi.x + 0.5) ||
      FloorForTest(lo.y + 0.5) != FloorForTest(hi.y + 0.5))
    return true;
  const double e = 1e-6;
  return !(CeilForTest(lo.x - e) > FloorForTest(hi.x + e) ||
           CeilForTest(lo.y - e) > FloorForTest(hi.y + e));
}

// Whether the polygon's screen box, current for the view, reaches into the view (with the
// margin of the drawing's own test): one wholly outside has neither its fill nor its outline
// drawn, and its points are not read.
static bool ReachesView(const POLY* p) {
  if (p->viewStamp != ViewGeneration || IsNearPoint(&p->screenMin)) return true;
  const double m = 2;
  return !(p->screenMax.x < Disp.view.left - m || p->screenMin.x > Disp.view.right + m ||
           p->screenMax.y < Disp.view.top - m || p->screenMin.y > Disp.view.bottom + m);
}

// The screen points of a polygon's first vertices, its cells arrived.
static inline void FetchPoints(const POLY* p) {
  const unsigned n = p->count < kPointLines ? p->count : kPointLines;
  const EDGE* e = p->edges;
  for (unsigned k = 0; k < n && e; ++k, e = e->next) {
    const VRTX* v = e->point;
    if (!v) continue;
    FetchLine(&v->proj.x);
    FetchLine(&v->proj.z);
  }
}

static void DrawBehind(POLY* p) {
  const unsigned n = BehindCount++;
  if (p) FetchLines(p, (sizeof(POLY) + 63) / 64 + 1);
  if (n >= kCellsAt) {
    const POLY* cells = BehindQueue[(n - kCellsAt) & (kDrawBehind - 1)];
    if (cells && MayReadPoints(cells) && ReachesView(cells)) {
      FetchLines(cells->edges, cells->count > 2 ? kCellLines : 1);
      // the depth slopes of its plane, which its fill and outline step by, and after a
      // change of the view the plane's equation, which they are projected from
      if (cells->plane) {
        FetchLine(cells->plane->viewSlope);
        if (cells->viewStamp != ViewGeneration) FetchLine(&cells->plane->eq);
      }
    }
  }
  if (n >= kPointsAt) {
    // after a change of the view every polygon drawn projects its vertices first, or reads
    // the points the workers projected ahead of the walk
    const POLY* points = BehindQueue[(n - kPointsAt) & (kDrawBehind - 1)];
    if (points &&
        (Disp.hiddenPass == 1 || WalkProjectedAhead || WalkingOutlines ||
         points->viewStamp != ViewGeneration) &&
        MayReadPoints(points) && ReachesView(points))
      FetchPoints(points);
  }
  POLY*& slot = BehindQueue[n & (kDrawBehind - 1)];
  if (n >= kDrawBehind) BehindItem(slot);
  slot = p;
}

// Whether DrawPolyItem, drawing through DisplayPolygon, does nothing at all for the polygon:
// shown (no mark to clear), without objects placed on it, its screen box current for the view
// and wholly outside it. Reads the polygon only.
static bool DrawsNoPart(const POLY* p) {
  return !(p->state & (kStateNotShown | kStateHidden)) && !(p->drawFlags & kDrawLayerHidden) &&
         !p->child && p->viewStamp == ViewGeneration && !ReachesView(p);
}

// The depth-buffer walk with the item drawn behind it; the queue is drawn out at its end. A
// walk started inside a drawing walk draws at once.
static void WalkDrawingBehind(void (*item)(POLY*)) {
  if (BehindItem) {
    ForEachDepthPolyByPlane(item);
    return;
  }
  BehindItem = item;
  BehindCount = 0;
  const bool passing = item == DrawPolyItem && Redraw.displayPolygon == DisplayPolygon;
  ForEachDepthPolyByPlane(DrawBehind, passing ? DrawsNoPart : nullptr);
  const unsigned n = BehindCount, first = n > kDrawBehind ? n - kDrawBehind : 0;
  for (unsigned k = first; k < n; ++k) item(BehindQueue[k & (kDrawBehind - 1)]);
  BehindItem = nullptr;
}

void DrawDepthList() {
  if (Disp.depthBuffer) {
    // the depth buffer hides; the polygons of one plane, equally deep where they overlap, are
    // drawn in the plane's order, and spans behind what is drawn already are passed over
    const bool bounded = BeginDepthBounds();
    // the faces of the shaded picture: their flat fills are queued and filled in bands
    const bool queued = Disp.shaded && Disp.hiddenPass != 1 && Redraw.displayPolygon == DisplayPolygon;
    if (Disp.hiddenPass == 1 || !Disp.shaded || !Disp.contours) {
      if (queued) BeginQueuedFills();
      WalkDrawingBehind(DrawPolyItem);
      if (queued) EndQueuedFills();
    } else {
      // all faces first, then every outline
      Disp.contours = 0;
      if (queued) BeginQueuedFills();
      WalkDrawingBehind(DrawPolyItem);
      if (queued) EndQueuedFills();
      Disp.contours = 1;
      WalkingOutlines = true;
      WalkListAsChecked = Redraw.displayPolygon == DisplayPolygon;
      WalkDrawingBehind(DrawPolyEdgesItem);
      WalkListAsChecked = false;
      WalkingOutlines = false;
    }
    if (bounded) EndDepthBounds();
    return;
  }
  const ScreenRect& c = Disp.clp;
  TraceToWindowMasked(8, "DrwDepthLst (%3d,%3d,%3d,%3d)\n", c.left, c.top, c.right, c.bottom);
  TraceMasked(1, "> DrawDepthList\n");
  ForEachDepthListPoly(DrawPolyItem);
  TraceMasked(1, "< DrawDepthList\n");
}

void ShowDepthList(int slow) {
  (void)slow;
  HDC dc = ViewWindow ? GetDispDC(ViewWindow) : nullptr;
  ScreenRect kept = Disp.clp;
  Disp.clp = Disp.view;
  ClearBuffer(BackgroundIndex());
  bool eyeBelow = !Redraw.eyeAtOrAboveGround();
  if (!eyeBelow) Redraw.drawBasePlane();
  DrawDepthList();
  for (LINK* c = DepthListHead; c; c = c->next)
    if (c->item) Redraw.displayPolygon(static_cast<POLY*>(c->item));
  if (eyeBelow) Redraw.drawBasePlane();
  FlushBuffer();
  Disp.clp = kept;
  FlushRequest = 0;
  if (dc) ReleaseDispDC(ViewWindow, dc);
}

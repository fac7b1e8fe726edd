// The terrain in the view: the current terrain's grid of points drawn by the display switches,
// from the projections, normals, diagonals, planes and visibility bits that the terrain keeps
// up to date. The grid net (and the wire frame) draws every visible u- and v-edge; shading
// fills the two triangles of every cell in their own surfaces, flat or per vertex; hidden lines
// fill the triangles with the background and draw the edges depth-tested over them, each on
// its triangle's screen plane. The wall
// polygons of the terrain are drawn with the depth list.
#include "display/disp_device.h"

#include <math.h>

#include "colour/colour.h"
#include "interaction/tool_state_service.h"
#include "shell/layer_service.h"
#include "terrain/terrain.h"

static bool HasGrid(const TRRN* t) { return t && t->points && t->Nu > 1 && t->Nv > 1; }

static bool InFront(const TerrainPoint* p) { return !IsNearPoint(&p->scr); }

// The corners of the two triangles of the cell whose first corner is at, in the order the
// terrain takes its planes: the first triangle, then the second.
static void CellTriangles(TerrainPoint* pts, int nu, int at, TerrainPoint* tri[2][3]) {
  TerrainPoint *P = &pts[at], *P1 = &pts[at + 1], *PN = &pts[at + nu], *PN1 = &pts[at + nu + 1];
  if (P->vattr & kGridDiagonalMain) {
    tri[0][0] = P1, tri[0][1] = PN1, tri[0][2] = P;
    tri[1][0] = PN, tri[1][1] = P, tri[1][2] = PN1;
  } else {
    tri[0][0] = P, tri[0][1] = P1, tri[0][2] = PN;
    tri[1][0] = PN1, tri[1][1] = PN, tri[1][2] = P1;
  }
}

// The part of a triangle in front of the eye: its corners there and, in place of the corners
// behind, the cuts of its edges at the near plane, each with its colour. Answers the corner
// count: 0, 3 or 4.
static int CutAtNearPlane(TerrainPoint* const c[3], const double colours[3][3], Vec3 out[4],
                          double outColours[4][3]) {
  int n = 0;
  for (int i = 0; i < 3; ++i) {
    const TerrainPoint* a = c[i];
    const TerrainPoint* b = c[(i + 1) % 3];
    bool aFront = InFront(a), bFront = InFront(b);
    if (aFront) {
      out[n] = a->scr;
      for (int k = 0; k < 3; ++k) outColours[n][k] = colours[i][k];
      ++n;
    }
    if (aFront != bFront) {
      VRTX va = {}, vb = {};
      va.pos = a->pos;
      vb.pos = b->pos;
      ClipEdgeAtEyeAttr(&va, &vb, colours[i], colours[(i + 1) % 3], outColours[n], &out[n]);
      ++n;
    }
  }
  return n < 3 ? 0 : n;
}

// One triangle of the terrain lit flat by the sun on its world plane, or per vertex from the
// vertex normals; a triangle reaching behind the eye is cut at the near plane and its part in
// front filled (a quadrilateral as two triangles).
static void FillTerrainTriangle(TerrainPoint* const c[3], int shade, const double plane[4],
                                bool smooth) {
  double colours[3][3] = {};
  uint32_t rgb = 0;
  if (smooth) {
    double t[3];
    VertexLightIntensities(&c[0]->pos, &c[1]->pos, &c[2]->pos, &c[0]->normal, &c[1]->normal,
                           &c[2]->normal, t);
    for (int i = 0; i < 3; ++i) ShadeVertexColor(colours[i], shade, t[i]);
  } else {
    Vec3 n = {plane[0], plane[1], plane[2]};
    Vec3 centre = {(c[0]->pos.x + c[1]->pos.x + c[2]->pos.x) / 3,
                   (c[0]->pos.y + c[1]->pos.y + c[2]->pos.y) / 3,
                   (c[0]->pos.z + c[1]->pos.z + c[2]->pos.z) / 3};
    rgb = ShadeRGB(shade, PointLightIntensity(&centre, &n));
  }
  int mode = smooth ? kFillSmooth : kFillFlat;
  if (InFront(c[0]) && InFront(c[1]) && InFront(c[2])) {
    FillTriangle(&c[0]->scr, &c[1]->scr, &c[2]->scr, mode, rgb, smooth ? colours[0] : nullptr,
                 smooth ? colours[1] : nullptr, smooth ? colours[2] : nullptr);
    return;
  }
  Vec3 corners[4];
  double cornerColours[4][3];
  int n = CutAtNearPlane(c, colours, corners, cornerColours);
  for (int k = 1; k + 1 < n; ++k)
    FillTriangle(&corners[0], &corners[k], &corners[k + 1], mode, rgb,
                 smooth ? cornerColours[0] : nullptr, smooth ? cornerColours[k] : nullptr,
                 smooth ? cornerColours[k + 1] : nullptr);
}

// The visible triangles of every cell (the hidden-line pass fills them with the background).
static void FillTerrain(TRRN* t, bool smooth) {
  TerrainPoint* pts = t->points;
  const int nu = t->Nu, nv = t->Nv;
  for (int r = 0; r + 1 < nv; ++r)
    for (int col = 0; col + 1 < nu; ++col) {
      int at = r * nu + col;
      const TerrainPoint& P = pts[at];
      TerrainPoint* tri[2][3];
      CellTriangles(pts, nu, at, tri);
      if (!(P.vattr & kGridHiddenFirst)) FillTerrainTriangle(tri[0], P.cols[0], P.plane1, smooth);
      if (!(P.vattr & kGridHiddenSecond)) FillTerrainTriangle(tri[1], P.cols[1], P.plane2, smooth);
    }
}

// A grid edge; one end behind the eye is replaced by the cut at the near plane.
static void GridEdge(const TerrainPoint& a, const TerrainPoint& b) {
  bool aNear = !InFront(&a), bNear = !InFront(&b);
  if (aNear && bNear) return;
  if (aNear != bNear) {
    VRTX va = {}, vb = {};
    va.pos = a.pos;
    vb.pos = b.pos;
    Vec3 cut;
    ClipEdgeAtEye(&va, &vb, &cut);
    DrawLine(&cut, aNear ? &b.scr : &a.scr);
    return;
  }
  DrawLine(&a.scr, &b.scr);
}

// Every visible u-edge and v-edge of the grid in the terrain's contour colour; nothing while a
// terrain tool has drawn the grid as its rubber.
static const int kTerrainToolGroup = 4388;
static const int kRubberEndColour = 10;

static void DrawTerrainGrid(TRRN* t) {
  if (CurMainTool == kTerrainToolGroup && ConstrActive && GridRubberShown) return;
  TerrainPoint* pts = t->points;
  const int nu = t->Nu, nv = t->Nv;
  SetDrawColor(TerrainContourIndex);
  for (int r = 0; r < nv; ++r)
    for (int col = 0; col < nu; ++col) {
      const TerrainPoint& P = pts[r * nu + col];
      if (col + 1 < nu && !(P.vattr & kGridHiddenU)) GridEdge(P, pts[r * nu + col + 1]);
      if (r + 1 < nv && !(P.vattr & kGridHiddenV)) GridEdge(P, pts[(r + 1) * nu + col]);
    }
}

// A plane standing for a triangle of the grid while the hidden-line pass draws its edges: the
// depth slopes of its screen plane, so that an edge takes the depths its triangle was filled
// with.
static PLANE EdgePlane;

static bool UseScreenPlane(const double splane[4]) {
  if (fabs(splane[2]) < 1e-8) return false;
  EdgePlane.viewSlope[0] = -splane[0] / splane[2];
  EdgePlane.viewSlope[1] = -splane[1] / splane[2];
  SetDrawPattern(&EdgePlane);
  return true;
}

// Hidden lines: each visible grid edge drawn on the plane of a visible triangle of the cell it
// bounds (an inner edge once for each of its two cells), over the filled background.
static void DrawTerrainEdgesOnPlanes(TRRN* t) {
  TerrainPoint* pts = t->points;
  const int nu = t->Nu, nv = t->Nv;
  SetDrawColor(TerrainContourIndex);
  for (int r = 0; r + 1 < nv; ++r)
    for (int col = 0; col + 1 < nu; ++col) {
      int at = r * nu + col;
      TerrainPoint &P = pts[at], &P1 = pts[at + 1], &PN = pts[at + nu], &PN1 = pts[at + nu + 1];
      bool main = (P.vattr & kGridDiagonalMain) != 0;
      // the first triangle bounds P's u-edge and, by the diagonal, P's or P1's v-edge
      if (!(P.vattr & kGridHiddenFirst) && UseScreenPlane(P.splane1)) {
        if (!(P.vattr & kGridHiddenU)) GridEdge(P, P1);
        if (main ? !(P1.vattr & kGridHiddenV) : !(P.vattr & kGridHiddenV))
          main ? GridEdge(P1, PN1) : GridEdge(P, PN);
      }
      // the second triangle bounds PN's u-edge and the other v-edge
      if (!(P.vattr & kGridHiddenSecond) && UseScreenPlane(P.splane2)) {
        if (!(PN.vattr & kGridHiddenU)) GridEdge(PN, PN1);
        if (main ? !(P.vattr & kGridHiddenV) : !(P1.vattr & kGridHiddenV))
          main ? GridEdge(P, PN) : GridEdge(P1, PN1);
      }
    }
}

void DrawTerrain() {
  TRRN* t = CurrentTerrain;
  if (!HasGrid(t) || (TerrainDisplay & kTerrainHidden) || !IsKindOnLayer(t)) return;
  TraceMasked(1, "> DrawTerrain\n");
  UpdateTerrainNormals();
  // the triangles and edges carry their own depths: no polygon's plane stands for them
  PLANE* kept = SetDrawPattern(nullptr);
  if (TerrainDisplay & kTerrainGridNet) {
    DrawTerrainGrid(t);
  } else if (Disp.hiddenPass == 1) {
    FillTerrain(t, false);
    DrawTerrainEdgesOnPlanes(t);
  } else if (Disp.shaded) {
    FillTerrain(t, SetSmoothShading(-1) != 0);
  } else {
    DrawTerrainGrid(t);
  }
  SetDrawPattern(kept);
  TraceMasked(1, "< DrawTerrain\n");
}

// ---- the grid as rubber of the terrain tools -----------------------------------------------------

// The grid lines of the current terrain in one colour: all of them, or only those leaving a
// marked point.
static void DrawGridLinesInColour(int colour, bool markedOnly) {
  GridRubberShown = 1;
  TRRN* t = CurrentTerrain;
  if (t && t->points && t->Nu > 0 && t->Nv > 0) {
    TerrainPoint* pts = t->points;
    const int nu = t->Nu, nv = t->Nv;
    SetDrawColor(colour);
    for (int r = 0; r < nv; ++r)
      for (int c = 0; c < nu; ++c) {
        const TerrainPoint& P = pts[r * nu + c];
        if (markedOnly && !(P.flag & 0x18)) continue;
        if (c + 1 < nu && !(P.vattr & kGridHiddenU)) GridEdge(P, pts[r * nu + c + 1]);
        if (r + 1 < nv && !(P.vattr & kGridHiddenV)) GridEdge(P, pts[(r + 1) * nu + c]);
      }
  }
  SetDrawColor(kRubberEndColour);
}

void DrawTerrainGridRubber(int colour) { DrawGridLinesInColour(colour, false); }

void DrawMarkedGridLines(int colour) { DrawGridLinesInColour(colour, true); }

void DrawPointGrid(const TerrainPoint* points, int perRow, int rows) {
  GridRubberShown = 1;
  if (!points || perRow < 2 || rows < 2) return;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < perRow; ++c) {
      const TerrainPoint& P = points[r * perRow + c];
      if (c + 1 < perRow) DrawLine(&P.scr, &points[r * perRow + c + 1].scr);
      if (r + 1 < rows) DrawLine(&P.scr, &points[(r + 1) * perRow + c].scr);
    }
}

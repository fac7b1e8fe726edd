// The roof tools: roof fitting over a drawn outline (tool code 23) with one slope for every edge
// or a slope, overhang and face kind per edge; the gable (110) and shed (116) roofs, whose sloped
// edge takes the slope typed or dragged up from it; the roof tool state they share, and the item
// procedures of their panels roof_fit, gable_roof and shed_roof.
#include "tools/tools.h"

#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/item_init_service.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

RoofToolState RoofTool;

namespace {

const double kPi = 3.14159265358979323846;
const double kVertical = 89.99999;
// The outline's highlight colours (the third and the second) and the marker's offset.
const int kOutlineHighlight = 3, kEdgeHighlight = 2;
const double kMarkerPixels = 5;
const int kHighlightShades = 4;

double Radians(double degrees) { return degrees * kPi / 180; }

std::vector<EDGE*> Cells(POLY* p) {
  std::vector<EDGE*> out;
  for (EDGE* e = p ? p->edges : nullptr; e; e = e->next) out.push_back(e);
  return out;
}

std::vector<POLY*> FaceList(POLY* chain) {
  std::vector<POLY*> out;
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) out.push_back(p);
  return out;
}

POLY* ChainOf(const std::vector<POLY*>& polys) {
  for (size_t i = 0; i < polys.size(); ++i)
    polys[i]->link = i + 1 < polys.size() ? polys[i + 1] : nullptr;
  return polys.empty() ? nullptr : polys[0];
}

void DeleteFaces() {
  if (RoofTool.faces) DeletePoly(RoofTool.faces);
  RoofTool.faces = nullptr;
  RoofTool.preview.clear();
}

void DeleteOutlines() {
  if (RoofTool.work && RoofTool.work != RoofTool.base) DeletePolyQuiet(RoofTool.work);
  if (RoofTool.base) DeletePolyQuiet(RoofTool.base);
  RoofTool.work = RoofTool.base = nullptr;
}

// The outline the roof tools work on: a copy of the drawn polygon, closed, wound counter-
// clockwise about its plane; the drawn polygon is deleted unless it was picked from the model.
POLY* TakeDrawnOutline(bool* picked) {
  POLY* drawn = ReturnedPoly;
  ReturnedPoly = nullptr;
  *picked = false;
  if (!drawn) return nullptr;
  *picked = (drawn->state & kStateMark) != 0;
  POLY* source = *picked && RubberPoly ? RubberPoly : drawn;
  POLY* base = CopyPoly(source, kCopyOne | kCopyNewPoints | kCopyNoPlane);
  if (!*picked) DeletePolyQuiet(drawn);
  if (!base) return nullptr;
  base->attr &= (uint8_t) ~(kPolyHole | kPolyCnstr);
  base->state &= (uint8_t) ~(kStateMark | kStateActive);
  base->link = nullptr;
  POLY* closed = CloseDrawnPoly(base, kCloseFitPlane);
  if (!closed) {
    DeletePolyQuiet(base);
    return nullptr;
  }
  UpdatePolyView(closed);  // the snap tests the outline on the screen
  return closed;
}

// The index of the outline edge that holds the point (within the tolerance), or -1.
int EdgeHolding(POLY* polygon, const Vec3& point) {
  std::vector<EDGE*> cells = Cells(polygon);
  EDGE* hit = FindEdgeAtPoint(polygon, point);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (cells[i] != hit) continue;
    // FindEdgeAtPoint answers the first edge when none holds the point: it is checked again
    Vec3 a = cells[i]->point->pos, b = cells[(i + 1) % cells.size()]->point->pos;
    Vec3 d = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {point.x - a.x, point.y - a.y, point.z - a.z};
    double len = sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < 1e-12) return -1;
    Vec3 c = {d.y * v.z - d.z * v.y, d.z * v.x - d.x * v.z, d.x * v.y - d.y * v.x};
    double along = (d.x * v.x + d.y * v.y + d.z * v.z) / len;
    bool on = sqrt(c.x * c.x + c.y * c.y + c.z * c.z) / len <= 1e-5 && along >= -1e-5 &&
              along <= len + 1e-5;
    return on ? (int)i : -1;
  }
  return -1;
}

Vec3 Midpoint(const Vec3& a, const Vec3& b) {
  return Vec3{(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
}

// The working outline: the base, its edges carrying their kinds and overhangs, offset by the
// overhangs when they are in use (else a copy); its edges then carry their slopes.
bool BuildWorkOutline() {
  if (RoofTool.work && RoofTool.work != RoofTool.base) DeletePolyQuiet(RoofTool.work);
  RoofTool.work = nullptr;
  std::vector<EDGE*> cells = Cells(RoofTool.base);
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i]->attr = (int16_t)((cells[i]->attr & ~kEdgeKindMask) | RoofTool.kinds[i]);
    cells[i]->roof = RoofTool.overhangs[i];
  }
  POLY* work = nullptr;
  if (RoofTool.mode & kRoofOverhang) {
    work = OffsetPoly(RoofTool.base, RoofTool.commonOffset);
    if (work && work->edges && work->edges->attr == -1) {  // the offset outline crosses itself
      DeletePolyQuiet(work);
      work = nullptr;
    }
  } else {
    work = CopyPoly(RoofTool.base, kCopyOne | kCopyNewPoints | kCopyNoPlane);
  }
  if (!work) return false;
  work->link = nullptr;
  std::vector<EDGE*> out = Cells(work);
  for (size_t i = 0; i < out.size() && i < cells.size(); ++i) {
    out[i]->attr = (int16_t)((out[i]->attr & ~kEdgeKindMask & ~0x1800) | RoofTool.kinds[i]);
    out[i]->roof = RoofTool.angles[i];
  }
  RoofTool.work = work;
  return true;
}

// The faces over the working outline, and the preview's segments; false when there is no roof.
bool BuildFaces() {
  DeleteFaces();
  if (!BuildWorkOutline()) return false;
  RoofTool.faces = MakeRoof(RoofTool.work);
  if (!RoofTool.faces) return false;
  // the preview leaves out the outline's own edges, which the highlight shows
  std::vector<Vec3> edges = CollectRoofEdges(RoofTool.faces);
  RoofTool.preview.clear();
  for (size_t i = 0; i + 1 < edges.size(); i += 2) {
    int a = EdgeHolding(RoofTool.base, edges[i]), b = EdgeHolding(RoofTool.base, edges[i + 1]);
    if (a >= 0 && a == b) continue;
    if (a >= 0 && b >= 0 && EdgeHolding(RoofTool.base, Midpoint(edges[i], edges[i + 1])) >= 0)
      continue;
    RoofTool.preview.push_back(edges[i]);
    RoofTool.preview.push_back(edges[i + 1]);
  }
  return true;
}

void StartEdgeValues(double angle, double overhang) {
  int n = RoofTool.base ? RoofTool.base->count : 0;
  RoofTool.edgeCount = n;
  RoofTool.angles.assign((size_t)n, angle);
  RoofTool.overhangs.assign((size_t)n, overhang);
  RoofTool.kinds.assign((size_t)n, RoofTool.defaultKind);
  RoofTool.edgeIndex = 0;
}

// The edge the tool works on: the current edge while editing per edge, the eaves edge of the
// gable and shed roofs; -1 for none.
int MarkedEdge() {
  if (RoofTool.perEdge) return RoofTool.edgeIndex;
  return RoofTool.eavesEdge;
}

// The k-th colour of the highlight range (the first when the range is shorter). Each colour
// takes four indexes, the shades its moving marks step through.
int HighlightIndex(int k) {
  int index = HilightIndexLow + kHighlightShades * (k - 1);
  return index < HilightIndexHigh ? index : HilightIndexLow;
}

// The outline in the third highlight colour, the marked edge in the second with a line 5 pixels
// beside it, outside the outline, drawn in the highlight draw mode and flushed to the screen at
// once. The rubber's exclusive-or switch decides whether they are drawn or taken away again.
void DrawOutlineHighlight() {
  std::vector<EDGE*> cells = Cells(RoofTool.base);
  if (cells.empty()) return;
  size_t n = cells.size();
  int keptMode = SetDrawMode(kModeHilight);
  int kept = SetDrawColor(HighlightIndex(kOutlineHighlight));
  for (size_t i = 0; i < n; ++i)
    RubberModelLine(cells[i]->point->pos, cells[(i + 1) % n]->point->pos);
  int at = MarkedEdge();
  if (at >= 0 && at < (int)n) {
    Vec3 a = cells[(size_t)at]->point->pos, b = cells[((size_t)at + 1) % n]->point->pos;
    Vec3 d = {b.x - a.x, b.y - a.y, 0};
    double len = sqrt(d.x * d.x + d.y * d.y);
    if (len > 1e-9) {
      Vec3 middle = {(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2};
      double off = PixelSizeAt(&middle, kMarkerPixels);
      Vec3 out = {d.y / len * off, -d.x / len * off, 0};  // the outline runs counter-clockwise
      SetDrawColor(HighlightIndex(kEdgeHighlight));
      RubberModelLine(a, b);
      RubberModelLine(Vec3{a.x + out.x, a.y + out.y, a.z}, Vec3{b.x + out.x, b.y + out.y, b.z});
    }
  }
  SetDrawColor(kept);
  SetDrawMode(keptMode);
  FlushHiliteRect();
}

void DrawPreview() {
  DrawOutlineHighlight();
  for (size_t i = 0; i + 1 < RoofTool.preview.size(); i += 2)
    RubberModelLine(RoofTool.preview[i], RoofTool.preview[i + 1]);
}

// The edge a click picked: the snap's edge on the base or the working outline, else the
// edge of the base under the cursor point; -1 for none.
int ClickedEdge() {
  for (POLY* p : {RoofTool.base, RoofTool.work}) {
    if (!p || GravityHit.polygon != p || GravityHit.kind != kGravityEdge) continue;
    std::vector<EDGE*> cells = Cells(p);
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i]->point == GravityHit.point) return (int)i;
  }
  return EdgeHolding(RoofTool.base, CurrentPoint.point);
}

// The faces become elements; the points of each element are welded.
Node* MakeElement(int mainTool, const std::vector<POLY*>& faces) {
  if (faces.empty()) return nullptr;
  int saved = CurMainTool;
  CurMainTool = mainTool;
  for (POLY* p : faces) p->attr &= (uint8_t)~kPolyCnstr;
  Node* element = NewElemFromPolys(ChainOf(faces));
  CurMainTool = saved;
  if (element) RegisterAndLink(element);
  return element;
}

void WeldElements(const std::vector<Node*>& elements) {
  std::vector<Node*> made;
  for (Node* e : elements)
    if (e) made.push_back(e);
  if (made.size() == 1)
    WeldModelPoints(made[0]);
  else if (!made.empty())
    WeldNodesPoints(made.data(), (int)made.size());
}

// The active element is cleared while a roof is drawn, as the element builders clear it; it is
// not put back afterwards, since an undo meanwhile may have freed it.
void RestoreActive() { RoofTool.savedActive = nullptr; }

void SaveActive() {
  RoofTool.savedActive = nullptr;
  if (!ActiveCell || !ActiveCell->item) return;
  static_cast<Node*>(ActiveCell->item)->state &= (uint8_t)~kStateActive;
  ActiveCell->item = nullptr;
  if (ActiveCell == ActiveHead) CurPoly = nullptr;
}

void ShowSlopeFields() {
  RedrawItem(kItemRoofAngle);
  RedrawItem(kItemRoofTangent);
  RedrawItem(kItemRoofOverhang);
}

void PressKindItem(int16_t kind) {
  int item = kind == kFaceNone     ? kItemRoofKindNone
             : kind == kFaceWall   ? kItemRoofKindWall
             : kind == kFaceSlab   ? kItemRoofKindSlab
             : kind == kFaceObject ? kItemRoofKindObject
                                   : kItemRoofKindRoof;
  PressItemAlone(item);
}

void ShowCurrentEdge() {
  size_t i = (size_t)RoofTool.edgeIndex;
  if (i >= RoofTool.angles.size()) return;
  RoofTool.angle = RoofTool.angles[i];
  RoofTool.tangent = SlopeTangent(RoofTool.angle);
  RoofTool.overhang = RoofTool.overhangs[i];
  ShowSlopeFields();
  PressKindItem(RoofTool.kinds[i]);
}

void StoreCurrentEdge() {
  size_t i = (size_t)RoofTool.edgeIndex;
  if (!RoofTool.perEdge || i >= RoofTool.angles.size()) return;
  RoofTool.angles[i] = RoofTool.angle;
  RoofTool.overhangs[i] = RoofTool.overhang;
}

int16_t DefaultKind() {
  int16_t kind = kFaceRoof;
  if (GetPanelItemState(kItemGableKindRoof)) kind = kFaceRoof;
  if (GetPanelItemState(kItemGableKindWall)) kind = kFaceWall;
  if (GetPanelItemState(kItemGableKindNone)) kind = kFaceNone;
  return kind;
}

void RoofFailed() { Warning(kMsgRoofCaption, kMsgRoofNoFaces); }

// ---- roof fitting
// ---------------------------------------------------------------------------------

int32_t FitOutlineDrawn() {
  SetPromptBase(0);
  RoofTool.inputRunning = false;
  bool picked = false;
  RoofTool.base = TakeDrawnOutline(&picked);
  if (!RoofTool.base) return 0;
  SaveActive();
  if (RoofTool.mode & kRoofUniform) {
    if ((RoofTool.mode & kRoofOverhang) && (RoofTool.cut & kRoofHeightOn) &&
        (RoofTool.cut & kRoofDerivedOverhang) && RoofTool.tangent > 1e-5)
      RoofTool.overhang = -BuildDefaults.roofVertOffset / RoofTool.tangent;
    StartEdgeValues(RoofTool.angle, RoofTool.overhang);
    return -1;  // built at once
  }
  RoofTool.perEdge = true;
  RoofTool.state = 1;
  StartEdgeValues(RoofTool.angle, RoofTool.overhang);
  SetFocusItem(kItemRoofAngle);
  if (RoofTool.mode & kRoofOverhang) SetFocusItem(kItemRoofOverhang);
  if (!BuildFaces()) {
    Beep();
    DeleteFaces();
    return 0;
  }
  ShowCurrentEdge();
  return 1;
}

// The faces of the finished fitting become elements: one of the current main tool in uniform
// mode, by their edges' kinds per edge.
void FitElements() {
  std::vector<POLY*> faces = FaceList(RoofTool.faces);
  RoofTool.faces = nullptr;
  RoofTool.preview.clear();
  for (POLY* p : faces) p->link = nullptr;
  if (RoofTool.mode & kRoofUniform) {
    BuildDefaults.roofPitch = RoofTool.angle;
    BuildDefaults.roofHoriOffset = RoofTool.overhang;
    WeldElements({MakeElement(CurMainTool, faces)});
    return;
  }
  std::vector<POLY*> byKind[6];
  for (POLY* p : faces) {
    int kind = p->edges ? (p->edges->attr & kEdgeKindMask) >> 8 : 2;
    if (kind < 1 || kind > 5) kind = 2;
    byKind[kind].push_back(p);
  }
  for (POLY* p : byKind[1]) DeletePoly(p);
  std::vector<Node*> made;
  made.push_back(MakeElement(kMainWall, byKind[3]));
  made.push_back(MakeElement(kMainSlab, byKind[4]));
  made.push_back(MakeElement(kMainObject, byKind[5]));
  made.push_back(MakeElement(kMainRoof, byKind[2]));
  WeldElements(made);
}

int32_t FitEnd() {
  ClearFixing();
  bool wasPerEdge = RoofTool.perEdge;
  RoofTool.perEdge = false;
  if (RoofTool.state < 0 || !RoofTool.base) {
    DeleteFaces();
    DeleteOutlines();
    RoofTool.running = false;
    return 0;
  }
  if (wasPerEdge) StoreCurrentEdge();
  RoofTool.state = -1;
  RoofTool.running = false;
  if (!BuildFaces()) {
    DeleteFaces();
    DeleteOutlines();
    RestoreActive();
    RoofFailed();
    return 0;
  }
  if (RoofTool.cut & kRoofCutOn) RoofTool.faces = CollectRoofOutline(RoofTool.faces);
  DeleteOutlines();
  bool uniform = (RoofTool.mode & kRoofUniform) != 0;
  if (!wasPerEdge) RoofTool.mode |= kRoofUniform;
  FitElements();
  if (!uniform) RoofTool.mode &= (uint8_t)~kRoofUniform;
  RoofTool.savedActive = nullptr;
  DrawModel(&ModelHead);
  RoofTool.angle = BuildDefaults.roofPitch;
  RoofTool.tangent = SlopeTangent(RoofTool.angle);
  RoofTool.overhang = BuildDefaults.roofHoriOffset;
  ShowSlopeFields();
  return 1;
}

int32_t FitEscape() {
  ClearFixing();
  // one slope for every edge: the slope and overhang in force become the building defaults
  if (RoofTool.mode & kRoofUniform) {
    BuildDefaults.roofPitch = RoofTool.angle;
    BuildDefaults.roofHoriOffset = RoofTool.overhang;
  }
  RoofTool.perEdge = false;
  SetHilightColor(0);
  DeleteFaces();
  DeleteOutlines();
  RoofTool.running = false;
  RoofTool.inputRunning = false;
  RestoreActive();
  SetPromptBase(0);
  DrawModel(&ModelHead);
  RedrawItem(kItemRoofOverhang);
  RedrawItem(kItemRoofAngle);
  return 0;
}

int32_t FitClick() {
  if (RightButton) {
    StoreCurrentEdge();
    RoofTool.state = 2;
    return 0;
  }
  if (!RoofTool.perEdge || !RoofTool.base) return 1;
  // a click on an edge of the outline makes it the current one
  int edge = ClickedEdge();
  if (edge >= 0) {
    StoreCurrentEdge();
    RoofTool.edgeIndex = edge;
    ShowCurrentEdge();
  }
  return 1;
}

int32_t FitSetting(int32_t arg);

// A value from the panel: the rubber (the preview, the outline and the marker) is taken off
// before the change and drawn again after it.
int32_t FitSet(int32_t arg) {
  bool shown = RubberOn != 0 && CurConstr == kToolRoofFit;
  if (shown) EraseRubber(0);
  int32_t answer = FitSetting(arg);
  if (shown) DrawRubber(0);
  return answer;
}

int32_t FitSetting(int32_t arg) {
  if (arg == 1) {
    if (RoofTool.inputRunning || !RoofTool.base || !RoofTool.perEdge) return 0;
    StoreCurrentEdge();
    if (!BuildFaces()) {
      Beep();
      DeleteFaces();
    }
    return 0;
  }
  if (arg == 0 && RoofTool.perEdge && RoofTool.edgeCount > 0) {
    StoreCurrentEdge();
    if (RoofTool.nextRequest) RoofTool.edgeIndex = (RoofTool.edgeIndex + 1) % RoofTool.edgeCount;
    if (RoofTool.previousRequest)
      RoofTool.edgeIndex = (RoofTool.edgeIndex + RoofTool.edgeCount - 1) % RoofTool.edgeCount;
    RoofTool.nextRequest = RoofTool.previousRequest = false;
    ShowCurrentEdge();
    SetFocusItem(RoofTool.focusField);
    return 0;
  }
  if (arg == 2 && RoofTool.perEdge && (size_t)RoofTool.edgeIndex < RoofTool.kinds.size()) {
    RoofTool.kinds[(size_t)RoofTool.edgeIndex] = RoofTool.defaultKind;
    return 0;
  }
  return 0;
}

// ---- gable and shed roofs -----------------------------------------------------------------------

bool IsShed() { return CurConstr == kToolShedRoof; }
double& ToolAngle() { return IsShed() ? RoofTool.shedAngle : RoofTool.gableAngle; }
double& ToolTangent() { return IsShed() ? RoofTool.shedTangent : RoofTool.gableTangent; }
int TypedItem() { return IsShed() ? kItemShedTyped : kItemGableTyped; }
int AngleItem() { return IsShed() ? kItemShedAngle : kItemGableAngle; }
int TangentItem() { return IsShed() ? kItemShedTangent : kItemGableTangent; }

// The slopes of the gable or shed pattern: the eaves edge (and for a gable the edge two on)
// take the tool's slope, every other edge stands vertical.
void SetPattern() {
  int n = RoofTool.edgeCount;
  for (int i = 0; i < n; ++i) RoofTool.angles[(size_t)i] = 90.0;
  RoofTool.angles[(size_t)RoofTool.eavesEdge] = ToolAngle();
  if (!IsShed() && n > 2) RoofTool.angles[(size_t)((RoofTool.eavesEdge + 2) % n)] = ToolAngle();
}

void SetDragFrame(const Vec3& origin) {
  std::vector<EDGE*> cells = Cells(RoofTool.base);
  size_t i = (size_t)RoofTool.eavesEdge;
  Vec3 a = cells[i]->point->pos, b = cells[(i + 1) % cells.size()]->point->pos;
  Vec3 d = {b.x - a.x, b.y - a.y, b.z - a.z};
  double len = sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (len < 1e-12) len = 1;
  RoofTool.edgeDirection = Vec3{d.x / len, d.y / len, d.z / len};
  RoofTool.dragOrigin = origin;
  Vec3 normal = {0, 0, 1};
  if (RoofTool.base->plane) {
    const PlaneEq& q = RoofTool.base->plane->eq;
    normal = Vec3{q.a, q.b, q.c};
    if (normal.z < 0) normal = Vec3{-normal.x, -normal.y, -normal.z};
  }
  const Vec3& e = RoofTool.edgeDirection;
  Vec3 in = {normal.y * e.z - normal.z * e.y, normal.z * e.x - normal.x * e.z,
             normal.x * e.y - normal.y * e.x};
  double il = sqrt(in.x * in.x + in.y * in.y + in.z * in.z);
  RoofTool.inward = il > 1e-12 ? Vec3{in.x / il, in.y / il, in.z / il} : Vec3{0, 0, 0};
  FixCursorPlane(&RoofTool.dragOrigin, &RoofTool.edgeDirection, 2);
}

bool RebuildPattern() {
  SetPattern();
  bool made = BuildFaces();
  if (!made) DeleteFaces();
  return made;
}

int32_t PatternOutlineDrawn() {
  SetPromptBase(0);
  RoofTool.inputRunning = false;
  bool picked = false;
  Vec3 cursor = CurrentPoint.point;
  RoofTool.base = TakeDrawnOutline(&picked);
  if (!RoofTool.base) return 0;
  RoofTool.defaultKind = kFaceRoof;
  StartEdgeValues(90.0, 0.0);
  RoofTool.eavesEdge = 0;
  if (picked) {
    // the edge under the cursor is the eaves: the ring is turned to start with it
    std::vector<EDGE*> cells = Cells(RoofTool.base);
    EDGE* hit = FindEdgeAtPoint(RoofTool.base, cursor);
    for (size_t i = 0; i < cells.size(); ++i)
      if (cells[i] == hit) RoofTool.eavesEdge = (int)i;
  }
  SaveActive();
  std::vector<EDGE*> cells = Cells(RoofTool.base);
  SetDragFrame(cells[((size_t)RoofTool.eavesEdge + 1) % cells.size()]->point->pos);
  RoofTool.state = 2;
  RebuildPattern();
  return 1;
}

void DragSlope() {
  if (GetPanelItemState(TypedItem())) return;
  Vec3 v = {CurrentPoint.point.x - RoofTool.dragOrigin.x,
            CurrentPoint.point.y - RoofTool.dragOrigin.y,
            CurrentPoint.point.z - RoofTool.dragOrigin.z};
  double len = sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len < 1e-5) return;
  double c = (v.x * RoofTool.inward.x + v.y * RoofTool.inward.y + v.z * RoofTool.inward.z) / len;
  if (c > 1) c = 1;
  if (c < 0) return;  // the cursor is outside
  double slope = acos(c) * 180 / kPi;
  if (slope < 1e-5) slope = ToolAngle();
  ToolAngle() = slope;
  ToolTangent() = SlopeTangent(slope);
  RedrawItem(AngleItem());
  RedrawItem(TangentItem());
  RebuildPattern();
}

int32_t PatternClick() {
  if (IsShed()) return 0;
  if (RightButton) return 0;
  if (RoofTool.state == 2) {
    RoofTool.state = 1;
    ClearFixing();
    RebuildPattern();
    return 1;
  }
  // state 1: a click on a corner makes the edge starting there the eaves (not a gable edge)
  std::vector<EDGE*> cells = Cells(RoofTool.base);
  for (size_t i = 0; i < cells.size(); ++i) {
    const Vec3& p = cells[i]->point->pos;
    if (fabs(p.x - CurrentPoint.point.x) > 1e-5 || fabs(p.y - CurrentPoint.point.y) > 1e-5 ||
        fabs(p.z - CurrentPoint.point.z) > 1e-5)
      continue;
    int gable1 = (RoofTool.eavesEdge + 1) % RoofTool.edgeCount;
    int gable2 = (RoofTool.eavesEdge + 3) % RoofTool.edgeCount;
    if ((int)i == gable1 || (int)i == gable2) return 1;
    RoofTool.eavesEdge = (int)i;
    SetDragFrame(CurrentPoint.point);
    ReleaseItem(kItemGableTyped);
    RoofTool.state = 2;
    RebuildPattern();
    return 1;
  }
  return 1;
}

// The finished gable or shed roof: by the gable panel's face kind the vertical faces stay with
// the roof, become a wall, or are deleted.
int32_t PatternEnd() {
  ClearFixing();
  if (RoofTool.state < 0 || !RoofTool.base) {
    DeleteFaces();
    DeleteOutlines();
    RoofTool.running = false;
    return 0;
  }
  RoofTool.state = -1;
  RoofTool.running = false;
  if (!RebuildPattern()) {
    DeleteOutlines();
    RestoreActive();
    RoofFailed();
    ToolAngle() = RoofTool.rememberedAngle;
    DrawModel(&ModelHead);
    return 0;
  }
  std::vector<POLY*> faces = FaceList(RoofTool.faces);
  RoofTool.faces = nullptr;
  RoofTool.preview.clear();
  for (POLY* p : faces) p->link = nullptr;
  // faces in the outline's order from the eaves edge on; when edges on one line shared a face,
  // the pattern no longer holds and the faces stay together
  int n = (int)faces.size();
  int kind = n == RoofTool.edgeCount ? RoofTool.gableKind : 512;
  std::vector<POLY*> sloped, vertical;
  for (int k = 0; k < n; ++k) {
    int i = (RoofTool.eavesEdge + k) % n;
    bool isSloped = IsShed() ? k == 0 : (k % 2 == 0);
    (isSloped ? sloped : vertical).push_back(faces[(size_t)i]);
  }
  if (kind == 768) {
    Node* wall = MakeElement(kMainWall, vertical);
    Node* roof = MakeElement(kMainRoof, sloped);
    WeldElements({wall, roof});
  } else if (kind == 256) {
    for (POLY* p : vertical) DeletePoly(p);
    WeldElements({MakeElement(CurMainTool, sloped)});
  } else {
    std::vector<POLY*> all;
    for (int k = 0; k < n; ++k) all.push_back(faces[(size_t)((RoofTool.eavesEdge + k) % n)]);
    WeldElements({MakeElement(CurMainTool, all)});
  }
  DeleteOutlines();
  RoofTool.savedActive = nullptr;
  DrawModel(&ModelHead);
  RedrawItem(AngleItem());
  return 1;
}

int32_t PatternEscape() {
  ClearFixing();
  DeleteFaces();
  DeleteOutlines();
  RoofTool.running = false;
  RoofTool.inputRunning = false;
  ToolAngle() = RoofTool.rememberedAngle;
  ToolTangent() = SlopeTangent(ToolAngle());
  RestoreActive();
  SetPromptBase(0);
  DrawModel(&ModelHead);
  return 0;
}

int32_t StartRoofTool(double angle) {
  ReadRoofItems();
  RoofTool.rememberedAngle = angle;
  RoofTool.perEdge = false;
  RoofTool.faces = nullptr;
  RoofTool.base = RoofTool.work = nullptr;
  RoofTool.preview.clear();
  RoofTool.state = 0;
  RoofTool.edgeCount = 0;
  RoofTool.eavesEdge = -1;
  RoofTool.inputRunning = true;
  RoofTool.running = true;
  RoofTool.commonOffset = GetPanelItemState(kItemRoofHeightOn) ? BuildDefaults.roofVertOffset : 0;
  RoofTool.defaultKind = DefaultKind();
  RoofTool.gableKind = (int16_t)DefaultKind();
  SetPromptBase(kPromptRoof);
  return CallRubber(1, 1, kWaitForClick);
}

int32_t AskRoof(int32_t arg) {
  switch (arg) {
    case TRC: TraceName = "Rooffit"; return -1;
    case MOV: {
      bool moved = CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
      if (moved && CurConstr != kToolRoofFit && RoofTool.state >= 2) DragSlope();
      return moved ? 1 : 0;
    }
    case HLP:
      if (RoofTool.state <= 0) {
        ShowToolPrompt(1);
        return -1;
      }
      return (CurConstr == kToolRoofFit ? kPromptRoof : kPromptRoof + 1) + RoofTool.state;
    case DONEBIT: return ASKED_FEATURE_HANDLED;
    case kMsgOwnSnapTest: return RoofTool.base ? ASKED_FEATURE_HANDLED : 0;
    default: return 0;
  }
}

}  // namespace

double SlopeTangent(double degrees) { return degrees >= kVertical ? 0 : tan(Radians(degrees)); }

std::vector<Vec3> CollectRoofEdges(POLY* faces) {
  std::vector<Vec3> out;
  auto same = [](const Vec3& a, const Vec3& b) {
    return fabs(a.x - b.x) <= 1e-5 && fabs(a.y - b.y) <= 1e-5 && fabs(a.z - b.z) <= 1e-5;
  };
  for (POLY* p = faces; p; p = static_cast<POLY*>(p->link)) {
    std::vector<EDGE*> cells = Cells(p);
    for (size_t i = 0; i < cells.size(); ++i) {
      Vec3 a = cells[i]->point->pos, b = cells[(i + 1) % cells.size()]->point->pos;
      bool known = false;
      for (size_t k = 0; k + 1 < out.size() && !known; k += 2)
        known =
            (same(out[k], a) && same(out[k + 1], b)) || (same(out[k], b) && same(out[k + 1], a));
      if (!known) {
        out.push_back(a);
        out.push_back(b);
      }
    }
  }
  return out;
}

EDGE* FindEdgeAtPoint(POLY* polygon, const Vec3& point) {
  std::vector<EDGE*> cells = Cells(polygon);
  for (size_t i = 0; i < cells.size(); ++i) {
    Vec3 a = cells[i]->point->pos, b = cells[(i + 1) % cells.size()]->point->pos;
    Vec3 d = {b.x - a.x, b.y - a.y, b.z - a.z}, v = {point.x - a.x, point.y - a.y, point.z - a.z};
    double len = sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len < 1e-12) continue;
    Vec3 c = {d.y * v.z - d.z * v.y, d.z * v.x - d.x * v.z, d.x * v.y - d.y * v.x};
    double off = sqrt(c.x * c.x + c.y * c.y + c.z * c.z) / len;
    double along = (d.x * v.x + d.y * v.y + d.z * v.z) / len;
    if (off <= 1e-5 && along >= -1e-5 && along <= len + 1e-5) return cells[i];
  }
  return cells.empty() ? nullptr : cells[0];
}

int32_t Rooffit(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      int32_t answer = StartRoofTool(RoofTool.angle);
      if (RoofTool.mode & kRoofUniform) {
        DisableItem(kItemRoofNextEdge);
        DisableItem(kItemRoofPreviousEdge);
      }
      return answer;
    }
    case RET: return FitOutlineDrawn();
    case DEF: return FitClick();
    case SET: return FitSet(arg);
    case CHG:
      if (RoofTool.mode & kRoofUniform) return ASKED_FEATURE_HANDLED;
      RoofTool.nextRequest = true;
      FitSet(0);
      return ASKED_FEATURE_HANDLED;
    case KEY: return arg == 47 ? ASKED_FEATURE_HANDLED : 0;
    case DRW:
      if (RoofTool.base) DrawPreview();
      return 1;
    case ASK: return AskRoof(arg);
    case kMsgOwnSnapTest: return RoofTool.base ? GravityTestPoly(RoofTool.base, arg) : 0;
    case TRF:
      if (RoofTool.base) UpdatePolyView(RoofTool.base);
      return 1;
    case INP:
      SetFocusItem(kItemRoofAngle);
      if (GetPanelItemState(kItemRoofOverhangOn)) SetFocusItem(kItemRoofOverhang);
      NotifyToolSelected(1);
      return 1;
    case ESC: return FitEscape();
    case END: return FitEnd();
    default: return 1;
  }
}

static int32_t PatternRoof(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return StartRoofTool(ToolAngle());
    case RET: return PatternOutlineDrawn();
    case DEF: return PatternClick();
    case SET:
      if (arg == 1 && RoofTool.eavesEdge >= 0 && RoofTool.base) {
        RebuildPattern();
        if (!GetPanelItemState(TypedItem())) SetFocusItem(AngleItem());
      }
      return 0;
    case KEY: return arg == 47 ? ASKED_FEATURE_HANDLED : 0;
    case DRW:
      if (RoofTool.base) DrawPreview();
      return 1;
    case ASK: return AskRoof(arg);
    case kMsgOwnSnapTest: return RoofTool.base ? GravityTestPoly(RoofTool.base, arg) : 0;
    case TRF:
      if (RoofTool.base) UpdatePolyView(RoofTool.base);
      return 1;
    case INP:
      RedrawItem(AngleItem());
      if (!GetPanelItemState(TypedItem())) SetFocusItem(AngleItem());
      NotifyToolSelected(1);
      return 1;
    case ESC: return PatternEscape();
    case END: return PatternEnd();
    default: return 1;
  }
}

int32_t GableRoof(int32_t msg, int32_t arg) { return PatternRoof(msg, arg); }
int32_t ShedRoof(int32_t msg, int32_t arg) { return PatternRoof(msg, arg); }

// ---- the panels
// -----------------------------------------------------------------------------------

void ReadRoofItems() {
  if (GetPanelItemState(kItemRoofPerEdge))
    RoofTool.mode &= (uint8_t)~kRoofUniform;
  else
    RoofTool.mode |= kRoofUniform;
  if (GetPanelItemState(kItemRoofOverhangOn))
    RoofTool.mode |= kRoofOverhang;
  else
    RoofTool.mode &= (uint8_t)~kRoofOverhang;
  if (GetPanelItemState(kItemRoofHeightOn) && fabs(BuildDefaults.roofVertOffset) > 1e-5)
    RoofTool.cut |= kRoofHeightOn;
  else
    RoofTool.cut &= (uint8_t)~kRoofHeightOn;
  if (GetPanelItemState(kItemRoofNoCut)) RoofTool.cut &= (uint8_t)~kRoofCutOn;
  if (GetPanelItemState(kItemRoofCut)) {
    RoofTool.cut |= kRoofCutOn;
    RoofTool.cut &= (uint8_t) ~(kRoofCutCover | kRoofCutRelative);
  }
  if (GetPanelItemState(kItemRoofCutCover)) RoofTool.cut |= kRoofCutOn | kRoofCutCover;
  if (GetPanelItemState(kItemRoofCutRelative)) RoofTool.cut |= kRoofCutRelative;
  if (GetPanelItemState(kItemRoofDerivedOverhang))
    RoofTool.cut |= kRoofDerivedOverhang;
  else
    RoofTool.cut &= (uint8_t)~kRoofDerivedOverhang;
}

// The roof-fit settings as the building builder's fitted roof reads them.
void ReadRoofFitPanel() {
  ReadRoofItems();
  BuildDefaults.roofFitFlags = (uint8_t)((BuildDefaults.roofFitFlags & ~kRoofFitOffset) |
                                         (RoofTool.mode & kRoofOverhang ? kRoofFitOffset : 0));
  BuildDefaults.roofFitOptions =
      (uint8_t)(RoofTool.cut & (kRoofFitCut | kRoofFitCutAtPlane | kRoofFitKeepActive |
                                kRoofFitOffsetByPitch | kRoofFitOffsetByPitch2));
}

static void ToConfigured(int id) {
  int state = GetItemInitState(id);
  if (state == 1) PressPanelItem(id);
  if (state == 0) ReleasePanelItem(id);
}

void ResetRoofPanel() {
  ToConfigured(kItemRoofOverhangOn);
  ToConfigured(kItemRoofHeightOn);
  ToConfigured(kItemRoofPerEdge);
  PressItemAlone(kItemRoofNoCut);
  (GetPanelItemState(kItemRoofOverhangOn) ? EnableItem : DisableItem)(kItemRoofOverhang);
  (GetPanelItemState(kItemRoofHeightOn) ? EnableItem : DisableItem)(kItemRoofHeight);
  (GetPanelItemState(kItemRoofNoCut) ? DisableItem : EnableItem)(kItemRoofCutHeight);
  (GetPanelItemState(kItemRoofNoCut) ? DisableItem : EnableItem)(kItemRoofCutRelative);
  (GetPanelItemState(kItemRoofPerEdge) ? EnableItem : DisableItem)(kItemRoofNextEdge);
  (GetPanelItemState(kItemRoofPerEdge) ? EnableItem : DisableItem)(kItemRoofPreviousEdge);
  ReadRoofItems();
  RedrawItem(kItemRoofAngle);
  RedrawItem(kItemRoofTangent);
}

void InitRoofTools() {
  double angle = BuildDefaults.roofPitch;
  RoofTool.angle = RoofTool.gableAngle = RoofTool.shedAngle = angle;
  RoofTool.tangent = RoofTool.gableTangent = RoofTool.shedTangent = SlopeTangent(angle);
  RoofTool.overhang = BuildDefaults.roofHoriOffset;
  RoofTool.focusField = kItemRoofAngle;
  RoofTool.eavesEdge = -1;
  ReadRoofItems();
  ResetRoofPanel();
}

namespace {

// A typed number: in the item's unit, or as a plain number.
bool TypedValue(int32_t id, const char* text, double* value) {
  return ParseItemValue(id, text, value) || sscanf(text, "%lf", value) == 1;
}

void FormatValue(int32_t id, char* text, double value, const char* format) {
  if (!FormatItemValue(id, text, value)) snprintf(text, kValueTextSize, format, value);
}

// A slope typed into the fitting panel (as an angle): refused below 1e-5 and beyond vertical
// (90.00001 while editing per edge, else 89.99999).
void TakeFitAngle(double angle) {
  if (angle < 1e-5) return;
  if (RoofTool.perEdge ? angle > 90.00001 : angle > kVertical) return;
  RoofTool.angle = angle;
  RoofTool.tangent = SlopeTangent(angle);
  if (!RoofTool.perEdge) BuildDefaults.roofPitch = angle;
  if ((RoofTool.mode & kRoofOverhang) && (RoofTool.cut & kRoofHeightOn) &&
      (RoofTool.cut & kRoofDerivedOverhang) && RoofTool.tangent > 1e-5) {
    RoofTool.overhang = -BuildDefaults.roofVertOffset / RoofTool.tangent;
    RedrawItem(kItemRoofOverhang);
  }
  RedrawItem(kItemRoofAngle);
  RedrawItem(kItemRoofTangent);
  if ((RoofTool.mode & kRoofUniform) || !RoofTool.perEdge) RoofTool.focusField = kItemRoofAngle;
  if (RoofTool.running && CurConstr == kToolRoofFit) Rooffit(SET, 1);
}

int32_t FitText(int32_t id, const char* text) {
  double v = 0;
  if (!text || !TypedValue(id, text, &v)) return 1;
  switch (id) {
    case kItemRoofAngle: TakeFitAngle(v); break;
    case kItemRoofTangent: TakeFitAngle(atan(v) * 180 / kPi); break;
    case kItemRoofOverhang:
      RoofTool.overhang = v;
      if ((RoofTool.mode & kRoofOverhang) && (RoofTool.cut & kRoofHeightOn) &&
          (RoofTool.cut & kRoofDerivedOverhang) && fabs(v) > 1e-5) {
        RoofTool.angle = -atan(BuildDefaults.roofVertOffset / v) * 180 / kPi;
        RoofTool.tangent = SlopeTangent(RoofTool.angle);
        RedrawItem(kItemRoofAngle);
        RedrawItem(kItemRoofTangent);
      }
      if (RoofTool.mode & kRoofOverhang) RoofTool.focusField = kItemRoofOverhang;
      RedrawItem(kItemRoofOverhang);
      if (RoofTool.running && CurConstr == kToolRoofFit) Rooffit(SET, 1);
      break;
    case kItemRoofHeight:
      BuildDefaults.roofVertOffset = v;
      if (GetPanelItemState(kItemRoofHeightOn) && fabs(v) > 1e-5) RoofTool.cut |= kRoofHeightOn;
      if ((RoofTool.mode & kRoofOverhang) && (RoofTool.cut & kRoofDerivedOverhang) &&
          BuildDefaults.roofPitch > 1e-5) {
        RoofTool.overhang = -v / SlopeTangent(BuildDefaults.roofPitch);
        RedrawItem(kItemRoofOverhang);
      }
      RedrawItem(kItemRoofHeight);
      if (RoofTool.running && CurConstr == kToolRoofFit) Rooffit(SET, 1);
      break;
    case kItemRoofCutHeight:
      BuildDefaults.roofFitCut = v;
      RedrawItem(kItemRoofCutHeight);
      break;
    default: break;
  }
  return 1;
}

bool FitValue(int32_t id, double* value, const char** format) {
  *format = "%4.1lf";
  switch (id) {
    case kItemRoofAngle: *value = RoofTool.angle; return true;
    case kItemRoofTangent: *value = RoofTool.tangent; return true;
    case kItemRoofOverhang:
      *value = RoofTool.overhang;
      *format = "%4.2lf";
      return true;
    case kItemRoofHeight: *value = BuildDefaults.roofVertOffset; return true;
    case kItemRoofCutHeight: *value = BuildDefaults.roofFitCut; return true;
    default: return false;
  }
}

void FitPress(int32_t id, bool down) {
  switch (id) {
    case kItemRoofPerEdge:
      if (down) {
        RoofTool.mode &= (uint8_t)~kRoofUniform;
        EnableItem(kItemRoofNextEdge);
        EnableItem(kItemRoofPreviousEdge);
      } else {
        RoofTool.mode |= kRoofUniform;
        DisableItem(kItemRoofNextEdge);
        DisableItem(kItemRoofPreviousEdge);
      }
      break;
    case kItemRoofOverhangOn:
      if (down)
        RoofTool.mode |= kRoofOverhang;
      else
        RoofTool.mode &= (uint8_t)~kRoofOverhang;
      (down ? EnableItem : DisableItem)(kItemRoofOverhang);
      break;
    case kItemRoofHeightOn:
      if (down && fabs(BuildDefaults.roofVertOffset) > 1e-5)
        RoofTool.cut |= kRoofHeightOn;
      else
        RoofTool.cut &= (uint8_t)~kRoofHeightOn;
      (down ? EnableItem : DisableItem)(kItemRoofHeight);
      break;
    case kItemRoofNoCut:
    case kItemRoofCut:
    case kItemRoofCutCover:
      if (!down) break;
      if (id == kItemRoofNoCut) RoofTool.cut &= (uint8_t)~kRoofCutOn;
      if (id == kItemRoofCut) {
        RoofTool.cut |= kRoofCutOn;
        RoofTool.cut &= (uint8_t)~kRoofCutCover;
      }
      if (id == kItemRoofCutCover) RoofTool.cut |= kRoofCutOn | kRoofCutCover;
      (id == kItemRoofNoCut ? DisableItem : EnableItem)(kItemRoofCutHeight);
      (id == kItemRoofNoCut ? DisableItem : EnableItem)(kItemRoofCutRelative);
      break;
    case kItemRoofCutRelative:
      if (down)
        RoofTool.cut |= kRoofCutRelative;
      else
        RoofTool.cut &= (uint8_t)~kRoofCutRelative;
      break;
    case kItemRoofDerivedOverhang:
      if (!down) {
        RoofTool.cut &= (uint8_t)~kRoofDerivedOverhang;
        break;
      }
      RoofTool.cut |= kRoofDerivedOverhang;
      if ((RoofTool.mode & kRoofOverhang) && (RoofTool.cut & kRoofHeightOn) &&
          BuildDefaults.roofPitch > 1e-5) {
        RoofTool.overhang = -BuildDefaults.roofVertOffset / SlopeTangent(BuildDefaults.roofPitch);
        for (double& o : RoofTool.overhangs) o = RoofTool.overhang;
        RedrawItem(kItemRoofOverhang);
      }
      break;
    case kItemRoofNextEdge:
    case kItemRoofPreviousEdge:
      if (!down) break;
      RoofTool.nextRequest = id == kItemRoofNextEdge;
      RoofTool.previousRequest = id == kItemRoofPreviousEdge;
      if (RoofTool.running && CurConstr == kToolRoofFit) Rooffit(SET, 0);
      break;
    case kItemRoofKindSlab:
    case kItemRoofKindWall:
    case kItemRoofKindRoof:
    case kItemRoofKindObject:
    case kItemRoofKindNone: {
      if (!down) break;
      static const int16_t kKinds[] = {kFaceSlab, kFaceWall, kFaceRoof, kFaceObject, kFaceNone};
      RoofTool.defaultKind = kKinds[id - kItemRoofKindSlab];
      if (RoofTool.running && CurConstr == kToolRoofFit) Rooffit(SET, 2);
      break;
    }
    default: break;
  }
}

bool IsPressNotification(int32_t n) { return n == kNotifyPressed || n == kNotifyKeyPressed; }
bool IsReleaseNotification(int32_t n) { return n == kNotifyReleased || n == kNotifyKeyReleased; }

int32_t ValueNotification(int32_t id, int32_t notification, char* text,
                          bool (*value)(int32_t, double*, const char**),
                          int32_t (*take)(int32_t, const char*)) {
  double v = 0;
  const char* format = nullptr;
  switch (notification) {
    case kNotifySetText: return take(id, text);
    case kNotifyGetText:
      if (!text || !value(id, &v, &format)) return 0;
      FormatValue(id, text, v, format);
      return 0;
    case kNotifyWidestText:
      if (!text || !value(id, &v, &format)) return 0;
      if (!GetWidestValueText(id, text))
        snprintf(text, kValueTextSize, "%s", strcmp(format, "%4.2lf") ? "33.3" : "3.33");
      return 0;
    default: return 0;
  }
}

// ---- gable and shed panels

bool PatternValue(int32_t id, double* value, const char** format) {
  *format = "%4.1lf";
  switch (id) {
    case kItemGableAngle: *value = RoofTool.gableAngle; return true;
    case kItemGableTangent: *value = RoofTool.gableTangent; return true;
    case kItemShedAngle: *value = RoofTool.shedAngle; return true;
    case kItemShedTangent: *value = RoofTool.shedTangent; return true;
    default: return false;
  }
}

// A slope typed into the gable or shed panel: taken between 1e-5 and 89.99999; a slope then
// beyond vertical or of no size falls back to the building default.
void TakePatternAngle(bool shed, double typed) {
  double& angle = shed ? RoofTool.shedAngle : RoofTool.gableAngle;
  double& tangent = shed ? RoofTool.shedTangent : RoofTool.gableTangent;
  if (fabs(typed) > 1e-5 && typed < kVertical) angle = typed;
  if (angle > 90.00001 || fabs(angle) < 1e-5) angle = BuildDefaults.roofPitch;
  tangent = SlopeTangent(angle);
  RedrawItem(shed ? kItemShedAngle : kItemGableAngle);
  RedrawItem(shed ? kItemShedTangent : kItemGableTangent);
  PressPanelItem(shed ? kItemShedTyped : kItemGableTyped);
  int code = shed ? kToolShedRoof : kToolGableRoof;
  if (RoofTool.running && CurConstr == code) PatternRoof(SET, 1);
}

int32_t PatternText(int32_t id, const char* text) {
  double v = 0;
  if (!text || !TypedValue(id, text, &v)) return 1;
  bool shed = id == kItemShedAngle || id == kItemShedTangent;
  bool tangent = id == kItemGableTangent || id == kItemShedTangent;
  TakePatternAngle(shed, tangent ? atan(v) * 180 / kPi : v);
  return 1;
}

int32_t PatternPanel(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  if (notification == kNotifySetText || notification == kNotifyGetText ||
      notification == kNotifyWidestText)
    return ValueNotification(id, notification, text, PatternValue, PatternText);
  if (!IsPressNotification(notification)) return 0;
  if (id == kItemGableKindWall || id == kItemGableKindRoof || id == kItemGableKindNone) {
    RoofTool.gableKind = id == kItemGableKindWall ? 768 : id == kItemGableKindNone ? 256 : 512;
    RoofTool.defaultKind = id == kItemGableKindWall   ? kFaceWall
                           : id == kItemGableKindNone ? kFaceNone
                                                      : kFaceRoof;
    if (CurSubTool == kSubRoofFit && RoofTool.running && CurConstr == kToolRoofFit) Rooffit(SET, 2);
  }
  return 0;
}

}  // namespace

int32_t Dyn_RoofFit(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  if (notification == kNotifySetText || notification == kNotifyGetText ||
      notification == kNotifyWidestText)
    return ValueNotification(id, notification, text, FitValue, FitText);
  if (IsPressNotification(notification)) FitPress(id, true);
  if (IsReleaseNotification(notification)) FitPress(id, false);
  return 0;
}

int32_t Dyn_Gable(int32_t id, int32_t notification, intptr_t argument) {
  return PatternPanel(id, notification, argument);
}

int32_t Dyn_Shed(int32_t id, int32_t notification, intptr_t argument) {
  return PatternPanel(id, notification, argument);
}

void RegisterRoofTools() {
  SetToolProc(kToolRoofFit, Rooffit);
  SetToolProc(kToolGableRoof, GableRoof);
  SetToolProc(kToolShedRoof, ShedRoof);
}

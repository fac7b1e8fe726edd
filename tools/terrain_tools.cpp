// The terrain tools of the terrain tool group: the rectangular terrain drawn with three clicks
// (its side lengths kept to whole cells by the definition panel), and the modification tool
// that raises or lowers the terrain inside a drawn outline, with the fall-off of the trnmod
// panel across its zone, by dragging the height. Every tool backs the terrain up before it
// changes it, brings the backup back on Esc and closes the sides again at the end.
#include "tools/terrain_tools.h"

#include <math.h>

#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "display/projection_service.h"
#include "display/redraw_service.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/gravity_service.h"
#include "shell/item_state_service.h"
#include "shell/model_file_service.h"
#include "shell/status_line_service.h"
#include "shell/tick_service.h"
#include "shell/view_service.h"
#include "terrain/terrain.h"

namespace {
const double kSideTol = 1e-5;
}  // namespace

// ---- common steps ---------------------------------------------------------------------------

void ExtendModelBoxByTerrain() {
  Vec3 lo, hi;
  TerrainBox(&lo, &hi);
  if (lo.x > hi.x) return;
  ExtendModelBox(&lo);
  ExtendModelBox(&hi);
}

void RedrawTerrainActive() {
  int32_t kept = ConstrActive;
  ConstrActive = 1;
  RedrawTerrainArea(1);
  ConstrActive = kept;
}

// Normals, edges, model box and the terrain's area after a tool changed or restored it.
void RefreshChangedTerrain() {
  UpdateTerrainNormals();
  RefreshTerrainEdges();
  ExtendModelBoxByTerrain();
  RedrawTerrainActive();
}

void FreeDrapedParcel(TRRN* t) {
  if ((t->tflag & kTerrainDraped) && t->child) FreeNode(t->child);
  t->tflag &= (uint8_t)~kTerrainDraped;
}

void DrapeChildParcel(TRRN* t) {
  if (!t || !t->child || NodeKind(t->child) != kKindParcl) return;
  POLY* chain = static_cast<ChainNode*>(t->child)->chain;
  if (chain) DrapeParcel(chain);
}

void ClearWorkMarks(TRRN* t) {
  for (int i = 0, n = t->points ? t->Nu * t->Nv : 0; i < n; ++i) {
    t->points[i].flag = 0;
    t->points[i].par = 0.0;
  }
}

namespace {

// ---- TrnRectPoly ----------------------------------------------------------------------------

struct RectTerrainState {
  Vec3 A, B, C, D;
  Vec3 perp;          // the first side turned a quarter in the ground plane
  double keptLength;  // the first side's length while count and size along u are kept
  StatusState saved;
} Rect;

bool KeepSizeU() { return GetPanelItemState(kItemKeepSizeU) != 0; }
bool KeepCountU() { return GetPanelItemState(kItemKeepCellsU) != 0; }
bool KeepSizeV() { return GetPanelItemState(kItemKeepSizeV) != 0; }
bool KeepCountV() { return GetPanelItemState(kItemKeepCellsV) != 0; }

void TakePerp() {
  Vec3 d;
  VecSub(&d, &Rect.B, &Rect.A);
  Vec3 turned = {-d.y, d.x, 0};
  if (VecLength(&turned) > kSideTol)
    VecNormalize(&Rect.perp, &turned);
  else
    Rect.perp = Vec3{0, 1, 0};
}

Vec3 Along(const Vec3& from, const Vec3& direction, double length) {
  return Vec3{from.x + direction.x * length, from.y + direction.y * length,
              from.z + direction.z * length};
}

void FixToPerpLine() {
  FixCursorLine(&Rect.B, &Rect.perp, 2);
}

void MoveFirstSide(const Vec3& cursor) {
  if (!KeepSizeU()) {
    Rect.B = cursor;
    return;
  }
  Vec3 d;
  VecSub(&d, &cursor, &Rect.A);
  d.z = 0;
  double distance = VecLength(&d);
  if (distance < kSideTol) return;
  Vec3 direction;
  VecNormalize(&direction, &d);
  double length = Rect.keptLength;
  if (!KeepCountU()) {
    TerrainCellsU = TerrainCellCount(distance, TerrainCellSizeU);
    RedrawItem(kItemCellsU);
    length = TerrainCellsU * TerrainCellSizeU;
  }
  Rect.B = Along(Rect.A, direction, length);
}

void MoveSecondSide(const Vec3& cursor) {
  if (!KeepSizeV()) {
    Rect.D = cursor;
    Rect.C = Vec3{Rect.A.x + cursor.x - Rect.B.x, Rect.A.y + cursor.y - Rect.B.y,
                  Rect.A.z + cursor.z - Rect.B.z};
    return;
  }
  Vec3 toCursor;
  VecSub(&toCursor, &cursor, &Rect.B);
  double side = toCursor.x * Rect.perp.x + toCursor.y * Rect.perp.y;
  Vec3 direction = side < 0 ? Vec3{-Rect.perp.x, -Rect.perp.y, 0} : Rect.perp;
  double length;
  if (KeepCountV()) {
    length = TerrainCellsV * TerrainCellSizeV;
  } else {
    TerrainCellsV = TerrainCellCount(fabs(side), TerrainCellSizeV);
    RedrawItem(kItemCellsV);
    length = TerrainCellsV * TerrainCellSizeV;
  }
  Rect.D = Along(Rect.B, direction, length);
  Rect.C = Along(Rect.A, direction, length);
}

void DrawRectRubber() {
  if (RubberState == 1) {
    RubberModelLine(Rect.A, Rect.B);
  } else if (RubberState == 2) {
    RubberModelLine(Rect.A, Rect.B);
    RubberModelLine(Rect.A, Rect.C);
    RubberModelLine(Rect.C, Rect.D);
    RubberModelLine(Rect.D, Rect.B);
  }
}

int32_t EndRectTerrain() {
  TerrainCellsU = ClampTerrainCells(TerrainCellsU);
  TerrainCellsV = ClampTerrainCells(TerrainCellsV);
  RestoreStatusState(&Rect.saved);
  TRRN* made = MakeRectTerrain(TerrainCellsU, TerrainCellsV, &Rect.A, &Rect.B, &Rect.C);
  GridRubberShown = 0;
  if (!made) return 0;
  TRRN* old = CurrentTerrain;
  if (old) {
    FreeTerrain(old->backup);
    old->backup = nullptr;
    RedrawTerrainArea(1);
    HideTerrainWalls();
    FreeDrapedParcel(old);
  }
  made->backup = old;
  CurrentTerrain = made;
  made->tflag |= kTerrainChanged;
  RefreshChangedTerrain();
  SetModelModified();
  return 0;
}

}  // namespace

int32_t TrnRectPoly(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      if (CurrentTerrain && !AskYesNo(kMsgTerrainQuestion, kMsgTerrainReplace)) return 0;
      SaveStatusState(&Rect.saved);
      SetPromptBase(kPromptRectTerrain);
      ReleasePanelItem(kItemStatusFix);
      RubberState = 0;
      return 1;
    case ASK:
      switch (arg) {
        case MOV: return CurrentPoint.x == DrawnPoint.x && CurrentPoint.y == DrawnPoint.y ? 0 : 1;
        case SUB: return RubberState >= 2 ? 1 : 0;
        case TRC: TraceName = "TrnRectPoly"; return -1;
        case HLP: return kPromptRectTerrainSteps + RubberState;
        case HOME: return ASKED_FEATURE_HANDLED;
        default: return 1;
      }
    case DRW: DrawRectRubber(); return 1;
    case MOV:
      if (RubberState == 1) MoveFirstSide(CurrentPoint.point);
      if (RubberState == 2) MoveSecondSide(CurrentPoint.point);
      return 1;
    case DEF:
      if (RubberState == 0) {
        TerrainCellsU = ClampTerrainCells(TerrainCellsU);
        TerrainCellsV = ClampTerrainCells(TerrainCellsV);
        Rect.keptLength = TerrainCellsU * TerrainCellSizeU;
        Rect.A = Rect.B = Rect.C = Rect.D = CurrentPoint.point;
        RubberState = 1;
        return 1;
      }
      if (RubberState == 1) {
        MoveFirstSide(CurrentPoint.point);  // the click's own point, moved to or not
        Vec3 side;
        VecSub(&side, &Rect.B, &Rect.A);
        if (VecLength(&side) < kSideTol) {
          Beep();
          return 1;
        }
        TakePerp();
        if (KeepSizeV() && KeepCountV()) {
          double length = TerrainCellsV * TerrainCellSizeV;
          Rect.C = Along(Rect.A, Rect.perp, length);
          Rect.D = Along(Rect.B, Rect.perp, length);
        } else {
          Rect.C = Rect.A;
          Rect.D = Rect.B;
          FixToPerpLine();
        }
        RubberState = 2;
        return 1;
      }
      if (!(KeepSizeV() && KeepCountV())) {
        MoveSecondSide(CurrentPoint.point);
        Vec3 a, b;
        VecSub(&a, &CurrentPoint.point, &Rect.B);
        VecSub(&b, &Rect.B, &Rect.A);
        double n = a.x * b.y - a.y * b.x;
        if (fabs(n) < kSideTol) {
          Beep();
          return 1;
        }
      }
      return 0;
    case SUB:
      if (RubberState > 0) --RubberState;
      ClearFixingAndLocks();
      return 1;
    case SET:
      if (RubberState >= 2 && !(KeepSizeV() && KeepCountV())) FixToPerpLine();
      return 1;
    case ESC:
      EnableItem(kItemDeleteLast);
      RestoreStatusState(&Rect.saved);
      GridRubberShown = 0;
      UpdateTerrainNormals();
      RefreshTerrainEdges();
      return 1;
    case END: return EndRectTerrain();
    case INP:
      SetFocusItem(kItemCellsV);
      SetFocusItem(kItemCellsU);
      return 1;
    default: return 1;
  }
}

// ---- ModTrn ----------------------------------------------------------------------------------

TerrainEditRecord TerrainEdit;

void DeleteEditPolys() {
  TerrainEditRecord& s = TerrainEdit;
  POLY** polys[] = {&s.outline, &s.outlineDraped, &s.zone, &s.zoneDraped};
  for (POLY** p : polys) {
    if (*p) DeletePolyQuiet(*p);
    *p = nullptr;
  }
}

// A copy of the polygon's outline on the ground (z = 0), on the base plane.
POLY* GroundCopy(POLY* polygon) {
  POLY* copy = CopyPoly(polygon, kCopyOne | kCopyNewPoints | kCopyNoPlane);
  if (!copy) return nullptr;
  int k = 0;
  for (EDGE* e = copy->edges; e && k < copy->count; e = e->next, ++k) e->point->pos.z = 0;
  copy->link = nullptr;
  PlaneEq ground = {0, 0, 1, 0};
  SetPolyPlaneEq(copy, &ground);
  return copy;
}

void DrawPolyRubber(POLY* chain) {
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) {
    int k = 0;
    EDGE* first = p->edges;
    for (EDGE* e = first; e && e->next && k + 1 < p->count; e = e->next, ++k)
      RubberModelLine(e->point->pos, e->next->point->pos);
    if (first && p->count > 2) {
      EDGE* last = first;
      for (int i = 1; i < p->count && last->next; ++i) last = last->next;
      RubberModelLine(last->point->pos, first->point->pos);
    }
  }
}

int32_t PrepareOutline() {
  TerrainEditRecord& s = TerrainEdit;
  SetPromptBase(0);
  POLY* returned = ReturnedPoly;
  ReturnedPoly = nullptr;
  s.awaitingOutline = 0;
  if (!returned) return 0;
  s.outline = GroundCopy(returned);
  s.outlineDraped = DrapePolyOnTerrain(returned);
  if (!(returned->state & kStateMark)) DeletePolyQuiet(returned);
  if (!s.outline) return 0;
  OutlineSurface = CurShadeNumber();
  s.outline->attr |= kPolyClosed;
  CleanPolyDirection(s.outline);
  ClearTempPolyMarks(s.outline);
  // the cursor goes to the zone's edges and corners, not to the grid
  SetTerrainSnap(0);
  s.zonePending = 1;
  PressPanelItem(kItemStatusSnap);
  s.step = 2;
  s.zone = CopyPoly(s.outline, kCopyOne | kCopyNewPoints);
  if (s.zone) s.zone->link = nullptr;
  return 1;
}

void BeginTerrainEdit(TRRN* t) {
  TerrainEditRecord& s = TerrainEdit;
  ClearWorkMarks(t);
  CurrentTerrainToWorld();
  SaveTerrainBackup();
  s.step = 1;
  s.firstDraw = 1;
  s.zonePending = 0;
  s.pointMode = 0;
  s.outlineShown = 1;
  s.awaitingOutline = 1;
  s.outline = s.outlineDraped = s.zone = s.zoneDraped = nullptr;
  t->tflag |= kTerrainChanged;
  SaveStatusState(&s.saved);
}

void KeepZoneAfterRun() {
  TerrainEditRecord& s = TerrainEdit;
  if (!s.zone && s.outline) {
    // the zone run was escaped: a zone of no width
    s.zone = CopyPoly(s.outline, kCopyOne | kCopyNewPoints);
    if (s.zone) s.zone->link = nullptr;
    if (s.outlineDraped) {
      s.zoneDraped = CopyPoly(s.outlineDraped, kCopyOne | kCopyNewPoints);
      if (s.zoneDraped) s.zoneDraped->link = nullptr;
    }
  }
  if (s.outline) SetPolyMarks(s.outline);
  if (s.outlineDraped) SetPolyMarks(s.outlineDraped);
  if (s.zone) ClearTempPolyMarks(s.zone);
  if (s.zoneDraped) ClearTempPolyMarks(s.zoneDraped);
}

void DrawZoneEditing() {
  TerrainEditRecord& s = TerrainEdit;
  if (s.outlineShown) {
    if (s.outline) DrawPolyRubber(s.outline);
    s.outlineShown = 0;
    return;
  }
  if (s.zone) DrawPolyRubber(s.zone);
  if (s.zoneDraped)
    DrawPolyRubber(s.zoneDraped);
  else if (s.outlineDraped)
    DrawPolyRubber(s.outlineDraped);
}

void TransformZoneEditing() {
  TerrainEditRecord& s = TerrainEdit;
  if (s.outline) UpdatePolyView(s.outline);
  if (s.zone) UpdatePolyView(s.zone);
  CurrentTerrainToWorld();
  ReprojectTerrain();
}

void DrawHeightRubber() {
  TerrainEditRecord& s = TerrainEdit;
  int previous = SetDrawColor(RubberIndex);
  if (s.firstDraw == 1) {
    // the whole grid once: the lines the weights do not reach stay drawn as they are
    ReprojectTerrain();
    DrawTerrainGridRubber(RubberIndex);
    s.firstDraw = 2;
  } else {
    DrawMarkedGridLines(RubberIndex);
    s.firstDraw = 0;
  }
  SetDrawColor(previous);
}

ZoneDragRecord ZoneDrag;
int32_t ZonePickedEdge = -1;
Vec3 ZonePickedPoint;

int32_t StartZoneAtClick(int32_t clickFlags) {
  TerrainEditRecord& s = TerrainEdit;
  POLY* zone = s.zone;
  if (!zone || zone->count < 2) return 1;
  // a corner of the zone first, then an edge, on the screen as the user sees them
  const int n = zone->count;
  std::vector<Vec3> world, screen;
  int k = 0;
  for (EDGE* e = zone->edges; e && k < n; e = e->next, ++k) {
    world.push_back(e->point->pos);
    Vec3 p;
    ProjectPoint(&p, &e->point->pos);
    screen.push_back(p);
  }
  int picked = -1;
  Vec3 at = {};
  for (int i = 0; i < (int)screen.size() && picked < 0; ++i)
    if (NearCursor(&screen[i])) picked = i, at = world[i];
  for (int i = 0; i < (int)screen.size() && picked < 0; ++i) {
    const int j = (i + 1) % (int)screen.size();
    if (!NearScreenSegment(&screen[i], &screen[j])) continue;
    const double dx = screen[j].x - screen[i].x, dy = screen[j].y - screen[i].y;
    const double along = ((CursorPoint.x - screen[i].x) * dx +
                          (CursorPoint.y - screen[i].y) * dy) /
                         (dx * dx + dy * dy);
    picked = i;
    at = Vec3{world[i].x + (world[j].x - world[i].x) * along,
              world[i].y + (world[j].y - world[i].y) * along, 0};
  }
  if (picked < 0) return 1;
  ZonePickedEdge = picked;
  ZonePickedPoint = at;
  s.outlineShown = 1;
  SetPromptBase(kPromptTerrainZone);
  return CallRubber(kToolZone, 1, clickFlags);
}

namespace {

int32_t AcceptZone() {
  TerrainEditRecord& s = TerrainEdit;
  s.zonePending = 0;
  SetTerrainSnap(1);
  if (!s.zone) {
    s.zone = CopyPoly(s.outline, kCopyOne | kCopyNewPoints);
    if (s.zone) s.zone->link = nullptr;
  }
  CurrentTerrainToLocal();
  ZoneSurface = CurShadeNumber();
  WeightBetweenOutlines(s.outline, s.zone ? s.zone : s.outline);
  CurrentTerrainToWorld();
  ReturnedPoly = nullptr;
  s.refZ = CurrentPoint.point.z;
  s.firstDraw = 1;
  GridRubberShown = 1;
  RedrawTerrainActive();
  Vec3 first = s.outline && s.outline->edges ? s.outline->edges->point->pos : CurrentPoint.point;
  first.z = s.refZ;
  SetRefPointDir(&first, nullptr);
  Vec3 up = {0, 0, 1};
  FixCursorLine(&first, &up, 3);
  s.step = 4;
  return 1;
}

// Point mode: the grid point the starting right click snapped to becomes the centre.
int32_t StartPointMode() {
  TerrainEditRecord& s = TerrainEdit;
  TRRN* t = CurrentTerrain;
  Vec3 at;
  if (s.startSnapKind != kTerrainPointHit || !TerrainSnapPoint(&at)) return 0;
  int found = -1;
  for (int i = 0, n = t->Nu * t->Nv; i < n && found < 0; ++i)
    if (fabs(t->points[i].pos.x - at.x) < kSideTol && fabs(t->points[i].pos.y - at.y) < kSideTol &&
        fabs(t->points[i].pos.z - at.z) < kSideTol)
      found = i;
  if (found < 0) return 0;
  s.awaitingOutline = 0;
  s.pointMode = 1;
  s.step = 3;
  s.centreCol = found % t->Nu;
  s.centreRow = found / t->Nu;
  PromptPrintf(kPromptTerrainPointZone);
  return 1;
}

// The zone drawn round the centre point has come back: the weights fall from the point out to it.
int32_t TakePointZone() {
  TerrainEditRecord& s = TerrainEdit;
  POLY* zone = ReturnedPoly;
  ReturnedPoly = nullptr;
  if (!zone) return 1;
  ClearTempPolyMarks(zone);
  CurrentTerrainToLocal();
  ZoneSurface = CurShadeNumber();
  WeightTowardsPoint(s.centreCol, s.centreRow, zone);
  CurrentTerrainToWorld();
  s.zone = GroundCopy(zone);
  if (!(zone->state & kStateMark)) DeletePolyQuiet(zone);
  s.pointMode = 0;
  TRRN* t = CurrentTerrain;
  Vec3 centre = t->points[s.centreRow * t->Nu + s.centreCol].pos;
  s.refZ = centre.z;
  s.firstDraw = 1;
  GridRubberShown = 1;
  RedrawTerrainActive();
  s.step = 4;
  SetRefPointDir(&centre, nullptr);
  Vec3 up = {0, 0, 1};
  FixCursorLine(&centre, &up, 3);
  return 1;
}

void DrawCentreMark() {
  TRRN* t = CurrentTerrain;
  TerrainEditRecord& s = TerrainEdit;
  if (!t || !t->points || s.centreRow >= t->Nv || s.centreCol >= t->Nu) return;
  const Vec3& p = t->points[s.centreRow * t->Nu + s.centreCol].pos;
  const double d = 0.1 * (t->DeltaU > 0 ? t->DeltaU : -t->DeltaU);
  const Vec3 a = {p.x - d, p.y - d, p.z}, b = {p.x + d, p.y - d, p.z}, c = {p.x + d, p.y + d, p.z},
             e = {p.x - d, p.y + d, p.z};
  RubberModelLine(a, b);
  RubberModelLine(b, c);
  RubberModelLine(c, e);
  RubberModelLine(e, a);
}

void FinishModification(bool keep) {
  TerrainEditRecord& s = TerrainEdit;
  TempPoly = nullptr;
  DeleteEditPolys();
  CurrentTerrainToWorld();
  GridRubberShown = 0;
  SetTerrainSnap(1);
  ClearGravity();
  ClearFixing();
  if (keep) {
    // the points of no weight were left alone while dragging: the normals next to the changed
    // ones are taken again
    TRRN* t = CurrentTerrain;
    for (int i = 0, n = t && t->points ? t->Nu * t->Nv : 0; i < n; ++i) t->points[i].stamp = 0;
    BuildTerrainWalls();
    for (Node* w = CurrentTerrain ? CurrentTerrain->walls : nullptr; w && NodeKind(w) == kKindPoly;
         w = NextSibling(w))
      static_cast<POLY*>(w)->shade = (int16_t)WallSurface;
    WallSurface = CurShadeNumber();
    SetModelModified();
  } else {
    RestoreStatusState(&s.saved);
    RestoreTerrainBackup();
    if (CurrentTerrain) CurrentTerrain->tflag &= (uint8_t)~kTerrainLocal;
  }
  DrapeChildParcel(CurrentTerrain);
  RefreshChangedTerrain();
  s.step = 1;
}

}  // namespace

int32_t ModTrn(int32_t msg, int32_t arg) {
  TerrainEditRecord& s = TerrainEdit;
  switch (msg) {
    case INI: {
      TRRN* t = CurrentTerrain;
      if (!t) {
        Warning(kMsgTerrainQuestion, kMsgNoTerrain);
        return 0;
      }
      FreeDrapedParcel(t);
      s.firstDraw = 1;
      s.startRight = RightButton != 0;
      s.startSnapKind = GravityHit.kind;
      // a right click starts the tool only on a grid point
      if (s.startRight && s.startSnapKind != kTerrainPointHit) return 0;
      BeginTerrainEdit(t);
      // a right click on a grid point: the change centres on that point
      if (s.startRight) {
        if (StartPointMode()) return 1;
        RestoreStatusState(&s.saved);
        return 0;
      }
      SetPromptBase(kPromptTerrainOutline);
      return CallRubber(1, 1, kWaitForClick);
    }
    case ASK:
      switch (arg) {
        case MOV: return 1;
        case SUB: return RubberState != 0 ? 1 : 0;
        case TRC: TraceName = "ModTrn"; return -1;
        case HLP:
          if (s.step == 3 && s.pointMode) {
            SetPromptBase(kPromptTerrainPointZone);
            ShowToolPrompt(1);
            SetPromptBase(0);
            return -1;
          }
          if (s.step >= 3) return kPromptTerrainModify + s.step;
          SetPromptBase(s.step == 2 ? kPromptTerrainZone : kPromptTerrainStart);
          ShowToolPrompt(s.step == 2 ? kToolOffsetCode : 1);
          SetPromptBase(0);
          return -1;
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case DRW:
      if (s.pointMode || (s.step == 3)) {
        DrawCentreMark();
        return 1;
      }
      if (s.outlineShown || s.zonePending) {
        DrawZoneEditing();
        return 1;
      }
      if (s.step == 4) DrawHeightRubber();
      return 1;
    case MOV:
      if (s.zonePending || s.awaitingOutline || s.step != 4) return 1;
      LiftZoneFromBackup(CurrentPoint.point.z - s.refZ);
      return 1;
    case DEF:
      if (s.zonePending) return (arg & kClickRight) ? AcceptZone() : StartZoneAtClick(arg);
      if (s.pointMode) {
        if (arg & kClickRight) return 1;  // the click that chose the point
        SetPromptBase(kPromptTerrainPointZone);
        return CallRubber(1, 1, kWaitForClick);
      }
      RestoreStatusState(&s.saved);
      return 0;
    case TRF: TransformZoneEditing(); return 1;
    case SUB:
    case TRC: return 0;
    case RET:
      SetPromptBase(0);
      if (s.awaitingOutline) return PrepareOutline();
      if (s.pointMode) return TakePointZone();
      if (s.zonePending) {
        KeepZoneAfterRun();
        if (RightButton) return AcceptZone();
      }
      return 1;
    case ESC: FinishModification(false); return 1;
    case END: FinishModification(true); return 0;
    case INP: NotifyToolSelected(1); return 1;
    default: return 1;
  }
}

void RegisterTerrainTools() {
  SetToolProc(kToolRectTerrain, TrnRectPoly);
  SetToolProc(kToolModifyTerrain, ModTrn);
  SetToolProc(kToolTerrainNet, ModNet);
  SetToolProc(kToolZone, Zona);
  SetToolProc(kToolPlateau, Plateau);
  SetToolProc(kToolPlateauPlane, PlPl);
  SetToolProc(kToolParcel, DefParc);
  SetToolProc(kToolPatch, DefPatch);
}

// ---- ModNet ----------------------------------------------------------------------------------

namespace {

struct NetEditRecord {
  int32_t dragging;
  int32_t polygon;  // the cells under a drawn polygon are refined
  int32_t axis;     // 0: a column border (the drag runs along u), 1: a row border
  int32_t dir;      // -1 the first column or row, +1 the last
  double start;     // local coordinate along the axis where the drag began
  double spacing;
  int32_t count;    // lines added (positive) or cut away (negative)
  int32_t savedCellsU, savedCellsV;
} Net;

// The cell count shown while lines are added or cut away: at least one cell stays.
void ShowDragCounts() {
  TRRN* t = CurrentTerrain;
  const int lines = Net.axis == 0 ? t->Nu : t->Nv;
  int cells = lines - 1 + Net.count;
  if (cells < 1) cells = 1;
  if (Net.axis == 0) {
    TerrainCellsU = cells;
    RedrawItem(kItemCellsU);
  } else {
    TerrainCellsV = cells;
    RedrawItem(kItemCellsV);
  }
}

// The lines a drag to the local coordinate q gives: whole spacings, a half not counted.
int DragCount(double q) {
  double n = (q - Net.start) / Net.spacing;
  double whole = ceil(fabs(n) - 0.5);
  if (whole < 0) whole = 0;
  int count = (int)whole * (n < 0 ? -1 : 1) * Net.dir;
  TRRN* t = CurrentTerrain;
  const int lines = Net.axis == 0 ? t->Nu : t->Nv;
  if (lines + count < 2) count = 2 - lines;
  if (lines + count > kMaxTerrainSide) count = kMaxTerrainSide - lines;
  return count;
}

// The drag's rubber. Lines added: the grid of the new lines, sloping from the border's heights
// down to the ground at the outermost, joined to the border. Lines cut away: the border line
// where the drag puts it, its ends joined to the grid's corners.
void DrawNetDrag() {
  TRRN* t = CurrentTerrain;
  if (!Net.dragging || !t || !t->points) return;
  const int nu = t->Nu, nv = t->Nv;
  const Vec3 axis = Net.axis == 0 ? Vec3{t->cos, t->sin, 0} : Vec3{-t->sin, t->cos, 0};
  const int lineLen = Net.axis == 0 ? nv : nu;
  auto borderPoint = [&](int j) -> const TerrainPoint& {
    if (Net.axis == 0) return t->points[j * nu + (Net.dir < 0 ? 0 : nu - 1)];
    return t->points[(Net.dir < 0 ? 0 : nv - 1) * nu + j];
  };
  if (Net.count > 0) {
    const int lines = Net.count + 1;  // the border and the added lines
    std::vector<TerrainPoint> block((size_t)lines * lineLen, TerrainPoint{});
    for (int j = 0; j < lineLen; ++j)
      for (int d = 0; d < lines; ++d) {
        const Vec3& b = borderPoint(j).pos;
        const double along = d * Net.spacing * Net.dir;
        Vec3 p = {b.x + axis.x * along, b.y + axis.y * along, b.z * (Net.count - d) / Net.count};
        TerrainPoint& q = Net.axis == 0 ? block[(size_t)j * lines + d] : block[(size_t)d * lineLen + j];
        q.pos = p;
        ProjectPoint(&q.scr, &p);
      }
    if (Net.axis == 0)
      DrawPointGrid(block.data(), lines, lineLen);
    else
      DrawPointGrid(block.data(), lineLen, lines);
    return;
  }
  const double along = Net.count * Net.spacing * Net.dir;
  Vec3 a = borderPoint(0).pos, b = borderPoint(lineLen - 1).pos;
  Vec3 a2 = {a.x + axis.x * along, a.y + axis.y * along, 0};
  Vec3 b2 = {b.x + axis.x * along, b.y + axis.y * along, 0};
  RubberModelLine(a2, b2);
  RubberModelLine(a, a2);
  RubberModelLine(b, b2);
}

// Where a point lies on the grid: outside it, on a border, or inside with the column and row
// lines at or beyond it (and whether it lies on them).
struct GridPlace {
  bool outside, border;
  int col, row;
  int onCol, onRow;
  int axis, dir;  // the border it lies on, the last that holds in the order u0, uMax, v0, vMax
};

GridPlace PlaceOnGrid(const Vec3& point) {
  TRRN* t = CurrentTerrain;
  GridPlace g = {};
  if (!t) {
    // no terrain (cleared while the tool waited): nothing lies on a grid
    g.outside = true;
    return g;
  }
  Vec3 p;
  PointToTerrainLocal(&p, &point);
  g.col = FindGridLine(0, p.x, &g.onCol);
  g.row = FindGridLine(1, p.y, &g.onRow);
  g.outside = g.col == 0 && !g.onCol;
  g.outside = g.outside || g.col >= t->Nu || (g.row == 0 && !g.onRow) || g.row >= t->Nv;
  const bool u0 = g.col == 0 && g.onCol, u1 = g.col == t->Nu - 1 && g.onCol;
  const bool v0 = g.row == 0 && g.onRow, v1 = g.row == t->Nv - 1 && g.onRow;
  g.border = !g.outside && (u0 || u1 || v0 || v1);
  if (u0) g.axis = 0, g.dir = -1;
  if (u1) g.axis = 0, g.dir = 1;
  if (v0) g.axis = 1, g.dir = -1;
  if (v1) g.axis = 1, g.dir = 1;
  return g;
}

// The click decides: outside the grid the whole grid is refined, on a border a drag starts,
// inside the cell under it is split. 0 when the tool ends, 1 while a drag goes on.
int32_t NetClick(const Vec3& point) {
  TRRN* t = CurrentTerrain;
  if (!t) return 0;
  const GridPlace g = PlaceOnGrid(point);
  if (g.outside) {
    SaveTerrainBackup();
    t->tflag |= kTerrainChanged;
    RefineTerrainGrid();
    if (t->child && NodeKind(t->child) == kKindParcl) {
      POLY* chain = static_cast<ChainNode*>(t->child)->chain;
      if (chain) MarkParcelCells(chain);
    }
    return 0;
  }
  if (g.border) {
    Net.dragging = 1;
    Net.axis = g.axis;
    Net.dir = g.dir;
    Net.spacing = fabs(Net.axis == 0 ? t->DeltaU : t->DeltaV);
    Vec3 p;
    PointToTerrainLocal(&p, &point);
    Net.start = Net.axis == 0 ? p.x * (t->DeltaU < 0 ? -1 : 1) : p.y * (t->DeltaV < 0 ? -1 : 1);
    Net.count = 0;
    Vec3 direction = Net.axis == 0 ? Vec3{t->cos, t->sin, 0} : Vec3{-t->sin, t->cos, 0};
    FixCursorLine(&point, &direction, 5);
    return 1;
  }
  // a cell split: a row and a column through the click unless it lies on their lines
  if (!g.onRow) {
    SaveTerrainBackup();
    t->tflag |= kTerrainChanged;
    InsertGridRow(g.row);
  }
  if (!g.onCol) {
    SaveTerrainBackup();
    t->tflag |= kTerrainChanged;
    InsertGridColumn(g.col);
  }
  return 0;
}

void FinishNetEdit() {
  TRRN* t = CurrentTerrain;
  ClearFixing();
  CurrentTerrainToWorld();
  if (Net.dragging && Net.count != 0) {
    SaveTerrainBackup();
    t->tflag |= kTerrainChanged;
    ResizeGridAtBorder(Net.axis, Net.dir, Net.count);
  }
  BuildTerrainWalls();
  for (Node* w = t->walls; w && NodeKind(w) == kKindPoly; w = NextSibling(w))
    static_cast<POLY*>(w)->shade = (int16_t)CurShadeNumber();
  DrapeChildParcel(t);
  GridRubberShown = 0;
  ClearGravity();
  TempPoly = nullptr;
  TerrainCellsU = t->Nu - 1;
  TerrainCellsV = t->Nv - 1;
  RedrawItem(kItemCellsU);
  RedrawItem(kItemCellsV);
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) t->points[i].stamp = 0;
  const bool dragged = Net.dragging != 0;
  Net.dragging = 0;
  Net.count = 0;
  RefreshChangedTerrain();
  if (!dragged) {
    // the new fine lines stay shown for a while, whether density lines are shown or not; the
    // view's timer takes them away again
    TickDelays.terrain = kShowForAWhile;
    RefreshTerrainEdgesNoDensity();
    RedrawTerrainActive();
  }
  SetModelModified();
}

// The Delete key: the row and the column whose lines lie under the cursor are taken out.
int32_t NetDeleteKey() {
  TRRN* t = CurrentTerrain;
  // the point under the pointer: the view's cursor point follows the pointer whether or not a
  // tool runs (the engine's current point only while one does)
  const Vec3 cursor = ViewCursor.valid ? ViewCursor.point : CurrentPoint.point;
  const GridPlace g = PlaceOnGrid(cursor);
  if (g.outside || g.border) return ASKED_FEATURE_HANDLED;
  CurrentTerrainToWorld();
  if (g.onRow) {
    SaveTerrainBackup();
    RemoveGridRow(g.row);
  }
  if (g.onCol) {
    SaveTerrainBackup();
    RemoveGridColumn(g.col);
  }
  t->tflag |= kTerrainChanged;
  for (int i = 0, n = t->Nu * t->Nv; i < n; ++i) t->points[i].stamp = 0;
  UpdateTerrainNormals();
  GridRubberShown = 0;
  RedrawTerrainActive();
  TerrainCellsU = t->Nu - 1;
  TerrainCellsV = t->Nv - 1;
  RedrawItem(kItemCellsU);
  RedrawItem(kItemCellsV);
  ClearGravity();
  SetModelModified();
  return 0;
}

}  // namespace

int32_t ModNet(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: {
      TRRN* t = CurrentTerrain;
      if (!t || !t->points || t->Nu < 2 || t->Nv < 2) return 0;
      FreeDrapedParcel(t);
      CurrentTerrainToWorld();
      RubberState = 0;
      GridRubberShown = 0;
      Net.dragging = 0;
      Net.polygon = 0;
      Net.count = 0;
      Net.savedCellsU = TerrainCellsU;
      Net.savedCellsV = TerrainCellsV;
      return 1;
    }
    case ASK:
      switch (arg) {
        case MOV: return Net.dragging ? 1 : 0;
        case SUB: return RubberState != 0 ? 1 : 0;
        case TRC: TraceName = "ModNet"; return -1;
        case HLP: return kPromptTerrainNet;
        default: return 0;
      }
    case DRW: DrawNetDrag(); return Net.dragging ? 1 : 0;
    case MOV: {
      if (!Net.dragging) return 0;
      Vec3 p;
      PointToTerrainLocal(&p, &CurrentPoint.point);
      const double q = Net.axis == 0 ? p.x * (CurrentTerrain->DeltaU < 0 ? -1 : 1)
                                     : p.y * (CurrentTerrain->DeltaV < 0 ? -1 : 1);
      Net.count = DragCount(q);
      ShowDragCounts();
      return 1;
    }
    case DEF:
      if (Net.dragging) return 0;
      if (RubberState == 0 && (arg & kClickRight)) {
        // the cells under a polygon drawn next are refined
        Net.polygon = 1;
        RubberState = 1;
        SetPromptBase(kPromptTerrainNet);
        return CallRubber(1, 1, kWaitForClick);
      }
      RubberState = 1;
      return NetClick(CurrentPoint.point);
    case RET: {
      SetPromptBase(0);
      POLY* drawn = ReturnedPoly;
      ReturnedPoly = nullptr;
      if (!drawn) return 0;
      CurrentTerrainToWorld();
      SaveTerrainBackup();
      CurrentTerrain->tflag |= kTerrainChanged;
      RefineGridUnderPoly(drawn);
      if (!(drawn->state & kStateMark)) DeletePolyQuiet(drawn);
      return -1;
    }
    case TRF:
      CurrentTerrainToWorld();
      ReprojectTerrain();
      return 1;
    case SUB:
    case TRC: return 0;
    case ESC:
      ClearFixing();
      TerrainCellsU = Net.savedCellsU;
      TerrainCellsV = Net.savedCellsV;
      RedrawItem(kItemCellsU);
      RedrawItem(kItemCellsV);
      GridRubberShown = 0;
      TempPoly = nullptr;
      Net.dragging = 0;
      Net.count = 0;
      DrapeChildParcel(CurrentTerrain);
      return 1;
    case END: FinishNetEdit(); return 0;
    case KEY:
      if ((arg & 0xFF) == 0x2E && !Net.dragging) return NetDeleteKey();
      return (arg & 0xFFFF) == 0x2020 ? ASKED_FEATURE_HANDLED : 0;
    case CHG: return ASKED_FEATURE_HANDLED;
    default: return 1;
  }
}

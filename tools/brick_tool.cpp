// The Brick tool (tool code 90): walls raised from a drawn outline, one quadrilateral face per
// edge, to a height from the cursor or the panel "brickup"; the top outline stays as the
// active constructor for the next course. Its item procedure Dyn_Brickup is here too.
#include "tools/tools.h"

#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"

#include <math.h>
#include <stdio.h>

namespace {

const int kModeRunning = 1, kModeCommonTop = 2, kModeVertical = 4, kModeCircular = 8;

struct BrickStateRecord {
  int32_t stage;  // 0 idle, 1 outline input, 2 height input
  POLY* outline;
  Vec3 basePoint;
  Vec3 direction;
  int32_t mode;
  int32_t remembered[3];  // items 4918, 4921, 4920 at INI
  double rememberedHeight;
  double lastOffset;  // the offset the rubber was drawn with
  Vec3 centre;        // of a regular-polygon outline
};
BrickStateRecord BrickState;

bool Reversed() { return GetPanelItemState(kItemPositiveNormal) != 0; }

void SetModeFromItems() {
  BrickState.mode = kModeRunning;
  if (!GetPanelItemState(kItemBrickParallelTop)) BrickState.mode |= kModeCommonTop;
  if (GetPanelItemState(kItemBrickVertical)) BrickState.mode |= kModeVertical;
}

Vec3 PlaneNormal() {
  Vec3 n = {0, 0, 1};
  if (!GetWorkPlaneNormal(&n)) n = Vec3{0, 0, 1};
  return n;
}

double SignedOffset() {
  double h = BuildDefaults.floorHeight;
  return Reversed() ? -h : h;
}

bool IsRegularSubType(int sub) {
  return sub == kSubTypeSide || sub == kSubTypeCentre || sub == kSubTypeDiameter ||
         sub == kSubTypeCentre2 || sub == kSubTypeDiameter2;
}

// Puts the top on the plane of its points, or on the HyperPlane when they are not planar.
void PutTopOnPlane(POLY* top) {
  PlaneEq eq;
  if (top->count >= 3 && ComputePolyPlane(top, &eq)) {
    int flipped = 0;
    PLANE* plane = FindPlane(&eq, &flipped);
    if (plane) {
      InsertToPlane(top, plane, kInsertUnique | kInsertAboveFirst);
      if (flipped) top->attr |= kPolyFlipped;
      if (top->attr & kPolyClosed) SetPolyDirection(top);
      return;
    }
  }
  top->attr |= kPolyOwnHyperPlane | kPolyOnHyperPlane;
  if (HyperPlane) InsertToPlane(top, HyperPlane, 0);
}

}  // namespace

void BrickTopPoint(Vec3* out, const Vec3* base, double topLevel) {
  double offset = BrickState.lastOffset;
  Vec3 d;
  if (BrickState.mode & kModeVertical) {
    d = Vec3{0, 0, offset};
  } else {
    Vec3 n = PlaneNormal();
    VecScale(&d, &n, offset);
  }
  if ((BrickState.mode & kModeCommonTop) && fabs(d.z) > 1e-5)
    VecScale(&d, &d, (topLevel - base->z) / d.z);
  VecAdd(out, base, &d);
}

Node* BuildBrick(POLY* outline) {
  if (!outline || !outline->count) return nullptr;
  if (outline->plane && outline->plane != HyperPlane) {
    Vec3 n = PlaneNormal(), m = {outline->plane->eq.a, outline->plane->eq.b, outline->plane->eq.c};
    if (fabs(VecDot(&n, &m)) < 1e-5) {
      WarningBox(kMsgBrickCaption, kMsgBrickPerpendicular);
      return nullptr;
    }
  }
  if (outline->count < 2) return nullptr;
  int circular = BrickState.mode & kModeCircular;
  SetModeFromItems();
  BrickState.mode |= circular;
  BrickState.lastOffset = SignedOffset();
  double topLevel = outline->edges->point->pos.z + BrickState.lastOffset;
  // the top outline: a constructor
  POLY* top = NewPoly();
  if (!top) return nullptr;
  top->state = outline->state & kStateCopyMask;
  top->attr = (uint8_t)(((outline->attr & ~kPolyHole) | kPolyCnstr) &
                        ~(kPolyOwnHyperPlane | kPolyOnHyperPlane | kPolyFlipped));
  EdgeCursor cells = StartEdges(top);
  for (EDGE* e = outline->edges; e; e = e->next) {
    EDGE* t = AppendNewVertex(&cells);
    if (!t) {
      FreePolyChain(top);
      return nullptr;
    }
    BrickTopPoint(&t->point->pos, &e->point->pos, topLevel);
  }
  PutTopOnPlane(top);
  Node* cnstr = NewCnstr();
  if (!cnstr) {
    DeletePoly(top);
    return nullptr;
  }
  AdoptPolys(cnstr, top);
  LinkChild(&CnstrHead, cnstr);
  MarkCnstr(cnstr);
  if (UndoRecordingOn()) PushUndoElem(cnstr);
  // the side faces
  std::vector<EDGE*> lower, upper;
  for (EDGE* e = outline->edges; e; e = e->next) lower.push_back(e);
  for (EDGE* e = top->edges; e; e = e->next) upper.push_back(e);
  size_t n = lower.size();
  size_t edges = (outline->attr & kPolyClosed) ? n : n - 1;
  POLY* first = nullptr;
  POLY* last = nullptr;
  for (size_t i = 0; i < edges; ++i) {
    size_t j = (i + 1) % n;
    VRTX* a = lower[i]->point;
    VRTX* b = lower[j]->point;
    VRTX* a2 = upper[i]->point;
    VRTX* b2 = upper[j]->point;
    PlaneEq eq;
    if (!PlaneThroughPoints(&a->pos, &b->pos, &a2->pos, &eq) &&
        !PlaneThroughPoints(&a->pos, &b->pos, &b2->pos, &eq))
      continue;
    VRTX* corners[4] = {a, b, b2, a2};
    POLY* face = FaceThrough(corners, 4, eq, false);
    if (!face) continue;
    if (BrickState.mode & kModeCircular) {
      // a sector's edges from the centre stay flat: the centre has no radial direction
      Vec3 va, vb;
      VecSub(&va, &a->pos, &BrickState.centre);
      VecSub(&vb, &b->pos, &BrickState.centre);
      if (VecNormalize(&va, &va) && VecNormalize(&vb, &vb)) {
        PackedNormal words[4] = {PackNormal(&va), PackNormal(&vb), PackNormal(&vb),
                                 PackNormal(&va)};
        int k = 0;
        for (EDGE* e = face->edges; e; e = e->next) e->word = words[k++];
      }
    }
    face->shade = BuildDefaults.wallShade;
    CleanPolyDirection(face);
    face->viewStamp = 0;
    InsertDepthList(face);
    if (last)
      last->link = face;
    else
      first = face;
    last = face;
  }
  BrickState.mode &= ~kModeCircular;
  if (!first) return nullptr;
  WALL* wall = NewWall();
  if (!wall) {
    DeletePoly(first);
    return nullptr;
  }
  wall->thickness = BuildDefaults.wallThickness;
  AdoptPolys(wall, first);
  if (ActiveCell)
    SetCurActive(top);
  else
    SetActive(top);
  return wall;
}

// ---- the tool -------------------------------------------------------------------------------------

static void DrawBrickRubber(int erasing) {
  POLY* outline = BrickState.outline;
  if (!outline || !outline->count) return;
  if (!erasing) BrickState.lastOffset = SignedOffset();
  TraceMasked(0x01000000, "\n\t%s height = %lf", erasing ? "CLEAR" : "DRAW",
              BuildDefaults.floorHeight);
  // the outline is drawn in input order here; the wall is built from it reversed, starting
  // with its last-drawn vertex, whose level the common top takes
  EDGE* lastDrawn = outline->edges;
  while (lastDrawn->next) lastDrawn = lastDrawn->next;
  double topLevel = lastDrawn->point->pos.z + BrickState.lastOffset;
  Vec3 previous = {0, 0, 0}, firstTop = {0, 0, 0};
  bool any = false;
  for (EDGE* e = outline->edges; e; e = e->next) {
    Vec3 t;
    BrickTopPoint(&t, &e->point->pos, topLevel);
    RubberModelLine(e->point->pos, t);
    if (any) RubberModelLine(previous, t);
    else firstTop = t;
    previous = t;
    any = true;
  }
  if (outline->attr & kPolyClosed) RubberModelLine(previous, firstTop);
}

static void HeightFromCursor() {
  BuildDefaults.floorHeight = Dist(BrickState.basePoint, CurrentPoint.point);
  RedrawItem(kItemBrickHeight);
}

static void FixExtrusionLine() {
  FixCursorLine(&BrickState.basePoint, &BrickState.direction, 1);
}

static void EndBrick() {
  SetPromptBase(0);
  BrickState.stage = 0;
  EnableItem(kItemBrickLock);
}

int32_t Brick(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI:
      BrickState.rememberedHeight = BuildDefaults.floorHeight;
      BrickState.remembered[0] = GetPanelItemState(kItemBrickLock) != 0;
      BrickState.remembered[1] = GetPanelItemState(kItemBrickVertical) != 0;
      BrickState.remembered[2] = GetPanelItemState(kItemBrickParallelTop) != 0;
      SetModeFromItems();
      BrickState.stage = 1;
      BrickState.outline = nullptr;
      return CallRubber(1, 1, kWaitForClick);
    case ASK:
      if (arg == MOV) {
        bool moved = CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y;
        if (moved && BrickState.stage == 2 && !GetPanelItemState(kItemBrickLock)) HeightFromCursor();
        return moved ? 1 : 0;
      }
      if (arg == TRC) {
        TraceName = "Brick";
        return 0;
      }
      if (arg == HLP) {
        if (BrickState.stage == 2) return kPromptBrickHeight;
        ShowToolPrompt(1);
        return -1;
      }
      return 0;
    case DRW:
      if (BrickState.stage == 0) return 1;
      if (!GetPanelItemState(kItemBrickLock) && !RubberOn && BrickState.stage == 2)
        HeightFromCursor();
      DrawBrickRubber(RubberOn);
      return 1;
    case DEF: return BrickState.stage == 2 ? 0 : 1;
    case RET: {
      if (!ReturnedPoly) return 0;
      POLY* outline = ReturnedPoly;
      ReturnedPoly = nullptr;
      // a marked polygon stays with the input: the brick stands on a copy of the rubber
      // outline with new points that keep the cells' and the points' flags
      if ((outline->state & kStateMark) && RubberPoly)
        outline = CopyPoly(RubberPoly, kCopyFlags | kCopyNewPoints);
      BrickState.outline = outline;
      BrickState.basePoint = CurrentPoint.point;
      SetPromptBase(kPromptBrickHeight);
      BrickState.stage = 2;
      SetModeFromItems();
      BrickState.direction = (BrickState.mode & kModeVertical) ? Vec3{0, 0, 1} : PlaneNormal();
      if (GetPanelItemState(kItemBrickLock)) return -1;
      FixExtrusionLine();
      return 1;
    }
    case MOD:
      if (BrickState.stage == 0) return 1;
      if (arg == kItemBrickParallelTop || arg == kItemBrickVertical) {
        Vec3 n = PlaneNormal();
        bool horizontal = fabs(n.x) <= 1e-5 && fabs(n.y) <= 1e-5;
        if (horizontal && arg == kItemBrickParallelTop) {
          SetModeFromItems();
          return 1;
        }
        DrawBrickRubber(1);
        SetModeFromItems();
        if (arg == kItemBrickVertical && !horizontal && BrickState.stage == 2) {
          BrickState.direction = (BrickState.mode & kModeVertical) ? Vec3{0, 0, 1} : n;
          ClearFixing();
          FixExtrusionLine();
        }
        DrawBrickRubber(0);
        return 1;
      }
      if (arg == kItemPositiveNormal || arg == kItemBrickLock) {
        DrawBrickRubber(1);
        DrawBrickRubber(0);
      }
      return 1;
    case KEY: return arg == kKeyCtrlTab ? ASKED_FEATURE_HANDLED : 0;
    case CHG:
      TogglePanelItem(ViewCtrlHeld ? kItemBrickVertical : kItemBrickParallelTop);
      SetModeFromItems();
      return ASKED_FEATURE_HANDLED;
    case INP:
      if (BrickState.stage == 2)
        SetFocusItem(kItemBrickHeight);
      else
        NotifyToolSelected(1);
      return 1;
    case ESC:
      if (BrickState.outline) DeletePolyQuiet(BrickState.outline);
      BrickState.outline = nullptr;
      BuildDefaults.floorHeight = BrickState.rememberedHeight;
      RedrawItem(kItemBrickHeight);
      (BrickState.remembered[0] ? PressPanelItem : ReleasePanelItem)(kItemBrickLock);
      (BrickState.remembered[1] ? PressPanelItem : ReleasePanelItem)(kItemBrickVertical);
      (BrickState.remembered[2] ? PressPanelItem : ReleasePanelItem)(kItemBrickParallelTop);
      EndBrick();
      return 1;
    case END: {
      POLY* outline = BrickState.outline;
      BrickState.outline = nullptr;
      if (outline) {
        ReversePoly(outline);
        if (IsRegularSubType(RunSubType)) {
          BrickState.mode |= kModeCircular;
          GetContourCentre(&BrickState.centre);
        }
        if (!CurBuild && !NoCurBuildFlag) NewCurBuilding();
        if (!CurFloor && !NoCurFloorFlag && CurBuild) NewCurFloor(1);
        Node* wall = BuildBrick(outline);
        if (wall) {
          RegisterAndLink(wall);
          DrawModel(&ModelHead);
        }
        DeletePolyQuiet(outline);
      }
      EndBrick();
      return 1;
    }
    default: return 1;
  }
}

// ---- the panel ------------------------------------------------------------------------------------

int32_t Dyn_Brickup(int32_t id, int32_t notification, intptr_t argument) {
  char* text = reinterpret_cast<char*>(argument);
  switch (notification) {
    case kNotifyPressed:
    case kNotifyReleased:
    case kNotifyKeyPressed:
    case kNotifyKeyReleased:
      if (id == kItemBrickLock || id == kItemBrickParallelTop || id == kItemBrickVertical)
        Brick(MOD, id);
      return 0;
    case kNotifySetText: {
      if (id != kItemBrickHeight || !text) return 0;
      bool drawn = BrickState.stage == 2;
      if (drawn) DrawBrickRubber(1);
      double v;
      if (ParseItemValue(id, text, &v) || sscanf(text, "%lf", &v) == 1) BuildDefaults.floorHeight = v;
      PressPanelItem(kItemBrickLock);
      RedrawItem(kItemBrickHeight);
      if (drawn) DrawBrickRubber(0);
      return 1;
    }
    case kNotifyGetText:
      if (id != kItemBrickHeight || !text) return 0;
      if (!FormatItemValue(id, text, BuildDefaults.floorHeight))
        snprintf(text, kValueTextSize, "%6.1lf", BuildDefaults.floorHeight);
      return 0;
    case kNotifyWidestText:
      if (id != kItemBrickHeight || !text) return 0;
      if (!GetWidestValueText(id, text)) snprintf(text, kValueTextSize, "%6.1lf", -123.1);
      return 0;
    default: return 0;
  }
}

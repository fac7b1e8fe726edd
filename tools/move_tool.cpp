// The move tool (tool code 17): the selection moved or copied along a vector given by two
// clicks, by the typed components of the move panel, or by dragging the selection with the
// selection tool; copies spread along the vector or shared out over it. Also the state the
// four transformation tools share and the helpers they use on the copy buffers' records.
#include "tools/tools.h"

#include "core/options.h"
#include "colour/colour.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/item_state_service.h"
#include "shell/status_line_service.h"

#include <math.h>

TransformStateRecord TransformState;

static const double kArrowHeadPixels = 12;

void InitTransformDefaults() {
  TransformStateRecord& s = TransformState;
  s.toolCopies = CopyNumber.Get() > 0 ? CopyNumber.Get() : 0;
  s.shift = 0;
  s.axis = Vec3{0, 0, 1};
  s.typedAxis = s.axis;
  s.frame[0] = Vec3{1, 0, 0};
  s.frame[1] = Vec3{0, 1, 0};
  s.frame[2] = Vec3{0, 0, 1};
  s.factors = Vec3{1, 1, 1};
}

// ---- shared by the four tools ----------------------------------------------------------------

static int SelectedSeen = 0;
static int SeeSelected(Node* n) {
  if (n->state & kStateSelected) ++SelectedSeen;
  return 0;
}

// The selection as it stands, whether or not the view marks it (the selection counts read
// nothing while the display of selected elements is off).
int SelectedPolyCount() {
  SelectedSeen = 0;
  DoAllPoly(&ModelHead, SeeSelected, kIterTree);
  DoAllPoly(&CnstrHead, SeeSelected, kIterTree);
  return SelectedSeen;
}

int RefuseEmptySelection() {
  if (SelectedPolyCount() > 0) return 0;
  bool polygons = CurSubTool == kSubPolygons || CurSubTool == kSubVertices;
  Warning(kMsgTransformCaption, polygons ? kMsgTransformNothingPolys : kMsgTransformNothing);
  return 1;
}

void TransformCopyRecord(CopyRecord* r) {
  for (PointCopy* c = r->points; c; c = c->next) {
    Vec3 at = c->position;
    if (!(c->flags & kPointCopyFixed)) MatTransformPoint(&at, &r->matrix, &c->position);
    ProjectPoint(&c->screen, &at);
  }
  for (ControlPointCopy* c = r->controlPoints; c; c = c->next) {
    Vec3 at;
    MatTransformPoint(&at, &r->matrix, &c->position);
    ProjectPoint(&c->screen, &at);
  }
}

void TransformAllCopies() {
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) TransformCopyRecord(FirstCopyRecord + i);
}

void DrawCopyRecords() {
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) {
    CopyRecord* r = FirstCopyRecord + i;
    for (EdgePair* e = r->edges; e; e = e->next) {
      if (!e->second) continue;
      DrawLine(&static_cast<PointCopy*>(e->first)->screen,
               &static_cast<PointCopy*>(e->second)->screen);
    }
    for (EdgePair* e = r->controlEdges; e; e = e->next) {
      if (!e->second) continue;
      DrawLine(&static_cast<ControlPointCopy*>(e->first)->screen,
               &static_cast<ControlPointCopy*>(e->second)->screen);
    }
  }
}

int CopiesHaveEdges() {
  if (!FirstCopyRecord) return 0;
  return FirstCopyRecord->edges || FirstCopyRecord->controlEdges ? 1 : 0;
}

int MakeCopyBuffers(int copies) {
  if (copies > 0)
    NewCopyBuffers(copies);
  else
    NewCopyBuffer();
  if (CopiesHaveEdges()) return 1;
  FreeCopyBuffers();
  return 0;
}

// A transformation that turns space inside out (a mirror, a negative factor) would turn each
// placed face's outline against its outer side: the copies' outlines run the other way round.
static void KeepFacesOutward() {
  if (!FirstCopyRecord) return;
  const Matrix4& m = FirstCopyRecord->matrix;
  double det = m.m[0][0] * (m.m[1][1] * m.m[2][2] - m.m[1][2] * m.m[2][1]) -
               m.m[0][1] * (m.m[1][0] * m.m[2][2] - m.m[1][2] * m.m[2][0]) +
               m.m[0][2] * (m.m[1][0] * m.m[2][1] - m.m[1][1] * m.m[2][0]);
  if (det >= 0) return;
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i)
    for (CopiedNode* c = FirstCopyRecord[i].nodes; c; c = c->next) {
      // a stretched neighbour, or a polygon moved by some of its corners, keeps its way round
      if (!c->copy || NodeKind(c->copy) != kKindPoly || !IsWhollySelected(c->source)) continue;
      POLY* shell = static_cast<POLY*>(c->copy);
      EDGE* head = nullptr;
      for (EDGE* e = shell->edges; e;) {
        EDGE* next = e->next;
        e->next = head;
        e->prev = next;
        head = e;
        e = next;
      }
      if (head) head->prev = nullptr;
      shell->edges = head;
    }
}

void CommitCopies() {
  KeepFacesOutward();
  if (TransformState.copies > 0) {
    PlaceCopies();
  } else {
    CopyMoveMode = 1;
    TransformSelectionInPlace();
    CopyMoveMode = 0;
  }
  SetSelDirty();
  DrawFullPicture();
}

// The value fields of the four panels: a tool chosen takes the others' out of the keyboard's
// list before it puts in its own, so that choosing the tools in turn never fills the list.
static const int kTransformFields[] = {
    kItemCopyCount,  kItemMoveX,       kItemMoveY,       kItemMoveZ,       kItemRotAngle,
    kItemShift,      kItemRotCentreX,  kItemRotCentreY,  kItemRotCentreZ,  kItemAxisX,
    kItemAxisY,      kItemAxisZ,       kItemFactorX,     kItemFactorY,     kItemFactorZ,
    kItemScaleCentreX, kItemScaleCentreY, kItemScaleCentreZ};

void TakeFocusFields(std::initializer_list<int> fields) {
  for (int id : kTransformFields) RemoveFocusItem(id);
  for (int id : fields) SetFocusItem(id);
}

void DrawHandleArrow(const Vec3* from, const Vec3* to) {
  DrawGizmoArrow(from, to, PixelSizeAt(to, kArrowHeadPixels), 1);
}

// ---- the move tool ---------------------------------------------------------------------------

static bool AllLocksDown() {
  return GetPanelItemState(kItemMoveLockX) && GetPanelItemState(kItemMoveLockY) &&
         GetPanelItemState(kItemMoveLockZ);
}

static void ReadMoveItems() {
  TransformStateRecord& s = TransformState;
  s.lock[0] = GetPanelItemState(kItemMoveLockX) ? 1 : 0;
  s.lock[1] = GetPanelItemState(kItemMoveLockY) ? 1 : 0;
  s.lock[2] = GetPanelItemState(kItemMoveLockZ) ? 1 : 0;
  s.distribute = GetPanelItemState(kItemMoveDistribute) ? 1 : 0;
}

static void RedrawMoveFields() {
  RedrawItem(kItemMoveX);
  RedrawItem(kItemMoveY);
  RedrawItem(kItemMoveZ);
}

// The move vector from the cursor (unlocked components), then every record's translation.
static void FollowCursor() {
  TransformStateRecord& s = TransformState;
  Vec3 v;
  VecSub(&v, &CurrentPoint.point, &s.centre);
  if (DragSelection) {
    s.second = v;
  } else if (RubberState > 0) {
    if (!s.lock[0]) s.second.x = v.x;
    if (!s.lock[1]) s.second.y = v.y;
    if (!s.lock[2]) s.second.z = v.z;
    RedrawMoveFields();
  }
  v = s.second;
  if (s.copies > 0 && s.distribute) VecScale(&v, &v, 1.0 / s.copies);
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) {
    CopyRecord* r = FirstCopyRecord + i;
    r->matrix.m[3][0] = (i + 1) * v.x;
    r->matrix.m[3][1] = (i + 1) * v.y;
    r->matrix.m[3][2] = (i + 1) * v.z;
    TransformCopyRecord(r);
  }
  s.applied = 1;
}

static void EndDrag() {
  DragSelection = 0;
}

// A drag of the selection: at its start snapping (4018) is pressed again when it was down
// before and the selection cursor's drag flag is set; at its end 4002 and 4018 are remembered,
// 4002 pressed, 4018 released and the flag cleared (the states the selection tool works in).
static void BeginSelectDrag() { GiveBackSelectStates(); }
static void EndSelectDrag() { RememberSelectStates(); }

static int MoveIni() {
  TransformStateRecord& s = TransformState;
  if (RefuseEmptySelection()) {
    EndDrag();
    return 0;
  }
  s.applied = 0;
  if (DragSelection) {
    s.copies = 0;
  } else {
    s.copies = s.toolCopies > 0 ? s.toolCopies : 0;
    ReadMoveItems();
    if (RubberState == 0 && AllLocksDown()) {
      ApplyTypedMove();
      return 0;
    }
  }
  if (!MakeCopyBuffers(s.copies)) {
    EndDrag();
    return 0;
  }
  TransformAllCopies();
  if (DragSelection) {
    // the base is the point pressed on: the cursor point the view took for the press (the
    // selection tool that ended before this start leaves the point of an earlier input)
    if (ViewCursor.valid) {
      CurrentPoint.point = ViewCursor.point;
      ProjectPoint(&CurrentPoint.projection, &CurrentPoint.point);
      CurrentPoint.x = ViewCursor.x;
      CurrentPoint.y = ViewCursor.y;
      RubberPoint = CurrentPoint.point;
    }
    RefPoint = CurrentPoint.point;
    LastClickPoint = CurrentPoint;
    s.centre = CurrentPoint.point;
    s.second = Vec3{0, 0, 0};
    BeginSelectDrag();
    RubberState = 1;
  }
  return 1;
}

static int MovePrompt() {
  if (RubberState == 0) {
    if (SelectedPolyCount() == 0) return kPromptMoveNothing;
    return AllLocksDown() ? kPromptMoveLocked : kPromptMoveBase;
  }
  return RubberState == 1 ? kPromptMoveEnd : 0;
}

static void DrawMoveRubber() {
  if (RubberState == 0) return;
  DrawCopyRecords();
  int kept = SetDrawColor(Rubber1Index);
  int n = CopyRecordCount();
  for (int i = 0; i < n; ++i) {
    Vec3 tip;
    MatTransformPoint(&tip, &FirstCopyRecord[i].matrix, &TransformState.centre);
    DrawHandleArrow(&TransformState.centre, &tip);
  }
  SetDrawColor(kept);
}

static int MoveEsc() {
  FreeCopyBuffers();
  if (DragSelection) EndSelectDrag();
  EndDrag();
  return 1;
}

int32_t NewCopy(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return MoveIni();
    case ASK:
      switch (arg) {
        case MOV:
          if (!TransformState.applied) return 1;
          return CurrentPoint.x != DrawnPoint.x || CurrentPoint.y != DrawnPoint.y ? 1 : 0;
        case TRC: TraceName = "NewCopy"; return 1;
        case HLP: return MovePrompt();
        default: return 0;
      }
    case DEF:
      if (RubberState == 0) {
        TransformState.centre = CurrentPoint.point;
        RubberState = 1;
        return 1;
      }
      if (RubberState == 1) {
        FollowCursor();  // the click's own point, also when no motion reached the tool
        return 0;
      }
      return 1;
    case MOV:
      if (RubberState != 0) FollowCursor();
      return 1;
    case DRW: DrawMoveRubber(); return 1;
    case TRF:
      if (RubberState != 0) TransformAllCopies();
      return 1;
    case INP: TakeFocusFields({kItemMoveY, kItemMoveZ, kItemMoveX}); return 1;
    case END:
      if (RubberState != 0) {
        bool drag = DragSelection != 0;
        CommitCopies();
        if (drag) CloseUndoStep();
      }
      return MoveEsc();
    case ESC: return MoveEsc();
    case TRC:
    case HOM: return 0;
    default: return 1;
  }
}

void ApplyTypedMove() {
  RubberState = -1;
  if (NewCopy(INI, 0)) {
    CloseUndoStep();
    NewCopy(MOV, 0);
    NewCopy(END, 0);
  }
  RubberState = 0;
}

void RegisterTransformTools() {
  SetToolProc(kToolNewCopy, NewCopy);
  SetToolProc(kToolNewRotate, NewRotate);
  SetToolProc(kToolNewScale, NewScale);
  SetToolProc(kToolNewMirror, NewMirror);
}

// The projection tools of tool code 22: Project (4415) cuts the selected faces along a polygon
// projected onto them and keeps the projected outline as a constructor; DefProject (4490)
// sweeps a polygon along a direction up to the selected faces, or to the working plane when no
// face is selected, into a solid element; DormerProject (4484) makes a dormer: side faces from
// the polygon down to the selected roof faces, which are cut open. Owns ProjectionState,
// ProjectTool, DefProject, Project, DormerProject, DrawProjectionPieces and the item
// procedure Dyn_Project.
#include "tools/tools.h"

#include "core/core.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/coord_input_service.h"
#include "shell/item_state_service.h"

ProjectionStateRecord ProjectionState;

namespace {

const int kItemClosedPoly = 4176, kItemPlanarProfile = 4967, kItemCapEnds = 4968;
const int kItemCutOption = 5136;

ProjectionStateRecord& P() { return ProjectionState; }

void FreePreview() {
  if (P().preview) DeletePolyQuiet(P().preview);
  P().preview = nullptr;
}

void FreePieces() {
  if (P().pieces.inside || P().pieces.outside) FreeImprintLists(&P().pieces);
  P().pieces = ImprintLists{nullptr, nullptr};
}

bool HasPieces() { return P().pieces.inside && P().pieces.outside; }

void RemoveProfile() {
  if (TempPoly && !(TempPoly->state & kStateMark)) DeletePolyQuiet(TempPoly);
  TempPoly = nullptr;
}

// Step 9: CapEnds and the closed-polygon item as they were before the tool.
void RestoreItems() {
  ProjectionStateRecord& s = P();
  if (s.capEndsSuspended) {
    CapEnds = s.savedCapEnds;
    EnableItem(kItemCapEnds);
    s.capEndsSuspended = 0;
  }
  if (s.restoreClosedItem) {
    EnableItem(kItemClosedPoly);
    (s.closedItemState ? PressPanelItem : ReleasePanelItem)(kItemClosedPoly);
    s.restoreClosedItem = 0;
  }
}

void Cleanup() {
  FreePreview();
  ClearFixing();
  RemoveProfile();
  FreePieces();
  DrawModel(&ModelHead);
  RestoreItems();
  FreeSelPolyList();
}

// Which of the three tools runs.
enum ProjectionKind { kProjectKind, kDefProjectKind, kDormerKind };

int StartProfileInput(ProjectionKind kind) {
  SetPromptBase(kPromptProject);
  int code = kind == kDormerKind || GetPanelItemState(kItemPlanarProfile) ? 50 : 1;
  return CallRubber(code, 1, kWaitForClick);
}

void ComputePieces() {
  FreePieces();
  P().pieces = ProjectPolyList(TempPoly, SelPolyHead, &P().direction);
}

// The side faces onto the targets or the plane, put on their shared planes.
POLY* SideFaces() {
  ProjectionStateRecord& s = P();
  Vec3 d = s.direction;
  if (s.planeMode) {
    if (!CurPlane) return nullptr;
    PlaneEq eq = CurPlane->eq;
    return ProjectPolySubdivided(TempPoly, &eq, &d);
  }
  return ProjectPolyEdges(TempPoly, SelPolyHead, &d);  // on their shared planes
}

// The end outline on the plane or the targets, as a registered constructor that is the only
// active element.
void KeepOutline(POLY* outline) {
  if (!outline) return;
  outline->link = nullptr;
  outline->attr |= kPolyCnstr;
  ClearTempPolyMarks(outline);
  Node* cnstr = MakeCnstrOfPoly(outline);
  if (!cnstr) {
    DeletePolyQuiet(outline);
    return;
  }
  RegisterNewElem(cnstr);
  SetActive(outline);
}

POLY* EndOutline() {
  ProjectionStateRecord& s = P();
  Vec3 d = s.direction;
  if (s.planeMode) {
    if (!CurPlane) return nullptr;
    PlaneEq eq = CurPlane->eq;
    POLY* outline = ProjectToNewPlane(TempPoly, &eq, &d);
    if (outline) {
      FreeMem(outline->plane);
      outline->plane = nullptr;
      if (outline->count >= 3) SetPolyPlaneEq(outline, &eq);
    }
    return outline;
  }
  return ProjectPolyOnPlane(TempPoly, SelPolyHead, &d);
}

POLY* Append(POLY* chain, POLY* more) {
  if (!chain) return more;
  POLY* last = chain;
  while (last->link) last = static_cast<POLY*>(last->link);
  last->link = more;
  return chain;
}

void FinishProject() {
  ProjectionStateRecord& s = P();
  Vec3 d = s.direction;
  POLY* outline = ProjectPolyOnPlane(TempPoly, SelPolyHead, &d);
  ApplyCutResult(s.cutOption, s.pieces.inside, s.pieces.outside);
  s.pieces = ImprintLists{nullptr, nullptr};
  KeepOutline(outline);
}

void FinishDefProject() {
  ProjectionStateRecord& s = P();
  POLY* sides = SideFaces();
  POLY* outline = EndOutline();
  POLY* faces = nullptr;
  if (CapEnds) {
    POLY* front = CopyPoly(TempPoly, kCopyOne);
    if (s.planeMode) {
      POLY* back = nullptr;
      if (outline) back = CopyPoly(outline, kCopyOne);
      if (!back) {
        if (front) DeletePolyQuiet(front);
        if (sides) DeletePolyQuiet(sides);
        sides = front = nullptr;
      }
      faces = Append(Append(front, back), sides);
    } else {
      if (HasPieces()) {
        ApplyCutResult(s.cutOption, s.pieces.inside, s.pieces.outside);
        s.pieces = ImprintLists{nullptr, nullptr};
      }
      faces = Append(front, sides);
    }
  } else {
    faces = sides;
  }
  if (faces) {
    Node* element = NewElemFromPolys(faces);
    if (element) {
      RegisterAndLink(element);
      WeldModelPoints(element);
    }
  }
  KeepOutline(outline);
}

// The dormer: the roof faces replaced by their pieces outside the profile's projection (one
// undo step), the inside pieces deleted, the side faces (with the profile in front when item
// 4961 is down) made a roof element; with item 4960 down the profile also makes a wall.
void FinishDormer() {
  ProjectionStateRecord& s = P();
  Vec3 d = s.direction;
  POLY* sides = ProjectPolyEdges(TempPoly, SelPolyHead, &d);
  if (s.pieces.inside || s.pieces.outside) {
    CloseUndoStep();
    Node* changed = ReplaceFacesByPieces(&s.pieces.outside, nullptr);
    FreePieces();  // the inside pieces: the opening
    if (changed) WeldModelPoints(changed);
    // a face wholly inside the opening goes
    for (LINK* l = SelPolyHead; l; l = l->next)
      if (l->item) CutLibLinkUndoable(static_cast<Node*>(l->item));
    FreeSelPolyList();
  }
  if (GetPanelItemState(kItemDormerFront)) sides = Append(CopyPoly(TempPoly, kCopyOne), sides);
  if (GetPanelItemState(kItemDormerWall)) {
    POLY* front = CopyPoly(TempPoly, kCopyOne);
    if (front) {
      int tool = CurMainTool;
      CurMainTool = kMainWall;
      Node* wall = NewElemFromPolys(front);
      if (wall) {
        RegisterAndLink(wall);
        WeldModelPoints(wall);
      } else {
        DeletePolyQuiet(front);
      }
      CurMainTool = tool;
    }
  }
  if (!sides) return;
  Node* element = NewElemFromPolys(sides);
  if (element) {
    RegisterAndLink(element);
    WeldModelPoints(element);
  } else {
    DeletePolyQuiet(sides);
  }
}

void DrawOutline(POLY* p) {
  for (EDGE* e = p->edges; e && e->next; e = e->next)
    RubberModelLine(e->point->pos, e->next->point->pos);
  if ((p->attr & kPolyClosed) && p->edges && p->edges->next) {
    EDGE* last = p->edges;
    while (last->next) last = last->next;
    RubberModelLine(last->point->pos, p->edges->point->pos);
  }
}

void DrawProjectionRubber() {
  ProjectionStateRecord& s = P();
  if (s.step < 1 || !TempPoly) return;
  if (s.step >= 2) {
    RubberModelLine(s.first, s.second);
    for (POLY* p = s.preview; p; p = static_cast<POLY*>(p->link)) DrawOutline(p);
  }
  DrawOutline(TempPoly);
  if (s.step == 3 && RubberOn == 0) {
    if (GetPanelItemState(4838)) {
      DrawProjectionPieces(s.pieces.inside);
    } else {
      if (!GetPanelItemState(4839)) DrawProjectionPieces(s.pieces.inside);
      DrawProjectionPieces(s.pieces.outside);
    }
  }
}

void ShowCutPanel(int on) { ShowPanelInToolFrame(on ? "cutremain" : nullptr); }

// The tool of one sub-tool command: Project and DormerProject (selected faces only) or
// DefProject.
int32_t ProjectionProc(int32_t msg, int32_t arg, ProjectionKind kind) {
  ProjectionStateRecord& s = P();
  const bool defProject = kind == kDefProjectKind, dormer = kind == kDormerKind;
  switch (msg) {
    case INI:
      s = ProjectionStateRecord{};
      s.command = CurSubTool;
      if (!defProject && CountSelFaces() <= 0) {
        WarningBox(kMsgSelectionCaption, kMsgNothingSelected);
        return 0;
      }
      if (!CheckSurfaceSel()) return 0;
      if (defProject) {
        s.planeMode = CountSelFaces() <= 0;
      } else if (!dormer) {
        s.closedItemState = GetPanelItemState(kItemClosedPoly) != 0;
        PressPanelItem(kItemClosedPoly);
        DisableItem(kItemClosedPoly);
        s.restoreClosedItem = 1;
      }
      return StartProfileInput(kind);
    case SUB:
    case TRC: return 0;
    case ASK:
      switch (arg) {
        case MOV:
          return s.step <= 2 && !SamePointTol(&CurrentPoint.point, &DrawnPoint.point) ? 1 : 0;
        case TRC: TraceName = defProject ? "DefProject" : "Project"; return -1;
        case HLP:
          if (s.step == 0 && CountSelFaces() <= 0) return kPromptProjectNoFaces;
          if (s.step > 0) return kPromptProject + s.step;
          return ShowProjectionInputPrompt();
        case DONEBIT: return ASKED_FEATURE_HANDLED;
        default: return 0;
      }
    case RET:
      if (!TakeReturnedProfile()) return 0;
      if (kind == kProjectKind) {
        TempPoly->attr |= kPolyClosed;
      } else if (!(TempPoly->attr & kPolyClosed)) {
        s.savedCapEnds = CapEnds;
        CapEnds = 0;
        DisableItem(kItemCapEnds);
        s.capEndsSuspended = 1;
      }
      CollectSelFacesOf(nullptr, 0);
      s.step = 1;
      return 1;
    case DEF:
      if (s.step == 1) {
        s.first = s.second = CurrentPoint.point;
        s.step = 2;
        return 1;
      }
      if (s.step == 2) {
        VecSub(&s.direction, &CurrentPoint.point, &s.first);
        s.second = CurrentPoint.point;
        if (defProject && (!CapEnds || s.planeMode)) return 0;
        ComputePieces();
        if (dormer) {
          // the roof faces must be cut on both sides of the profile
          if (HasPieces()) {
            s.step = 3;
          } else {
            FreePieces();
            s.failed = 1;
          }
          return 0;
        }
        if (HasPieces()) {
          ShowCutPanel(1);
          s.step = 3;
          return 1;
        }
        FreePieces();
        s.failed = 1;
        return 0;
      }
      ++s.step;
      return 0;
    case MOV:
      if (s.step < 2 || (defProject && s.step != 2)) return 1;
      VecSub(&s.direction, &CurrentPoint.point, &s.first);
      s.second = CurrentPoint.point;
      FreePreview();
      if (VecLength(&s.direction) <= kGeomTol) return 1;
      if (s.planeMode) {
        if (!CurPlane) return 1;
        PlaneEq eq = CurPlane->eq;
        Vec3 d = s.direction;
        s.preview = ProjectPolySubdivided(TempPoly, &eq, &d);
        if (!s.preview) s.failed = 1;
      } else {
        Vec3 d = s.direction;
        s.preview = ProjectPolyEdges(TempPoly, SelPolyHead, &d);
      }
      return 1;
    case DRW: DrawProjectionRubber(); return 1;
    case TRF: return 1;
    case END:
      ShowCutPanel(0);
      if (s.step >= 1) {
        if (!s.failed && s.step >= 2) {
          FreePreview();
          if (defProject)
            FinishDefProject();
          else if (dormer)
            FinishDormer();
          else
            FinishProject();
        }
        s.step = -1;
        Cleanup();
      }
      return 1;
    case ESC:
      ShowCutPanel(0);
      RestoreItems();
      s.step = -1;
      FreePreview();
      RemoveProfile();
      FreePieces();
      s.failed = 1;
      FreeSelPolyList();
      ClearFixing();
      return 0;
    default: return 1;
  }
}

}  // namespace

void DrawProjectionPieces(LINK* list) {
  for (LINK* l = list; l; l = l->next) {
    POLY* p = static_cast<POLY*>(l->item);
    if (p) DrawPolyEdges(p, -2, 1);
  }
}

int32_t Project(int32_t msg, int32_t arg) { return ProjectionProc(msg, arg, kProjectKind); }
int32_t DefProject(int32_t msg, int32_t arg) { return ProjectionProc(msg, arg, kDefProjectKind); }
int32_t DormerProject(int32_t msg, int32_t arg) { return ProjectionProc(msg, arg, kDormerKind); }

int32_t ProjectTool(int32_t msg, int32_t arg) {
  switch (CurSubTool) {
    case kSubToolSelProject: return Project(msg, arg);
    case kSubToolProjectSurf: return DefProject(msg, arg);
    case kSubToolDormer: return DormerProject(msg, arg);
    default: return 0;
  }
}

int32_t Dyn_Project(int32_t id, int32_t notification, intptr_t) {
  if (id != kItemCutOption) return 0;
  bool drawn = RubberOn != 0 && CurProc == ProjectTool;
  if (drawn) EraseRubber(0);
  P().cutOption = notification == kNotifyPressed ? 1 : 0;
  if (drawn) DrawRubber(0);
  return 0;
}

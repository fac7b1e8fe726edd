// The cutting tool (tool code 24): the selected faces cut by a plane, the working plane on a
// right-button start or else a plane given with the plane method, which runs on top. The
// pieces are shown while the panels cutremain and cutcover choose the side that remains and
// the covers; a click applies the cut as one undo step, Escape drops it. Owns CuttingState,
// Cutting, SplitSelectionByPlane and DrawPieceList.
#include "tools/tools.h"

#include <vector>

#include "colour/colour.h"
#include "core/core.h"
#include "display/disp_device.h"
#include "display/display.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "shell/cursor_service.h"
#include "shell/item_state_service.h"
#include "shell/view_service.h"
#include "tools/tool_panels.h"

CuttingStateRecord CuttingState;

// The normal of a polygon's vertex order (Newell's sum), twice its area long.
Vec3 WindingNormal(const POLY* p) {
  Vec3 n = {0, 0, 0};
  for (EDGE* e = p->edges; e; e = e->next) {
    const Vec3& a = e->point->pos;
    const Vec3& b = (e->next ? e->next : p->edges)->point->pos;
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

namespace {

CuttingStateRecord& C() { return CuttingState; }

// Twice the area below which a side piece counts as a sliver along the plane.
const double kSliverArea = 1e-9;
// The highlight colours of the pieces that remain and of the covers.
const int kPieceHighlight = 1, kCoverHighlight = 2;

// Frees a piece list; the pieces are deleted (their sibling links cleared first).
void DeletePieceList(LINK** list) {
  for (LINK* l = *list; l; l = l->next) {
    POLY* piece = static_cast<POLY*>(l->item);
    if (!piece) continue;
    piece->link = nullptr;
    DeletePolyQuiet(piece);
  }
  FreeLinkList(list);
}

void DropPieces() {
  DeletePieceList(&C().side1);
  DeletePieceList(&C().side2);
  DeletePieceList(&C().covers);
}

// A piece without area: its corners lie on one line.
bool IsSliver(const POLY* piece) {
  Vec3 n = WindingNormal(piece);
  return VecLength(&n) < kSliverArea;
}

// A piece turns the way its face does, so that it shows the same outer side.
void WindLikeFace(POLY* piece) {
  const POLY* face = static_cast<const POLY*>(piece->link);
  if (!face || !piece->edges) return;
  Vec3 a = WindingNormal(piece), b = WindingNormal(face);
  if (a.x * b.x + a.y * b.y + a.z * b.z >= 0) return;
  Node* keep = piece->link;
  int16_t marks = piece->edges->attr & kEdgeSideOn;
  piece->edges->attr &= (int16_t)~kEdgeSideOn;
  ReversePoly(piece);
  piece->link = keep;
  if (piece->edges) piece->edges->attr |= marks;
}

// The side and cover choice takes the place of the cutting panel while the pieces show.
void ShowCutPanels(int on) { ShowPanelInToolFrame(on ? "cutremain" : nullptr); }

void SetCuttingCursor() {
  if (C().cursorSet) return;
  C().savedCursor = SetCursorOverride(GetNamedCursor("CutCursor"));
  C().cursorSet = 1;
}

void RestoreCursor() {
  if (!C().cursorSet) return;
  SetCursorOverride(static_cast<HCURSOR>(C().savedCursor));
  C().savedCursor = nullptr;
  C().cursorSet = 0;
}

// Pieces shown: state 1, the panels and the cutting cursor.
void ShowPieces() {
  C().state = 1;
  RubberState = 1;
  C().busy = 0;
  C().drawnMode = 0;
  ShowCutPanels(1);
  SetCuttingCursor();
}

// What the pieces' drawing shows for the panel as it stands.
int ShownMode() {
  int mode = GetPanelItemState(kItemBothSides) ? 3 : GetPanelItemState(kItemSide2) ? 2 : 1;
  if (!GetPanelItemState(kItemCoverNone)) mode |= 4;
  return mode;
}

// The k-th highlight colour: the first entry of the k-th group of four of the palette's
// highlight range (the first group when the range is shorter).
int HighlightColour(int k) {
  int index = HilightIndexLow + 4 * (k - 1);
  return index < HilightIndexHigh ? index : HilightIndexLow;
}

// Whether a vertex lies in the cutting plane.
bool InCutPlane(const VRTX* v) {
  double distance;
  return v && PointPlaneSide(&v->pos, &C().plane, &distance) == 0;
}

// The pieces' edges that lie in the cutting plane are marked not to be drawn, and listed. Every
// edge of a cover runs along such an edge, and two lines drawn on the same pixels take each
// other away: the cut shows in the covers' colour only when the pieces leave it out.
void HideCutEdges(LINK* list, std::vector<EDGE*>* hidden) {
  for (LINK* l = list; l; l = l->next) {
    POLY* p = static_cast<POLY*>(l->item);
    if (!p) continue;
    int k = 0;
    for (EDGE* e = p->edges; e && k < p->count; e = e->next, ++k) {
      EDGE* next = e->next ? e->next : p->edges;
      if ((e->flags & kEdgeNotDrawn) || !InCutPlane(e->point) || !InCutPlane(next->point))
        continue;
      e->flags |= kEdgeNotDrawn;
      hidden->push_back(e);
    }
  }
}

// The pieces that remain in the first highlight colour, the covers in the second. They are
// drawn with the rubber (exclusive-or), so that drawing them again takes them away.
void DrawPieces() {
  // drawing twice erases: the erasing draw repeats what the last draw showed
  int mode = RubberOn ? C().drawnMode : ShownMode();
  C().drawnMode = mode;
  std::vector<EDGE*> hidden;
  if (mode & 4) {
    if (mode & 1) HideCutEdges(C().side1, &hidden);
    if (mode & 2) HideCutEdges(C().side2, &hidden);
  }
  int previous = SetDrawColor(HighlightColour(kPieceHighlight));
  if (mode & 1) DrawPieceList(C().side1, -2);
  if (mode & 2) DrawPieceList(C().side2, -2);
  SetDrawColor(HighlightColour(kCoverHighlight));
  if (mode & 4) DrawPieceList(C().covers, -2);
  SetDrawColor(previous);
  for (EDGE* e : hidden) e->flags &= (uint8_t)~kEdgeNotDrawn;
}

// The end of the tool in either way: lists freed, panels hidden, selection mode back.
void FinishTool() {
  FreeLinkList(&C().holes);
  FreeSelPolyList();
  ShowCutPanels(0);
  C().state = 0;
  PolySelMode = 1;
  RestoreCursor();
}

int CuttingIni() {
  CuttingStateRecord& s = C();
  DropPieces();
  FreeLinkList(&s.holes);
  s.state = 0;
  if (!PolySelMode) return 0;
  // the selected faces are collected first: the kept counts of the selection read zero while
  // the selection is not shown (status item 4029 up)
  CollectSelFacesOf(nullptr, 0);
  if (!SelPolyHead) {
    WarningBox(kMsgSelectionCaption, kMsgNothingSelected);
    return 0;
  }
  if (!CheckSurfaceSel()) {
    FreeSelPolyList();
    return 0;
  }
  for (LINK* l = SelPolyHead; l; l = l->next) {
    POLY* p = static_cast<POLY*>(l->item);
    for (Node* h = p ? p->chain : nullptr; h; h = NextSibling(h)) AddLinkUnique(&s.holes, h);
  }
  if (RightButton) {
    if (!CurPlane || CurPlane == HyperPlane || !SplitSelectionByPlane(&CurPlane->eq)) {
      FinishTool();
      return 0;
    }
    s.plane = CurPlane->eq;
    ShowPieces();
    return 1;
  }
  if (!StartPlaneDefinition(1)) {
    FinishTool();
    return 0;
  }
  SetPlaneCutList(SelPolyHead);
  return 1;
}

int CuttingRet(int32_t result) {
  CuttingStateRecord& s = C();
  PlaneEq plane;
  if (!result || !GetDefinedPlane(&plane) || !SplitSelectionByPlane(&plane)) return 0;
  s.plane = plane;
  ShowPieces();
  PolySelMode = 0;
  DrawFullPicture();
  return 1;
}

// The holes of the cut faces cut again out of what replaced them: copies with points of their
// own, since the faces and their holes go into undo storage with the cut.
std::vector<POLY*> CopyHoles() {
  std::vector<POLY*> copies;
  for (LINK* l = C().holes; l; l = l->next) {
    POLY* hole = static_cast<POLY*>(l->item);
    if (!hole || !hole->plane) continue;
    POLY* copy = CopyPoly(hole, kCopyOne | kCopyNewPoints);
    if (copy) copies.push_back(copy);
  }
  return copies;
}

int CuttingEnd() {
  CuttingStateRecord& s = C();
  if (s.state != 1) {
    FinishTool();
    return 1;
  }
  PlaneEq plane = s.plane;
  PLANE* found = FindPlane(&plane, nullptr);
  if (found) SetCurPlane(found);
  std::vector<POLY*> holes = CopyHoles();
  LINK *side1 = s.side1, *side2 = s.side2, *covers = s.covers;
  s.side1 = s.side2 = s.covers = nullptr;
  SetUndoAction(kSubToolCutting);
  ApplyCut(side1, side2, covers);
  for (POLY* hole : holes) {
    MergeWithOverlapping(hole, nullptr);
    DeletePolyQuiet(hole);
  }
  FinishTool();
  SetSelDirty();
  DrawModel(&ModelHead);
  return 1;
}

int CuttingEsc() {
  int shown = C().state == 1;
  DropPieces();
  FinishTool();
  if (shown) DrawFullPicture();
  return 0;
}

int32_t CuttingAsk(int32_t arg) {
  switch (arg) {
    case MOV: return 0;
    case TRC: TraceName = "Cutting"; return 0;
    case HLP:
      if (C().state == 1) return kPromptCutPieces;
      if (SelectedPolyCount() <= 0) return kPromptCutNoFaces;
      SetPromptBase(kPromptCut);
      ShowToolPrompt(kToolPlaneMethodFirst);
      SetPromptBase(0);
      return -1;
  }
  return 0;
}

// A cover made of the edges of faces that meet the plane along a selected face lying in it
// repeats that face: 1 when every corner of the cover is a corner of the face.
bool RepeatsFace(const POLY* cover, const POLY* face) {
  if (cover->count != face->count) return false;
  for (EDGE* e = cover->edges; e; e = e->next) {
    bool found = false;
    for (EDGE* f = face->edges; f && !found; f = f->next)
      found = SamePointTol(&e->point->pos, &f->point->pos);
    if (!found) return false;
  }
  return true;
}

// Covers that repeat a selected face lying in the plane are dropped: the face itself stays.
void DropRepeatedCovers() {
  LINK** at = &C().covers;
  while (*at) {
    LINK* cell = *at;
    POLY* cover = static_cast<POLY*>(cell->item);
    bool repeated = false;
    if (cover && !cover->link)
      for (LINK* l = C().covers; l && !repeated; l = l->next) {
        POLY* face = static_cast<POLY*>(l->item);
        repeated = face && face->link && RepeatsFace(cover, face);
      }
    if (!repeated) {
      at = &cell->next;
      continue;
    }
    *at = cell->next;
    DeletePolyQuiet(cover);
    FreeLink(cell);
  }
}

}  // namespace

int SplitSelectionByPlane(const PlaneEq* plane) {
  CuttingStateRecord& s = C();
  DropPieces();
  LINK* pieces = CutPolysByPlane(SelPolyHead, plane);
  while (pieces) {
    LINK* cell = pieces;
    pieces = cell->next;
    POLY* piece = static_cast<POLY*>(cell->item);
    int16_t marks = piece && piece->edges ? (int16_t)(piece->edges->attr & kEdgeSideOn) : 0;
    LINK** list = marks == kEdgeSideBelow   ? &s.side1
                  : marks == kEdgeSideAbove ? &s.side2
                  : marks == kEdgeSideOn    ? &s.covers
                                            : nullptr;
    if (!list) {
      Unexpected(kMsgCutPieceSide);
      if (piece) {
        piece->link = nullptr;
        DeletePolyQuiet(piece);
      }
      FreeLink(cell);
      continue;
    }
    if (marks != kEdgeSideOn && IsSliver(piece)) {
      // a face that only touches the plane along an edge leaves no piece on that side
      piece->link = nullptr;
      DeletePolyQuiet(piece);
      FreeLink(cell);
      continue;
    }
    if (marks == kEdgeSideOn)
      piece->edges->attr &= (int16_t)~kEdgeKindMask;
    else
      WindLikeFace(piece);
    cell->next = *list;
    *list = cell;
  }
  DropRepeatedCovers();
  if (s.covers) return 1;
  DropPieces();
  WarningBox(kMsgCutCaption, kMsgCutMissed);
  return 0;
}

void DrawPieceList(LINK* list, int colour) {
  for (LINK* l = list; l; l = l->next) {
    POLY* p = static_cast<POLY*>(l->item);
    if (p) DrawPolyEdges(p, colour, 1);
  }
}

int32_t Cutting(int32_t msg, int32_t arg) {
  CuttingStateRecord& s = C();
  switch (msg) {
    case INI: return CuttingIni();
    case RET: return CuttingRet(arg);
    case DRW:
      if (s.state == 1 && !s.busy) DrawPieces();
      return s.state;
    case MOD:
      if (s.state == 1 && CurProc == Cutting) {
        EraseRubber(0);
        DrawRubber(0);
      }
      return 1;
    case DEF: return (arg & kClickRight) && s.state != 1 ? 1 : 0;
    case TRF:
      if (s.state == 1)
        for (LINK* list : {s.side1, s.side2, s.covers})
          for (LINK* l = list; l; l = l->next)
            if (l->item) UpdatePolyView(static_cast<POLY*>(l->item));
      return 1;
    case ASK: return CuttingAsk(arg);
    case INP: return s.state == 0 ? PlaneMethodTool(INP, arg) : 1;
    case END: return CuttingEnd();
    case ESC: return CuttingEsc();
    case SUB:
    case TRC:
    case HOM: return 0;
    default: return 1;
  }
}

// The Paint tool (tool code 100): a click paints the polygon under the cursor with the current
// surface colour, line colour and texture mapping (the locked mapping parts kept), or, with
// no polygon there, the shown selection; a right click takes those values from the polygon
// instead. Every click is complete in itself: the tool ends and the next click starts it again.
#include "tools/tools.h"

#include "colour/colour.h"
#include "interaction/rubber.h"
#include "interaction/tool_state_service.h"
#include "panels/colour_bar.h"
#include "panels/panels.h"
#include "shell/gravity_service.h"
#include "surfaces/surface_attachment_service.h"

static const int32_t kPaintHelpText = 8360;
static const int32_t kItemFirstMappingLock = 5142;   // offset u, offset v, angle, scale u, scale v
static const int32_t kItemFirstMappingField = 5147;  // the fields of those parts
static const int kMappingParts = 5;
static const int kMaxSiblingWalk = 100000;  // no chain of holes is longer
// The part of the mapping record that each lock toggle (in toggle order) keeps.
static const int kPartOfLock[kMappingParts] = {0, 1, 4, 2, 3};

int PaintMask() {
  int mask = 0;
  for (int k = 0; k < kMappingParts; ++k)
    if (IsItemDown(kItemFirstMappingLock + k)) mask |= 1 << k;
  return mask;
}

// The polygon a click works on: the snapped polygon (a hole's owner for a hole), else the
// free-form surface polygon under the cursor, else the polygon picked last.
static POLY* PaintTarget() {
  POLY* p = GetCurSurfacePoly();
  if (!p) p = LastSelPoly;
  if (GravityHit.kind > kGravityNone && GravityHit.polygon) {
    p = GravityHit.polygon;
    if (p->attr & kPolyHole) {
      Node* n = p;
      int steps = 0;
      while (!IsLastSibling(n) && n->link && ++steps < kMaxSiblingWalk) n = n->link;
      Node* owner = IsLastSibling(n) ? n->link : nullptr;
      p = owner && NodeKind(owner) == kKindPoly ? static_cast<POLY*>(owner) : nullptr;
    }
  }
  return p;
}

static void PaintPolygons() {
  int mask = PaintMask();
  POLY* p = PaintTarget();
  LINK* list = nullptr;
  if (p) {
    list = NewLink();
    if (list) list->item = p;
  } else if (CountSelAll() > 0) {
    // the selection is shown: every selected polygon, in one step
    list = CopySelPolysInModelOrder();
  }
  if (!list) return;
  CloseUndoStep();
  ApplyPolyColors(list, CurWireNumber(), CurShadeNumber(), CurTexMapping(), mask);
  CloseUndoStep();
  FreeLinkList(&list);
}

static void PickColours() {
  POLY* p = PaintTarget();
  if (!p || ((p->attr & kPolyCnstr) && p != GetCurSurfacePoly())) {
    Beep();
    return;
  }
  StoreCurWireInShade();
  if (ShadeTable && p->shade >= 0 && p->shade < ShadeEntries &&
      (ShadeTable[p->shade].flags & kColorUsed)) {
    SetCurShadeNumber(p->shade);
    *CurColorSlot(CurMainTool) = p->shade;
    RedrawItem(kItemShadeNow);
    if (IsSurfacePanelOpen()) RefreshShadeCells(1);
  }
  TexMapping taken;
  GetPolyTexMapping(p, &taken);
  TexMapping* current = CurTexMapping();
  int mask = PaintMask();
  for (int k = 0; k < kMappingParts; ++k) {
    if (mask & (1 << k)) continue;
    current->part[kPartOfLock[k]] = taken.part[kPartOfLock[k]];
    RedrawItem(kItemFirstMappingField + k);
  }
  if (p->wire < WireCount) {
    SetCurWire(p->wire);
    RedrawItem(kItemWireNow);
    PressColourCell(kItemWireCells + p->wire);
  }
}

int32_t Paint(int32_t msg, int32_t arg) {
  switch (msg) {
    case INI: return 1;
    case ASK:
      if (arg == TRC) {
        TraceName = "Paint";
        return 0;
      }
      return arg == HLP ? kPaintHelpText : 0;
    case DEF:
      if (RightButton)
        PickColours();
      else
        PaintPolygons();
      return 0;
    case DRW:
    case MOV:
    case TRF:
    case SUB: return 0;
    default: return 1;
  }
}

void SetPaintTool() { SetToolProc(kToolPaint, Paint); }

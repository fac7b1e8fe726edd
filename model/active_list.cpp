// The active list: the highlighted items (elements or polygons) the current tool works on,
// with its current cell and CurPoly, the first active item. Active items carry state bit
// 0x08. Also removing the empty structure nodes of the model.
#include "model/model.h"
#include "model/active_place.h"
#include "model/delete_batch.h"
#include "model/sub_tool_codes.h"
#include "model/model_hooks.h"

#include "core/core.h"

uint8_t DisplayExtras = 0;

void SetActive(Node* item) {
  for (LINK* c = ActiveHead; c; c = c->next)
    if (c->item) {
      ((Node*)c->item)->state &= (uint8_t)~kStateActive;
      HookMarkPoly((Node*)c->item, 0);  // its highlight is drawn away
    }
  if (!item) {
    FreeLinkList(&ActiveHead);
    ActiveCell = nullptr;
    CurPoly = nullptr;
    return;
  }
  if (!ActiveHead) ActiveHead = NewLink();
  FreeLinkList(&ActiveHead->next);
  ForgetListPlaces();  // the first cell names another item
  ActiveHead->item = item;
  ActiveCell = ActiveHead;
  CurPoly = item;
  item->state |= kStateActive;
}

void PushActive(Node* item) {
  if (!item) return;
  LINK* cell = NewLink();
  cell->item = item;
  cell->next = ActiveHead;
  ActiveHead = cell;
  item->state |= kStateActive;
}

bool TakeActivePlace(Node* from, Node* to) {
  if (!from || !to || from == to) return false;
  LINK* cell = FindLink(ActiveHead, from);
  if (!cell) return false;
  LINK* already = FindLink(ActiveHead, to);
  ForgetListPlaces();  // the cell names another item
  if (already) RemoveLinkOf(&ActiveHead, to);
  cell->item = to;
  if (CurPoly == from || cell == ActiveHead) CurPoly = to;
  to->state |= kStateActive;
  return true;
}

void SetCurActive(Node* item) {
  if (!ActiveCell || !item) return;
  Node* old = (Node*)ActiveCell->item;
  if (old && old != item) {
    old->state &= (uint8_t)~kStateActive;
    HookMarkPoly(old, 0);
  }
  ForgetListPlaces();  // the current cell names another item
  ActiveCell->item = item;
  if (ActiveCell == ActiveHead) CurPoly = item;
  if (!ActiveHead) ActiveHead = ActiveCell;
  item->state |= kStateActive;
  HookMarkPoly(item, kHighlightColour);
}

void SetCurActiveChain(Node* chain) {
  if (!chain) return;
  SetCurActive(chain);
  if (!ActiveCell) return;
  LINK* after = ActiveCell;
  ForgetListPlaces();  // cells go in after the current one
  for (Node* n = chain->link; n; n = n->link) {
    LINK* cell = NewLink();
    cell->item = n;
    cell->next = after->next;
    after->next = cell;
    after = cell;
    n->state |= kStateActive;
  }
}

void RedrawActive() {
  for (LINK* c = ActiveHead; c; c = c->next) {
    Node* item = static_cast<Node*>(c->item);
    if (!item) continue;
    HookMarkPoly(item, kHighlightColour);
    if ((DisplayExtras & kExtrasSelected) && (item->state & kStateSelected))
      HookMarkPoly(item, kSelectionColour);
  }
}

// The floor copy and the sub tools that pick the current building, floor or slab show their
// extras every time.
static bool ShowsExtrasAlways(int subTool) {
  return subTool == kSubPickBuilding || subTool == kSubCopyFloor || subTool == kSubPickFloor ||
         subTool == kSubPickSlab;
}

void DrawExtras(int mode) {
  if ((mode & kExtrasShown) == (DisplayExtras & kExtrasShown) && !ShowsExtrasAlways(HookSubTool()))
    return;
  TraceToFile("> DrawExtras\n");
  if (mode & kExtrasSet) {
    HookSetHilightColour(0);
    DisplayExtras = (uint8_t)(mode & kExtrasModeBits);
  } else if (mode && (DisplayExtras & kExtrasModeBits) != (mode & kExtrasModeBits)) {
    Unexpected(kMsgExtrasMismatch);
  }
  HookShowHilight();
  SyncShiftCtrlKeys();
  HookInfoChanged();
  TraceToFile("< DrawExtras\n");
}

// Whether the node stays: its subtree is walked first and empty structure nodes go.
static bool RemoveEmptyBelow(Node* node) {
  bool keep = false;
  for (Node* n = node->child; n;) {
    Node* next = NextSibling(n);
    if (RemoveEmptyBelow(n)) keep = true;
    n = next;
  }
  if (node == &ModelHead) return keep;
  switch (NodeKind(node)) {
    case kKindSlab:
    case kKindWall:
    case kKindRoof:
    case kKindObjct:
      if (static_cast<ChainNode*>(node)->chain) return true;
      break;
    case kKindBuild:
    case kKindFloor:
      break;
    default:  // a parcel among them: it stays, and the walk says it does not know the kind
      WarningText("Unknown type", "RemoveEmpty");
      return true;
  }
  if (keep) return true;
  RemoveNode(node, 0);
  FreeNodeByKind(node);
  return false;
}

void RemoveEmpty() { RemoveEmptyBelow(&ModelHead); }

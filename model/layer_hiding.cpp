// Hiding by layer: after the layer table changed or a model was read, every polygon of an
// element whose layer does not show the element's kind is marked hidden by layer
// (kDrawLayerHidden), the others lose the mark; the current slab, the current and last
// selected polygons, the active list and the snap hit let go of what became hidden.
#include "model/model.h"
#include "model/model_hooks.h"

// Gives up the current slab as the current-slab setting does for none: the current floor's
// current slab, or without a current floor the building's current child, is cleared.
static int EnterElement(Node* element) {
  if (element == CurSlab && !HookIsKindOnLayer(element)) SetCurSlab(nullptr);
  return 0;
}

// A polygon follows the element the walk is in.
static int MarkPolyByLayer(Node* n) {
  POLY* p = static_cast<POLY*>(n);
  Node* element = IterElement();
  bool shown = !element || IsHead(element) || HookIsKindOnLayer(element);
  if (shown)
    p->drawFlags &= (uint16_t)~kDrawLayerHidden;
  else
    p->drawFlags |= kDrawLayerHidden;
  return 0;
}

static bool HiddenByLayer(const Node* n) {
  return n && NodeKind(n) == kKindPoly &&
         (static_cast<const POLY*>(n)->drawFlags & kDrawLayerHidden);
}

const int kIterLayerWalk = 47;  // descending, with holes

void ApplyLayerHiding(Node* node) {
  if (node) {
    DoAllPolyIter(node, MarkPolyByLayer, EnterElement, kIterLayerWalk);
  } else {
    DoAllPolyIter(&ModelHead, MarkPolyByLayer, EnterElement, kIterLayerWalk);
    DoAllPolyIter(&CnstrHead, MarkPolyByLayer, EnterElement, kIterLayerWalk);
  }
  SetSelDirty();
  HookInfoChanged();
  if (HiddenByLayer(CurPoly)) CurPoly = nullptr;
  if (HiddenByLayer(LastSelPoly)) LastSelPoly = nullptr;
  for (LINK* c = ActiveHead; c;) {
    LINK* next = c->next;
    Node* n = static_cast<Node*>(c->item);
    if (HiddenByLayer(n)) {
      n->state &= (uint8_t)~kStateActive;
      RemoveLink(&ActiveHead, c);
    }
    c = next;
  }
  ActiveCell = nullptr;
  HookClearGravity();
}

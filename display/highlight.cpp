// The highlight layer: the active items drawn in the highlight colour over the picture. What
// the model store asks of it is recorded here as the polygons whose highlight must be drawn
// again and whether the whole layer must be shown anew.
#include "display/display.h"

int HilightColor = 0;
int HilightStale = 0;

void SetHilightColor(int colour) { HilightColor = colour; }

// Colour 0 draws the highlight away: the polygon's box is drawn again without it.
void MarkPoly(Node* item, int colour) {
  if (!item) return;
  if (NodeKind(item) == kKindPoly) MarkPolyRedraw(static_cast<POLY*>(item));
  if (colour) HilightStale = 1;
}

void MarkSelect(LINK* list, int colour) {
  for (LINK* c = list; c; c = c->next)
    if (c->item) MarkPoly(static_cast<Node*>(c->item), colour);
}

void ShowHilight() { HilightStale = 1; }

// The highlight layer and repainting: the highlight colour, the highlight marks of items,
// redrawing the highlight layer, the whole picture or the model, and erasing a polygon from the
// view. What is asked is recorded (the rectangles, the stale layer, the counts) and the view
// window, when it exists, is invalidated for the parts to paint again.
#include "display/display.h"

#include "model/model.h"

HWND ViewWindow = nullptr;
int32_t HilightColor = 0;
int HilightStale = 0;
int FullRedrawPending = 0;
RepaintCounts Repaints = {};

void SetHilightColor(int32_t colour) { HilightColor = colour; }

static void PaintView(bool now) {
  if (!ViewWindow) return;
  InvalidateRect(ViewWindow, nullptr, FALSE);
  if (now) UpdateWindow(ViewWindow);
}

// Colour 0 draws the highlight away: the polygon's box is drawn again without it.
void MarkPoly(Node* item, int colour) {
  if (!item) return;
  ++Repaints.polyMarks;
  if (NodeKind(item) == kKindPoly) MarkPolyRedraw(static_cast<POLY*>(item));
  if (colour) HilightStale = 1;
}

void MarkSelect(LINK* list, int colour) {
  for (LINK* c = list; c; c = c->next)
    if (c->item) MarkPoly(static_cast<Node*>(c->item), colour);
}

void ShowHilight() {
  ++Repaints.hilights;
  HilightStale = 1;
  DrawCurrentHighlight(CurHighlightLevel);
  PaintView(true);
}

void DrawFullPicture() {
  ++Repaints.fullPictures;
  GetViewRect(&ClearRect);
  GetViewRect(&RedrawRect);
  FullRedrawPending = 1;
  PaintView(true);
}

void DrawModel(Node* head) {
  ++Repaints.models;
  if (!head || head == &ModelHead) {
    FullRedrawPending = 1;
    GetViewRect(&RedrawRect);
  } else {
    ModelIter iter;
    for (POLY* p = IterFirst(&iter, head, nullptr, nullptr, kIterDescend); p; p = IterNext(&iter))
      AddToRedrawRect(&p->screenMin, &p->screenMax);
  }
  PaintView(false);
}

void EraseDisplayedPoly(POLY* polygon) {
  if (!polygon) return;
  RemoveDepthList(polygon);  // which clears its screen box
  PaintView(false);
}

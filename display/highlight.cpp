// The highlight layer and repainting: the highlight colour, redrawing the highlight layer, the
// whole picture or the model, and erasing a polygon from the view. The view window, when it
// exists, is invalidated for the parts to paint again.
#include "display/display.h"

#include "model/model.h"

HWND ViewWindow = nullptr;
int32_t HilightColor = 0;
RepaintCounts Repaints = {};

void SetHilightColor(int32_t colour) { HilightColor = colour; }

static void PaintView(bool now) {
  if (!ViewWindow) return;
  InvalidateRect(ViewWindow, nullptr, FALSE);
  if (now) UpdateWindow(ViewWindow);
}

void ShowHilight() {
  ++Repaints.hilights;
  DrawCurrentHighlight(CurHighlightLevel);
  PaintView(true);
}

void DrawFullPicture() {
  ++Repaints.fullPictures;
  GetViewRect(&ClearRect);
  GetViewRect(&RedrawRect);
  PaintView(true);
}

void DrawModel(Node* head) {
  ++Repaints.models;
  if (!head || head == &ModelHead) {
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
  RemoveDepthList(polygon);
  AddToClearRect(&polygon->screenMin, &polygon->screenMax);
  PaintView(false);
}

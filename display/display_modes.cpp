// The display modes the menu switches (shaded, hidden lines, contours, smooth shading), the
// background drawing mode, and the pens of the palette slots that the view draws with.
#include "display/display.h"

#include "colour/colour.h"

int32_t DisplaySwitches[4] = {0, 0, 0, 0};
static int SmoothShading = 0;
int32_t BgDrawMode = 0;

int SetSmoothShading(int value) {
  int previous = SmoothShading;
  if (value >= 0) SmoothShading = value ? 1 : 0;
  return previous;
}

void SetBgDrawMode(int mode) { BgDrawMode = mode; }

static HPEN IndexPens[kPaletteSlotCount];

HPEN CreateIndexPen(int index) {
  if (!MainPalette || index < 0 || index >= kPaletteSlotCount) return nullptr;
  const PALETTEENTRY& e = MainPalette->entries[index];
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(e.peRed, e.peGreen, e.peBlue));
  if (!pen) return nullptr;
  if (IndexPens[index]) DeleteObject(IndexPens[index]);
  IndexPens[index] = pen;
  return pen;
}

HPEN GetIndexPen(int index) {
  return index >= 0 && index < kPaletteSlotCount ? IndexPens[index] : nullptr;
}


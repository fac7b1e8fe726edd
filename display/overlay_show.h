// The show bracket of the overlay layers (display-internal): one overlay drawn or erased at
// once with save-rectangles, a flush and the rectangles put back; and the requests an overlay
// drawn outside a flush adds in each buffer configuration.
#pragma once

#include "display/disp_device.h"

struct ShowBracket {
  const char* name;
  ScreenRect mod, clp, clr;
  ScreenRect storeClear, storeRedraw;  // the model store's rectangles, kept for the next flush
  uint32_t request;                    // the request word before the bracket
  HDC dc;
};
// Traces "> name", keeps and empties the rectangles and takes the view's DC. False when there
// is no view to draw into (no view window or no display set up): then nothing is drawn and
// EndShow only traces.
bool BeginShow(ShowBracket* b, const char* name);
// mod = DrawnRect unless the caller set it; flushes, gives the DC back and puts the kept
// rectangles back (merged into the running flush's when one runs); traces "< name".
void EndShow(ShowBracket* b, bool modFromDrawn = true);
// Special buffer: OUT_RU; aux buffer: DRW_RU and OUT_CO; a buffer only: DRW_RU.
uint32_t OverlayShowRequests();
// The accessory switches as the overlays read them.
bool ActiveHighlighting();
bool SelectionHighlighting();
// Rounds a screen coordinate half away from zero.
int RoundScreen(double v);

// What the logical palette (colour subsystem) uses of the display device: the palette the
// device context selects, the highlight index range, the pens of palette indexes, and the few
// device facts and device-context calls of the palette set-up and the rubber animation.
#pragma once

#include <windows.h>

#include <stdint.h>

// The palette that GetDispDC selects; set by the palette set-up.
extern HPALETTE DispPalette;
// The highlight index range [low, high).
extern uint8_t HilightIndexLow, HilightIndexHigh;

// Pens of palette indexes (draw_lines.cpp): made anew, read from the cache, made only when the
// special buffer does not draw that index, made for a rubber index.
HPEN CreateIndexPen(int index);
HPEN GetIndexPen(int index);
HPEN CreateIndexPenIfNoSpec(int index);
HPEN CreateRubberPen(int index);

// The rest (palette_device.cpp). The device facts the palette set-up reads.
struct PaletteDeviceFacts {
  int32_t initialised;    // the display check has run
  int32_t paletteSize;    // 256, or 16 on a device with a smaller palette
  int32_t useSpecBuffer;  // rubbers are drawn through palette entries of the special buffer
  int32_t paletteCaps;    // the device animates palettes
};
PaletteDeviceFacts GetPaletteDeviceFacts();
// Realises DispPalette in the current device context, when there is one.
void RealizeDispPalette();
// Selects back into the current device context the palette DispPalette replaced there.
void RestoreDispDCPalette();
// Deletes the cached pen of a palette index and empties its slot, unless the current device
// context draws with it.
void DropIndexPen(int index);

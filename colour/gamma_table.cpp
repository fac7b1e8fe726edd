// The software renderer's gamma: the view's Gamma option and the table of 256 bytes that
// gamma-encodes colours before they are dithered into the drawing bitmap. Owns RenderGamma and
// GammaTable.
#include "colour/colour.h"

#include <math.h>

#include "core/core.h"

double RenderGamma = 1.0;
uint8_t GammaTable[256];

void InitGammaTable() {
  RenderGamma = Gamma.Get();
  double inverse = RenderGamma > 0 ? 1.0 / RenderGamma : 1.0;
  for (int i = 0; i < 256; ++i) GammaTable[i] = (uint8_t)(int)(255.0 * pow(i / 255.0, inverse));
}

uint32_t GammaRGB(uint32_t rgb) {
  if (!(RenderGamma > 1.0)) return rgb;
  return GammaTable[rgb & 0xFF] | (uint32_t)GammaTable[rgb >> 8 & 0xFF] << 8 |
         (uint32_t)GammaTable[rgb >> 16 & 0xFF] << 16;
}

int GammaChannel(double value) {
  if (!(value > 0)) value = 0;
  if (value > 1) value = 1;
  double inverse = RenderGamma > 0 ? 1.0 / RenderGamma : 1.0;
  return (int)(255.0 * pow(value, inverse) + 0.5);
}

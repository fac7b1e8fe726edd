// Colours of dxf.dll: the 255 standard colour numbers of DXF drawings as screen colours, the
// nearest number to a true colour, and the conversion between screen colours and the program's
// colour codes (Coloroid, in the flipped form of the exchange) with the colour system linked in.
#include "exchange/dxf/library/dxf_internal.h"

#include <map>

#include "colour/colour.h"

// Numbers 10 .. 249: 24 hues 15 degrees apart, each in five values and in a full and a pale
// form; 1 .. 9 the named colours, 250 .. 255 greys.
int32_t StandardColourRgb(int number) {
  static const int32_t kNamed[10] = {0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF,
                                     0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0};
  static const int kGrey[6] = {51, 91, 132, 173, 214, 255};
  static const int kValue[5] = {255, 165, 127, 76, 38};
  if (number <= 0 || number > 255) return 0xFFFFFF;
  if (number < 10) return kNamed[number];
  if (number >= 250) {
    int g = kGrey[number - 250];
    return g << 16 | g << 8 | g;
  }
  int hue = (number - 10) / 10 * 15, step = number % 10;
  int v = kValue[step / 2], low = step % 2 ? v / 2 : 0;
  int sector = hue / 60, within = hue % 60;
  int rise = low + (v - low) * within / 60, fall = v - (v - low) * within / 60;
  int r, g, b;
  switch (sector) {
    case 0: r = v, g = rise, b = low; break;
    case 1: r = fall, g = v, b = low; break;
    case 2: r = low, g = v, b = rise; break;
    case 3: r = low, g = fall, b = v; break;
    case 4: r = rise, g = low, b = v; break;
    default: r = v, g = low, b = fall; break;
  }
  return r << 16 | g << 8 | b;
}

int NearestStandardColour(int32_t rgb) {
  int best = 7;
  long bestDistance = -1;
  for (int n = 1; n <= 255; ++n) {
    int32_t c = StandardColourRgb(n);
    long dr = ((c >> 16) & 255) - ((rgb >> 16) & 255), dg = ((c >> 8) & 255) - ((rgb >> 8) & 255),
         db = (c & 255) - (rgb & 255);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = n;
  }
  return best;
}

// The search for the nearest code walks the whole colour system: remember each answer.
int32_t ColourCodeOfRgb(int32_t rgb) {
  static std::map<int32_t, int32_t> known;
  auto found = known.find(rgb);
  if (found != known.end()) return found->second;
  int parts[3] = {(rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255};
  ColorCode code = 0;
  RGBToColoroid(parts, nullptr, nullptr, nullptr, &code, nullptr);
  int32_t flipped = FlipCodeLightness(code);
  known[rgb] = flipped;
  return flipped;
}

int32_t RgbOfColourCode(int32_t code) {
  ColorCode real = FlipCodeLightness(code);
  double linear[3];
  if (code < 0 || code >= kColoroidCodeCount || !ColoroidToRGB(real, linear)) return 0xFFFFFF;
  int rgb[3];
  LinearToRGBArray(linear, rgb);
  return rgb[0] << 16 | rgb[1] << 8 | rgb[2];
}

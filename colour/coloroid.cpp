// The Coloroid colour system: colour codes and hue triples are mixtures of white, black and
// one of 48 limit colours, turned into CIE XYZ and through a monitor model (three primaries,
// a white point, a gamma per channel) into linear and gamma-encoded RGB, and back by search.
// Owns the hue table, the hue map and the colour-system state.
#include "colour/colour.h"

#include <cmath>
#include <math.h>
#include <string.h>

ColoroidHue ColoroidHues[kColoroidHueRows] = {
    {10, 0.44987, 0.54895, 94.6572, 0}, {11, 0.46248, 0.53641, 93.3804, 0},
    {12, 0.47451, 0.52444, 92.0395, 0}, {13, 0.48601, 0.51298, 90.6482, 0},
    {14, 0.49578, 0.50325, 89.3741, 0}, {15, 0.5079, 0.49052, 87.6749, 0},
    {16, 0.51874, 0.48035, 86.0368, 0}, {20, 0.5298, 0.46934, 84.2291, 0},
    {21, 0.54137, 0.45783, 82.4779, 0}, {22, 0.55367, 0.44559, 79.9758, 0},
    {23, 0.5668, 0.43253, 77.409, 0},   {24, 0.58128, 0.41811, 74.4014, 0},
    {25, 0.59766, 0.40176, 70.7496, 0}, {26, 0.61653, 0.383, 66.0001, 0},
    {30, 0.63896, 0.36061, 59.607, 0},  {31, 0.66619, 0.33358, 50.1245, 0},
    {32, 0.70061, 0.2993, 32.1, 0},     {33, 0.63925, 0.26753, 30.4093, 0},
    {34, 0.55962, 0.22631, 27.8886, 0}, {35, 0.5034, 0.19721, 25.8373, 0},
    {40, 0.46041, 0.17495, 24.0851, 0}, {41, 0.42386, 0.15603, 22.449, 0},
    {42, 0.38991, 0.13846, 20.7915, 0}, {43, 0.35586, 0.12083, 18.9767, 0},
    {44, 0.32195, 0.10328, 16.9965, 0}, {45, 0.28657, 0.08496, 14.7168, 0},
    {46, 0.22202, 0.05155, 9.8764, 0},  {50, 0.15664, 0.01771, 3.8, 0},
    {51, 0.12736, 0.05227, 8.6198, 0},  {52, 0.10813, 0.0902, 11.477, 0},
    {53, 0.09414, 0.12506, 13.5067, 0}, {54, 0.08249, 0.15741, 15.0709, 0},
    {55, 0.07206, 0.18958, 16.4626, 0}, {56, 0.05787, 0.24109, 18.5949, 0},
    {60, 0.04353, 0.30378, 21.1659, 0}, {61, 0.03291, 0.35696, 23.4022, 0},
    {62, 0.0224, 0.41971, 26.1483, 0},  {63, 0.01196, 0.49954, 30.1137, 0},
    {64, 0.00425, 0.60321, 36.6425, 0}, {65, 0.01099, 0.73542, 48.5346, 0},
    {66, 0.0805, 0.83391, 71.7274, 0},  {70, 0.20259, 0.77474, 92.6325, 0},
    {71, 0.28807, 0.7046, 99.0587, 0},  {72, 0.34422, 0.6523, 99.9862, 0},
    {73, 0.37838, 0.6193, 99.3224, 0},  {74, 0.4029, 0.59533, 98.1981, 0},
    {75, 0.42141, 0.57716, 97.0252, 0}, {76, 0.43647, 0.56222, 95.8592, 0},
};

uint8_t ColoroidHueMap[kColoroidHueNumbers];
ColoroidSystem Coloroid;

// Defaults used for null arguments; InitColoroidSystem writes the z values into them, and a
// gamma given by a caller replaces the stored one.
static ColoroidPrimary DefaultPrimaries[3] = {
    {0.635, 0.34, 0}, {0.305, 0.595, 0}, {0.155, 0.07, 0}};
static ColoroidWhite DefaultWhite = {0.312713, 0.329016, 0, 3.039365866};
static double DefaultGamma[3] = {1.7, 1.7, 1.7};

static const double kPivotMin = 1e-10;
static const double kGamutSlack = 1e-5;
static const double kTinyValue = 1e-10;

// A conversion asked for before start-up has set the system up works with the defaults.
static void EnsureColoroidSystem() {
  if (!Coloroid.initialised) InitColoroidSystem(nullptr, nullptr, nullptr);
}

// ---- 3 x 3 matrices ----------------------------------------------------------------------------

void Mat3MulVec(double out[3], const double m[3][3], const double v[3]) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = v[0] * m[0][i] + v[1] * m[1][i] + v[2] * m[2][i];
  memcpy(out, r, sizeof r);
}

int Mat3Invert(const double m[3][3], double inverse[3][3]) {
  double a[3][6];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      a[i][j] = m[i][j];
      a[i][j + 3] = i == j ? 1.0 : 0.0;
    }
  for (int col = 0; col < 3; ++col) {
    int pivot = col;  // on equal magnitudes the upper row stays
    for (int r = col + 1; r < 3; ++r)
      if (fabs(a[r][col]) > fabs(a[pivot][col])) pivot = r;
    if (!(fabs(a[pivot][col]) >= kPivotMin)) return 0;
    if (pivot != col)
      for (int j = 0; j < 6; ++j) {
        double t = a[col][j];
        a[col][j] = a[pivot][j];
        a[pivot][j] = t;
      }
    double p = a[col][col];
    for (int j = 0; j < 6; ++j) a[col][j] /= p;
    for (int r = 0; r < 3; ++r) {
      if (r == col) continue;
      double f = a[r][col];
      for (int j = 0; j < 6; ++j) a[r][j] -= f * a[col][j];
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) inverse[i][j] = a[i][j + 3];
  return 1;
}

// ---- set-up ------------------------------------------------------------------------------------

// Channel scales s with sum_i s_i * P_i = w, by elimination without pivoting (the equations
// are the X, Y and Z components). Returns 0 for a pivot below the threshold.
static int SolveChannelScales(const ColoroidPrimary* p, const double w[3], double s[3]) {
  double a[3][4];
  for (int j = 0; j < 3; ++j) {
    a[j][0] = (&p[0].x)[j];
    a[j][1] = (&p[1].x)[j];
    a[j][2] = (&p[2].x)[j];
    a[j][3] = w[j];
  }
  for (int k = 0; k < 3; ++k) {
    if (!(fabs(a[k][k]) >= kPivotMin)) return 0;
    for (int r = k + 1; r < 3; ++r) {
      double f = a[r][k] / a[k][k];
      for (int c = k; c < 4; ++c) a[r][c] -= f * a[k][c];
    }
  }
  for (int k = 2; k >= 0; --k) {
    double sum = a[k][3];
    for (int c = k + 1; c < 3; ++c) sum -= a[k][c] * s[c];
    s[k] = sum / a[k][k];
  }
  return 1;
}

int InitColoroidSystem(ColoroidPrimary* primaries, ColoroidWhite* white, const double* gamma) {
  if (!primaries) primaries = DefaultPrimaries;
  if (!white) white = &DefaultWhite;
  if (gamma) memcpy(DefaultGamma, gamma, sizeof DefaultGamma);
  Coloroid.initialised = 1;

  white->z = 1.0 - white->x - white->y;
  for (int i = 0; i < 3; ++i) primaries[i].z = 1.0 - primaries[i].x - primaries[i].y;

  Coloroid.white = *white;
  Coloroid.whiteXYZ[0] = 100.0 * white->invY * white->x;
  Coloroid.whiteXYZ[1] = 100.0 * white->invY * white->y;
  Coloroid.whiteXYZ[2] = 100.0 * white->invY * white->z;
  memcpy(Coloroid.gamma, DefaultGamma, sizeof Coloroid.gamma);

  memset(ColoroidHueMap, kColoroidNoRow, sizeof ColoroidHueMap);
  for (int row = 0; row < kColoroidHueRows; ++row) {
    ColoroidHue& h = ColoroidHues[row];
    ColoroidHueMap[h.hueNumber] = (uint8_t)row;
    h.sumTerm = 0.01 * h.lambda / h.y;
  }

  double s[3];
  if (!SolveChannelScales(primaries, Coloroid.whiteXYZ, s)) return 0;
  double m[3][3], inverse[3][3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = primaries[i].x * s[i];
    m[i][1] = primaries[i].y * s[i];
    m[i][2] = primaries[i].z * s[i];
  }
  if (!Mat3Invert(m, inverse)) return 0;
  memcpy(Coloroid.m, m, sizeof m);
  memcpy(Coloroid.inverse, inverse, sizeof inverse);

  // the upper gamut bound: the linear RGB of white, (1, 1, 1) up to rounding
  double whiteRGB[3];
  Mat3MulVec(whiteRGB, inverse, Coloroid.whiteXYZ);
  memcpy(Coloroid.whiteRGB, whiteRGB, sizeof whiteRGB);

  for (int c = 0; c < 3; ++c) {
    Coloroid.gammaTable[c][0] = 0;
    for (int e = 1; e < 256; ++e)
      Coloroid.gammaTable[c][e] = pow(e * (1.0 / 255), Coloroid.gamma[c]) / whiteRGB[c];
  }
  return 1;
}

// ---- Coloroid to XYZ and RGB -------------------------------------------------------------------

int XYZToRGB(const double xyz[3], double rgb[3]) {
  EnsureColoroidSystem();
  Mat3MulVec(rgb, Coloroid.inverse, xyz);
  for (int c = 0; c < 3; ++c) {
    if (std::isnan(rgb[c])) return 0;
    if (rgb[c] < 0) {
      if (rgb[c] < -kGamutSlack) return 0;
      rgb[c] = 0;
    } else if (rgb[c] > Coloroid.whiteRGB[c]) {
      if (rgb[c] > Coloroid.whiteRGB[c] + kGamutSlack) return 0;
      rgb[c] = 1.0;
    }
  }
  return 1;
}

int ColoroidToXYZ(int row, double t, double v, double xyz[3]) {
  EnsureColoroidSystem();
  if (row < 0 || row >= kColoroidHueRows) return 0;
  if (!(v >= 0 && v <= 100) || !(t >= -kTinyValue && t <= 100)) return 0;
  const ColoroidWhite& w = Coloroid.white;
  double x = w.x, y = w.y;
  if (t > kTinyValue) {
    const ColoroidHue& h = ColoroidHues[row];
    double k = 0.01 * h.lambda / h.y;
    double a = v * v - t * h.lambda;  // the white part
    double b = 100.0 * t * k;         // the limit colour's share of X + Y + Z
    double s = a * w.invY + b;
    x = (b * h.x + a * w.x * w.invY) / s;
    y = (b * h.y + a) / s;
    // also refuses the quotients of a zero sum; y = 0 would divide below
    if (!(x >= 0 && x <= 1) || !(y > 0 && y <= 1)) return 0;
  }
  double bigY = v * v * 0.01;
  xyz[0] = x * bigY / y;
  xyz[1] = bigY;
  xyz[2] = (1.0 - x - y) * bigY / y;
  return 1;
}

int HueToRGB(int hueNumber, double t, double v, double rgb[3]) {
  EnsureColoroidSystem();
  if (hueNumber < 0 || hueNumber >= kColoroidHueNumbers) return 0;
  int row = ColoroidHueMap[hueNumber];
  if (row == kColoroidNoRow) return 0;
  double xyz[3];
  if (!ColoroidToXYZ(row, t, v, xyz)) return 0;
  return XYZToRGB(xyz, rgb);
}

int ColoroidToRGB(ColorCode code, double rgb[3]) {
  if (code < 0 || code >= kColoroidCodeCount) return 0;
  int row = code / 400;
  double t = 5 * (code % 20);
  double v = 5 * ((code % 400) / 20 + 1);
  double xyz[3];
  if (!ColoroidToXYZ(row, t, v, xyz)) return 0;
  return XYZToRGB(xyz, rgb);
}

int SplitColoroidCode(ColorCode code, int* hueNumber, int* t, int* v) {
  if (code < 0 || code / 400 >= kColoroidHueRows) return 0;
  if (hueNumber) *hueNumber = ColoroidHues[code / 400].hueNumber;
  if (t) *t = 5 * (code % 20);
  if (v) *v = 5 * ((code % 400) / 20) + 5;
  return 1;
}

// The code of the nearest steps of a triple whose hue number maps to a row. A saturation of
// 97.5 or more would round to step 20 and name the next lightness; it stays at step 19.
static ColorCode CodeOfSteps(int hueNumber, int t, int v) {
  int s = (int)(0.2 * t + 0.5);
  int l = (int)(0.2 * v - 0.5);
  if (s > 19) s = 19;
  if (l > 19) l = 19;
  if (s < 0) s = 0;
  if (l < 0) l = 0;
  return ColoroidHueMap[hueNumber] * 400 + l * 20 + s;
}

int ColoroidCodeFromHue(ColorCode* code, int hueNumber, int t, int v) {
  double rgb[3];
  if (!HueToRGB(hueNumber, t, v, rgb)) return 0;
  *code = CodeOfSteps(hueNumber, t, v);
  return 1;
}

int TripleToRGB(int hueNumber, int t, int v, ColorCode* code, int rgb[3], double lin[3]) {
  double l[3];
  if (!HueToRGB(hueNumber, t, v, l)) return 0;
  if (code) *code = CodeOfSteps(hueNumber, t, v);
  if (rgb) LinearToRGBArray(l, rgb);
  if (lin) memcpy(lin, l, sizeof l);
  return 1;
}

ColorCode FlipCodeLightness(ColorCode code) {
  return (code % 20) + (code / 400) * 400 - ((code / 20) % 20) * 20 + 380;
}

// ---- gamma -------------------------------------------------------------------------------------

// Clamps a linear intensity to 1e-10 .. 1; ok drops for a value below 0 or above 1.
static double ClampLinear(double c, int* ok) {
  if (!(c >= kTinyValue)) {  // NaN too
    if (!(c >= 0)) *ok = 0;
    return kTinyValue;
  }
  if (c > 1) {
    *ok = 0;
    return 1;
  }
  return c;
}

float* ApplyGammaF(float rgb[3]) {
  EnsureColoroidSystem();
  int ok = 1;
  for (int c = 0; c < 3; ++c)
    rgb[c] = (float)pow(ClampLinear(rgb[c], &ok), 1.0 / Coloroid.gamma[c]);
  return rgb;
}

int ApplyGamma(const double in[3], double out[3]) {
  EnsureColoroidSystem();
  int ok = 1;
  for (int c = 0; c < 3; ++c) out[c] = pow(ClampLinear(in[c], &ok), 1.0 / Coloroid.gamma[c]);
  return ok;
}

int LinearToRGB(const double in[3], int* r, int* g, int* b) {
  double e[3];
  int ok = ApplyGamma(in, e);
  *r = (int)(255 * e[0] + 0.5);
  *g = (int)(255 * e[1] + 0.5);
  *b = (int)(255 * e[2] + 0.5);
  return ok;
}

int LinearToRGBArray(const double in[3], int out[3]) {
  return LinearToRGB(in, &out[0], &out[1], &out[2]);
}

uint32_t LinearToPackedRGB(const double in[3]) {
  int r, g, b;
  LinearToRGB(in, &r, &g, &b);
  return (uint32_t)r | (uint32_t)g << 8 | (uint32_t)b << 16;
}

int RGBToLinear(const int rgb[3], double out[3]) {
  EnsureColoroidSystem();
  int ok = 1;
  for (int c = 0; c < 3; ++c) {
    double v = rgb[c] * (1.0 / 255);
    if (v < kTinyValue) {
      if (rgb[c] < 0) ok = 0;
      v = kTinyValue;
    } else if (v > 1) {
      ok = 0;
      v = 1;
    }
    out[c] = pow(v, Coloroid.gamma[c]);
  }
  return ok;
}

int PackedRGBToLinear(uint32_t packed, double out[3]) {
  int rgb[3] = {(int)(packed & 0xFF), (int)(packed >> 8 & 0xFF), (int)(packed >> 16 & 0xFF)};
  return RGBToLinear(rgb, out);
}

double* RGBToUnit(double out[3], int r, int g, int b) {
  out[0] = r / 255.0;
  out[1] = g / 255.0;
  out[2] = b / 255.0;
  return out;
}

// ---- RGB to Coloroid ---------------------------------------------------------------------------

ColorCode NearestColoroidCode(const double lin[3]) {
  double best = 1e10;
  ColorCode answer = 0;
  for (ColorCode code = 0; code < kColoroidCodeCount; ++code) {
    double rgb[3];
    if (!ColoroidToRGB(code, rgb)) continue;
    double d0 = rgb[0] - lin[0], d1 = rgb[1] - lin[1], d2 = rgb[2] - lin[2];
    double d = sqrt(d0 * d0 + d1 * d1 + d2 * d2);
    if (d < best) {
      best = d;
      answer = code;
    }
  }
  return answer;
}

int RGBToColoroid(const int rgb[3], int* hueNumber, int* t, int* v, ColorCode* code,
                  double lin[3]) {
  double l[3];
  RGBToLinear(rgb, l);
  if (hueNumber || t || v || code) {
    ColorCode nearest = NearestColoroidCode(l);
    SplitColoroidCode(nearest, hueNumber, t, v);
    if (code) *code = nearest;
  }
  if (lin) memcpy(lin, l, sizeof l);
  return 1;
}

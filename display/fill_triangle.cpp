// The triangle and span rasteriser: every filled surface of the software renderer reaches the
// drawing bitmap through FillTriangle, which scans a screen triangle row by row with depths
// from its plane and hands each row to a span routine; colours between the levels of the
// palette's colour cube come from a 4 x 4 ordered dither. Owns the dither masks and pattern.
#include "display/disp_device.h"

#include <math.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <vector>

#include "colour/colour.h"

const uint16_t DitherMasks[kDitherLevels] = {0x0000, 0x8020, 0xA050, 0x8A25, 0xA5A5,
                                             0x75DA, 0x5FAF, 0x7FDF, 0xFFFF};
uint8_t DitherPattern[16];

void (*RenderTargetSpan)(const TargetSpan& span) = nullptr;

const double kDepthLimit = 30000.0;
const double kEdgeOnMarker = 1e10;
const double kCoordLimit = 1e9;  // screen coordinates beyond this lie far outside any view
static const int kTopLevel[3] = {5, 5, 4};

// ---- colours ---------------------------------------------------------------------------------

static inline uint8_t CubeCell(int r, int g, int b) {
  int i = kCubeBase + (r * 6 + g) * 5 + b;
  return PaletteToSystem ? PaletteToSystem[i] : (uint8_t)i;
}

static inline bool MaskHas(int fraction, int k) {
  return (DitherMasks[fraction] & (0x8000 >> k)) != 0;
}

// Level and fraction index of one channel value in cube units (clamped into the cube).
static inline void SplitLevel(double v, int top, int* level, int* fraction) {
  if (!(v > 0)) v = 0;
  if (v > top) v = top;
  *level = (int)v;
  *fraction = *level >= top ? 0 : (int)((v - *level) * 8 + 0.5);
}

static void PatternFromLevels(const double v[3]) {
  int level[3], fraction[3];
  for (int c = 0; c < 3; ++c) SplitLevel(v[c], kTopLevel[c], &level[c], &fraction[c]);
  for (int k = 0; k < 16; ++k)
    DitherPattern[k] = CubeCell(level[0] + MaskHas(fraction[0], k),
                                level[1] + MaskHas(fraction[1], k),
                                level[2] + MaskHas(fraction[2], k));
}

// The flat colour the pattern was last made for, with the palette mapping it was made through;
// any other writer of the pattern forgets it.
const uint32_t kNoPatternColour = 0xFFFFFFFFu;
static uint32_t PatternColour = kNoPatternColour;
static uint32_t PatternMapping = 0;

void MakeDitherPattern(uint32_t rgb) {
  // the two triangles of a face, and faces of one colour in a row, share their pattern
  if (rgb == PatternColour && PatternMapping == PaletteMappingStamp) return;
  PatternColour = rgb;
  PatternMapping = PaletteMappingStamp;
  const double v[3] = {(rgb & 0xFF) / 255.0 * 5, (rgb >> 8 & 0xFF) / 255.0 * 5,
                       (rgb >> 16 & 0xFF) / 255.0 * 4};
  PatternFromLevels(v);
}

void MakeLitDitherPattern(const double colour[3], double t) {
  PatternColour = kNoPatternColour;
  double v[3];
  for (int c = 0; c < 3; ++c)
    v[c] = (AmbientLight[c] + SunLight[c] * t) * colour[c] * kTopLevel[c] / 255.0;
  PatternFromLevels(v);
}

void InitDisplayGamma() {
  InitGammaTable();
  const double gamma[3] = {RenderGamma, RenderGamma, RenderGamma};
  InitColoroidSystem(nullptr, nullptr, gamma);
}

// ---- span routines ---------------------------------------------------------------------------

// One row to fill: its pixels and depths, its window row and the span's ends and end depths.
struct Span {
  uint8_t* pixels;
  int16_t* depths;
  int32_t y, xs, xe;
  double za, zb;
  const uint8_t* pattern;  // the 16 entries of the dither pattern
};

static inline int16_t ToDepth(long v) {
  return (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// Rounding to the nearest integer, halves to even (the processor's default rounding), inline.
static inline long RoundEven(double z) {
#if defined(__SSE2__)
  return _mm_cvtsd_si32(_mm_set_sd(z));
#else
  return lrint(z);
#endif
}

// Ceiling and floor as whole numbers, kept within the range the clip tests need. The step from
// the truncated value is added, not branched to: the fractions of span ends fall either way.
static inline int32_t CeilInt(double v) {
  if (v > kCoordLimit) return (int32_t)kCoordLimit;
  if (v < -kCoordLimit) return -(int32_t)kCoordLimit;
  int32_t t = (int32_t)v;
  return t + (int32_t)(t < v);
}
static inline int32_t FloorInt(double v) {
  if (v > kCoordLimit) return (int32_t)kCoordLimit;
  if (v < -kCoordLimit) return -(int32_t)kCoordLimit;
  int32_t t = (int32_t)v;
  return t - (int32_t)(t > v);
}

// Whether every depth stepped from za to zb lies inside the depth limits: both ends do, with a
// margin far above the rounding of the steps.
static inline bool DepthsInside(double za, double zb) {
  const double inner = kDepthLimit - 1;
  return za > -inner && za < inner && zb > -inner && zb < inner;
}

static void FillSpanZPattern(const Span& s) {
  int n = s.xe - s.xs;
  double dz = (s.zb - s.za) / (n ? n : 1), z = s.za;
  const uint8_t* pattern = s.pattern + 4 * (s.y & 3);
  uint8_t* const pixels = s.pixels;
  int16_t* const depths = s.depths;
  if (DepthsInside(s.za, s.zb)) {
    for (int x = s.xs; x <= s.xe; ++x, z += dz) {
      long r = RoundEven(z);
      if (r <= depths[x]) {
        depths[x] = (int16_t)r;
        pixels[x] = pattern[x & 3];
      }
    }
    return;
  }
  for (int x = s.xs; x <= s.xe; ++x, z += dz) {
    if (!(z > -kDepthLimit && z < kDepthLimit)) continue;
    long r = RoundEven(z);
    if (r <= depths[x]) {
      depths[x] = (int16_t)r;
      pixels[x] = pattern[x & 3];
    }
  }
}

static void FillSpanZ(const Span& s, uint8_t index) {
  int n = s.xe - s.xs;
  double dz = (s.zb - s.za) / (n ? n : 1), z = s.za;
  bool inside = s.za > -kDepthLimit && s.za < kDepthLimit && s.zb > -kDepthLimit &&
                s.zb < kDepthLimit;
  uint8_t* const pixels = s.pixels;
  int16_t* const depths = s.depths;
  if (inside) {
    for (int x = s.xs; x <= s.xe; ++x, z += dz) {
      long r = RoundEven(z);
      if (r < depths[x]) {
        depths[x] = (int16_t)r;
        pixels[x] = index;
      }
    }
    return;
  }
  for (int x = s.xs; x <= s.xe; ++x, z += dz) {
    if (!(z > -kDepthLimit && z < kDepthLimit)) continue;
    long r = RoundEven(z);
    if (r < depths[x]) {
      depths[x] = (int16_t)r;
      pixels[x] = index;
    }
  }
}

static void FillSpanPattern(const Span& s) {
  const uint8_t* pattern = s.pattern + 4 * (s.y & 3);
  int x = s.xs;
  for (; x <= s.xe && ((uintptr_t)(s.pixels + x) & 3); ++x) s.pixels[x] = pattern[x & 3];
  uint32_t word;
  memcpy(&word, pattern, 4);  // column 0 in the lowest byte: aligned words start at column 0
  for (; x + 3 <= s.xe; x += 4) memcpy(s.pixels + x, &word, 4);
  for (; x <= s.xe; ++x) s.pixels[x] = pattern[x & 3];
}

static void FillSpanSmooth(const Span& s, const double ca[3], const double cb[3]) {
  int n = s.xe - s.xs;
  double step = 1.0 / (n ? n : 1);
  double dz = (s.zb - s.za) * step, z = s.za;
  double c[3] = {ca[0], ca[1], ca[2]};
  const double dc[3] = {(cb[0] - ca[0]) * step, (cb[1] - ca[1]) * step, (cb[2] - ca[2]) * step};
  int row = 4 * (s.y & 3);
  for (int x = s.xs; x <= s.xe; ++x, z += dz, c[0] += dc[0], c[1] += dc[1], c[2] += dc[2]) {
    if (s.depths) {
      long d = (long)(z + 0.5);
      if (d > s.depths[x]) continue;
      s.depths[x] = ToDepth(d);
    }
    int k = row + (x & 3), level[3], fraction[3];
    for (int i = 0; i < 3; ++i) SplitLevel(c[i], kTopLevel[i], &level[i], &fraction[i]);
    s.pixels[x] = CubeCell(level[0] + MaskHas(fraction[0], k), level[1] + MaskHas(fraction[1], k),
                           level[2] + MaskHas(fraction[2], k));
  }
}

// ---- depth bounds ----------------------------------------------------------------------------

// While a drawing walk fills the depth buffer, the deepest depth of every run of eight columns
// of a buffer row is kept beside it: a bound no depth of the run lies behind. A depth-tested
// span that lies more than a whole unit behind the bounds of all its runs has no column whose
// test can pass (each column's depth rounds to at least one more than the depth it meets), and
// is passed over without stepping through its columns: in a view close to the model most spans
// lie behind nearer walls. During the walk every writer of depths only brings them nearer, so
// the bounds made at its start stay bounds; the fill lowers those of the runs it filled. A
// clear, which puts depths back, ends them.
const int kBoundColumns = 8;
static int16_t* DepthBounds = nullptr;
static size_t DepthBoundRoom = 0;
static const int16_t* BoundedDepths = nullptr;  // the depth buffer the bounds are kept for
static int32_t BoundRuns = 0;                   // runs a buffer row
uint32_t SpansPassedOver = 0;

// The deepest of the n (1 to 8) depths of a run.
static inline int16_t RunBound(const int16_t* depths, int n) {
#if defined(__SSE2__)
  if (n == kBoundColumns) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depths));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
    v = _mm_max_epi16(v, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 3, 0, 1)));
    v = _mm_max_epi16(v, _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1)));
    return (int16_t)_mm_cvtsi128_si32(v);
  }
#endif
  int16_t deepest = depths[0];
  for (int k = 1; k < n; ++k)
    if (depths[k] > deepest) deepest = depths[k];
  return deepest;
}

// The bounds of the runs of buffer row `row` from the one holding column xs to the one holding xe.
static void SetRunBounds(int32_t row, int32_t xs, int32_t xe) {
  const int16_t* depths = Disp.depthValues + (size_t)row * (size_t)Disp.rowBytes;
  int16_t* bounds = DepthBounds + (size_t)row * (size_t)BoundRuns;
  for (uint32_t j = (uint32_t)xs / kBoundColumns, last = (uint32_t)xe / kBoundColumns; j <= last; ++j) {
    const int32_t x = (int32_t)j * kBoundColumns;
    const int32_t n = Disp.rowBytes - x < kBoundColumns ? Disp.rowBytes - x : kBoundColumns;
    bounds[j] = RunBound(depths + x, n);
  }
}

bool BeginDepthBounds() {
  if (BoundedDepths || !Disp.depthValues || !Disp.drawPixels || Disp.rowBytes <= 0 ||
      reinterpret_cast<uint8_t*>(Disp.depthValues) == Disp.auxBuffer)
    return false;
  const int32_t rows = Disp.bufferSize / Disp.rowBytes;
  const int32_t runs = (Disp.rowBytes + kBoundColumns - 1) / kBoundColumns;
  const size_t need = (size_t)rows * (size_t)runs;
  if (need > DepthBoundRoom) {
    int16_t* room = (int16_t*)Allocate(need * sizeof(int16_t));
    if (!room) return false;  // drawn without them
    if (DepthBounds) Free(DepthBounds);
    DepthBounds = room;
    DepthBoundRoom = need;
  }
  BoundRuns = runs;
  for (int32_t row = 0; row < rows; ++row) SetRunBounds(row, 0, Disp.rowBytes - 1);
  BoundedDepths = Disp.depthValues;
  return true;
}

void EndDepthBounds() { BoundedDepths = nullptr; }

void FreeDepthBounds() {
  if (DepthBounds) Free(DepthBounds);
  DepthBounds = nullptr;
  DepthBoundRoom = 0;
  BoundedDepths = nullptr;
}

// Whether the depth-tested span of buffer row `row` lies more than a unit behind the bounds of
// all its runs (never when the bounds are not kept for the depth buffer drawn into).
static inline bool SpanBehindBounds(int32_t row, int32_t xs, int32_t xe, double za, double zb,
                                    uint32_t* passed) {
  if (!BoundedDepths || BoundedDepths != Disp.depthValues) return false;
  const int16_t* bounds = DepthBounds + (size_t)row * (size_t)BoundRuns;
  uint32_t j = (uint32_t)xs / kBoundColumns;
  const uint32_t last = (uint32_t)xe / kBoundColumns;
  int32_t deepest = -32768;
#if defined(__SSE2__)
  if (j + 8 <= last + 1) {
    __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds + j));
    for (j += 8; j + 8 <= last + 1; j += 8)
      m = _mm_max_epi16(m, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bounds + j)));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(1, 0, 3, 2)));
    m = _mm_max_epi16(m, _mm_shuffle_epi32(m, _MM_SHUFFLE(2, 3, 0, 1)));
    m = _mm_max_epi16(m, _mm_shufflelo_epi16(m, _MM_SHUFFLE(2, 3, 0, 1)));
    deepest = (int16_t)_mm_cvtsi128_si32(m);
  }
#endif
  for (; j <= last; ++j) deepest = bounds[j] > deepest ? bounds[j] : deepest;
  if (!(deepest + 1 < (za < zb ? za : zb))) return false;
  ++*passed;
  return true;
}

// After a depth-tested span: the bounds of its runs follow the depths it wrote.
static inline void LowerRunBounds(int32_t row, int32_t xs, int32_t xe) {
  if (BoundedDepths && BoundedDepths == Disp.depthValues) SetRunBounds(row, xs, xe);
}

// ---- the triangle ----------------------------------------------------------------------------

// An edge from its upper point a to its lower point b: x at row y, and the smooth colour there.
struct FillEdge {
  const Vec3* a;
  const double* ca;
  const double* cb;
  double dx, dy, slope, colourStep[3];
};

static void SetEdge(FillEdge* e, const Vec3* a, const Vec3* b, const double* ca,
                    const double* cb) {
  double dy = b->y - a->y;
  e->a = a;
  e->dx = b->x - a->x;
  e->dy = dy;
  e->ca = ca;
  e->cb = cb;
  // a horizontal edge (the bottom of a triangle one row high) stands at its upper point
  e->slope = dy > 0 ? (b->x - a->x) / dy : 0;
  if (ca && cb)
    for (int i = 0; i < 3; ++i) e->colourStep[i] = dy > 0 ? (cb[i] - ca[i]) / dy : 0;
}

// Multiplied before dividing: a crossing that falls on a pixel centre comes out exact, and
// the two triangles of a shared edge compute the same x.
static inline double EdgeX(const FillEdge& e, int32_t y) {
  return e.dy > 0 ? e.a->x - (e.a->y - y) * e.dx / e.dy : e.a->x;
}

static inline void EdgeColour(const FillEdge& e, int32_t y, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = e.ca[i] - (e.a->y - y) * e.colourStep[i];
}

static bool IsFinitePoint(const Vec3* p) {
  return isfinite(p->x) && isfinite(p->y) && isfinite(p->z);
}

// A triangle as FillTriangle takes it, sorted (the corners highest first, the smooth colours
// following them), with what the display switches gave it when it came: its clip, depth
// slopes, colour and pattern.
struct TriangleInput {
  Vec3 corner[3];
  const double* colour[3];  // smooth colours of the corners, else null
  ScreenRect clip;
  double dzx, dzy;
  uint32_t rgb;
  uint8_t pattern[16];
  uint8_t background;
  bool useDepth, smooth;
};

// The triangle made ready for its rows: its edges on the input's corners, the rows it covers
// and the depth at its reference point. A row's span depends on the row alone (the edge
// crossings and end depths are worked out for each row), so the rows can be filled in parts.
struct TriangleRows {
  const TriangleInput* in;
  FillEdge left, right, second;
  int32_t ys, ye, ym, yRef, xr;
  double zr;
  int rowLeft, rowRight;  // the corners at the ends of a triangle one row high
  bool oneRow, secondOnLeft;
};

static void PrepareRows(const TriangleInput& in, TriangleRows* t) {
  const Vec3 *p0 = &in.corner[0], *p1 = &in.corner[1], *p2 = &in.corner[2];
  const double *c0 = in.colour[0], *c1 = in.colour[1], *c2 = in.colour[2];
  const ScreenRect& clip = in.clip;
  int32_t ys = CeilInt(p0->y), ye = FloorInt(p2->y), ym = CeilInt(p1->y);
  t->in = &in;
  t->yRef = ys;
  t->xr = (int32_t)(p0->x + 0.5);
  t->zr = p0->z + (ys - p0->y) * in.dzy + (t->xr - p0->x) * in.dzx;

  if (ys < clip.top) ys = clip.top;
  if (ye > clip.bottom + 1) ye = clip.bottom + 1;
  if (ym < clip.top) ym = clip.top;
  if (ym > clip.bottom + 1) ym = clip.bottom + 1;

  // edges: left and right, and the short edge's second part
  t->left = t->right = t->second = FillEdge{};
  t->secondOnLeft = false;
  t->oneRow = ys == ye && CeilInt(p0->y) == FloorInt(p2->y);
  t->rowLeft = t->rowRight = 0;
  if (t->oneRow) {
    for (int i = 1; i < 3; ++i) {
      if (in.corner[i].x < in.corner[t->rowLeft].x) t->rowLeft = i;
      if (in.corner[i].x > in.corner[t->rowRight].x) t->rowRight = i;
    }
  } else if (ys == ym) {
    FillEdge a, b;
    SetEdge(&a, p0, p2, c0, c2);
    SetEdge(&b, p1, p2, c1, c2);
    bool aLeft = EdgeX(a, ys) < EdgeX(b, ys);
    t->left = aLeft ? a : b;
    t->right = aLeft ? b : a;
    ym = ye + 1;  // no change of edges
  } else {
    FillEdge longEdge, shortEdge;
    SetEdge(&longEdge, p0, p2, c0, c2);
    SetEdge(&shortEdge, p0, p1, c0, c1);
    t->secondOnLeft = shortEdge.slope < longEdge.slope;
    t->left = t->secondOnLeft ? shortEdge : longEdge;
    t->right = t->secondOnLeft ? longEdge : shortEdge;
    if (p2->y - p1->y > 1e-8) SetEdge(&t->second, p1, p2, c1, c2);
    else ym = ye + 1;
  }
  t->ys = ys;
  t->ye = ye;
  t->ym = ym;
}

// Fills the rows from .. to - 1 of the triangle (as far as it reaches them); the spans passed
// over are counted in `passed`.
static void FillRows(const TriangleRows& t, int32_t from, int32_t to, uint32_t* passed) {
  FillEdge left = t.left, right = t.right;
  bool switched = false;
  const int32_t rowBytes = Disp.rowBytes;
  const TriangleInput& in = *t.in;
  const ScreenRect& clip = in.clip;
  for (int32_t y = t.ys > from ? t.ys : from; y <= t.ye && y < clip.bottom && y < to; ++y) {
    if (!t.oneRow && !switched && y >= t.ym) {
      (t.secondOnLeft ? left : right) = t.second;
      switched = true;
    }
    double lx = t.oneRow ? in.corner[t.rowLeft].x : EdgeX(left, y);
    double rx = t.oneRow ? in.corner[t.rowRight].x : EdgeX(right, y);
    int32_t xs = CeilInt(lx), xe = FloorInt(rx);
    if (xs >= clip.right || xe < clip.left || xs > xe) continue;
    if (xs < clip.left) xs = clip.left;
    if (xe > clip.right - 1) xe = clip.right - 1;
    const int32_t row = BufferRow(y);
    size_t at = (size_t)row * (size_t)rowBytes;
    Span s;
    s.pixels = Disp.drawPixels + at;
    s.depths = Disp.depthValues ? Disp.depthValues + at : nullptr;
    s.y = y;
    s.xs = xs;
    s.xe = xe;
    s.za = t.zr + (y - t.yRef) * in.dzy + (xs - t.xr) * in.dzx;
    s.zb = t.zr + (y - t.yRef) * in.dzy + (xe - t.xr) * in.dzx;
    s.pattern = in.pattern;
    if (RenderTargetSpan) {
      TargetSpan target = {y, xs, xe, s.za, s.zb, in.smooth ? kNoSpanColour : in.rgb, nullptr,
                           nullptr};
      double ca[3], cb[3];
      if (in.smooth) {
        if (t.oneRow) {
          memcpy(ca, in.colour[t.rowLeft], sizeof ca);
          memcpy(cb, in.colour[t.rowRight], sizeof cb);
        } else {
          EdgeColour(left, y, ca);
          EdgeColour(right, y, cb);
        }
        target.ca = ca;
        target.cb = cb;
      }
      RenderTargetSpan(target);
    } else if (in.useDepth && SpanBehindBounds(row, xs, xe, s.za, s.zb, passed)) {
      continue;
    } else if (Disp.hiddenPass == 1) {
      if (in.useDepth) FillSpanZ(s, in.background);
    } else if (!in.useDepth && !in.smooth) {
      FillSpanPattern(s);
    } else if (in.smooth) {
      // without depth the smooth span runs without its depth test
      if (!in.useDepth) s.depths = nullptr;
      double ca[3], cb[3];
      if (t.oneRow) {
        memcpy(ca, in.colour[t.rowLeft], sizeof ca);
        memcpy(cb, in.colour[t.rowRight], sizeof cb);
      } else {
        EdgeColour(left, y, ca);
        EdgeColour(right, y, cb);
      }
      FillSpanSmooth(s, ca, cb);
    } else {
      FillSpanZPattern(s);
    }
    if (in.useDepth) LowerRunBounds(row, xs, xe);
  }
}

// ---- fills queued during a drawing walk --------------------------------------------------------

// While a drawing walk of flat depth-tested faces runs, their triangles are made ready and
// queued; the queue is filled before any other drawing and at the walk's end, a long queue in
// bands of rows split between a few threads. Each row sees the triangles in the order they
// came, so the picture is the one drawn triangle by triangle.
static std::vector<TriangleInput> Queued;  // kept between walks; QueuedCount are in use
static size_t QueuedCount = 0;
static int QueueDepth = 0;
static int32_t QueuedTop = 0, QueuedBottom = 0;  // the rows the queued triangles reach
size_t FillThreadsFrom = 2048;
uint32_t QueuedFillsThreaded = 0;
const int kBandsPerThread = 8;

// Queuing pays where the triangles are large (a close view); small ones (a model seen whole)
// are filled as they come. The rows of the triangles of a walk are counted, queued or not, and
// decide for the next walk.
const int32_t kQueuedRowsEach = 8;  // rows a triangle at least, on average, to queue
static bool QueueOn = true;
static int64_t WalkRows = 0, WalkTriangles = 0;

void BeginQueuedFills() {
  if (QueueDepth++ > 0) return;
  WalkRows = WalkTriangles = 0;
}

void EndQueuedFills() {
  FlushQueuedFills();
  if (QueueDepth > 0 && --QueueDepth == 0) {
    QueueOn = FillThreadsFrom <= 1 || WalkTriangles == 0 ||
              WalkRows >= WalkTriangles * kQueuedRowsEach;
  }
}

// Fills the queued triangles' rows in the bands first, first + step, ... of `height` rows each.
static uint32_t FillBands(int32_t top, int32_t bottom, int32_t height, int first, int step) {
  uint32_t passed = 0;
  const int bands = (int)((bottom - top + height - 1) / height);
  for (size_t i = 0; i < QueuedCount; ++i) {
    TriangleRows t;
    PrepareRows(Queued[i], &t);
    int b0 = (int)((t.ys > top ? t.ys - top : 0) / height);
    int b1 = (int)((t.ye < bottom ? t.ye - top : bottom - 1 - top) / height);
    if (b1 >= bands) b1 = bands - 1;
    int b = b0 + ((first - b0) % step + step) % step;  // the first band of this part from b0
    for (; b <= b1; b += step) FillRows(t, top + b * height, top + (b + 1) * height, &passed);
  }
  return passed;
}

void FlushQueuedFills() {
  if (QueuedCount == 0) return;
  const unsigned parts = QueuedCount >= FillThreadsFrom ? SplitThreads() : 1;
  const int32_t top = QueuedTop, bottom = QueuedBottom;
  if (parts <= 1 || bottom - top < (int32_t)parts) {
    uint32_t passed = 0;
    for (size_t i = 0; i < QueuedCount; ++i) {
      TriangleRows t;
      PrepareRows(Queued[i], &t);
      FillRows(t, t.ys, t.ye + 1, &passed);
    }
    SpansPassedOver += passed;
  } else {
    ++QueuedFillsThreaded;
    const int bands = (int)parts * kBandsPerThread;
    const int32_t height = (bottom - top + bands - 1) / bands;
    uint32_t passed[8] = {};
    auto run = [&](unsigned k) { passed[k] = FillBands(top, bottom, height, (int)k, (int)parts); };
    RunSplitParts(parts, run);
    for (unsigned k = 0; k < parts; ++k) SpansPassedOver += passed[k];
  }
  QueuedCount = 0;
}

void FillTriangle(const Vec3* p0, const Vec3* p1, const Vec3* p2, int mode, uint32_t colour,
                  const double* c0, const double* c1, const double* c2) {
  if (!(Disp.shaded || Disp.hiddenPass == 1) || !DispCfg.useBuffer || !Disp.drawPixels) return;
  if (!IsFinitePoint(p0) || !IsFinitePoint(p1) || !IsFinitePoint(p2)) return;
  bool smooth = mode == kFillSmooth && c0 && c1 && c2;
  // p0 the highest, p2 the lowest, the smooth colours following their points
  auto swap = [&](const Vec3*& a, const Vec3*& b, const double*& ca, const double*& cb) {
    const Vec3* t = a;
    a = b;
    b = t;
    const double* u = ca;
    ca = cb;
    cb = u;
  };
  if (p2->y < p1->y) swap(p1, p2, c1, c2);
  if (p1->y < p0->y) swap(p0, p1, c0, c1);
  if (p2->y < p1->y) swap(p1, p2, c1, c2);

  ScreenRect clip;
  if (!FillClip(&clip)) return;

  const int32_t ys = CeilInt(p0->y), ye = FloorInt(p2->y);
  if (ys > ye || ys >= clip.bottom || ye < clip.top) return;
  double xmin = fmin(p0->x, fmin(p1->x, p2->x)), xmax = fmax(p0->x, fmax(p1->x, p2->x));
  if (CeilInt(xmin) >= clip.right || FloorInt(xmax) < clip.left) return;

  // the depth plane: the current one, else the plane of the three points
  double dzx, dzy;
  if (const PLANE* plane = DispDC.depthPlane) {
    dzx = plane->viewSlope[0];
    dzy = plane->viewSlope[1];
    if (dzx == kEdgeOnMarker || dzy == kEdgeOnMarker) return;
  } else {
    Vec3 u = {p1->x - p0->x, p1->y - p0->y, p1->z - p0->z};
    Vec3 v = {p2->x - p0->x, p2->y - p0->y, p2->z - p0->z};
    Vec3 n = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    double length = sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (!(length > 0) || fabs(n.z / length) < 1e-8) return;
    dzx = -n.x / n.z;
    dzy = -n.y / n.z;
  }
  // colour and span routine
  bool useDepth = Disp.depthValues &&
                  (Disp.hiddenPass == 1 || (Disp.hidden && Disp.depthBuffer && !DispCfg.depthStale));
  // queued: a flat depth-tested fill of the shaded picture during a drawing walk
  const bool walking = QueueDepth > 0 && !smooth && useDepth && !RenderTargetSpan &&
                       Disp.hiddenPass != 1 && Disp.shaded;
  if (walking) {
    ++WalkTriangles;
    WalkRows += (int64_t)(ye < clip.bottom ? ye + 1 : clip.bottom) - (ys > clip.top ? ys : clip.top);
  }
  const bool queue = walking && QueueOn;
  if (!queue) FlushQueuedFills();
  TriangleInput direct;
  if (queue && QueuedCount == Queued.size()) Queued.emplace_back();
  TriangleInput& in = queue ? Queued[QueuedCount++] : direct;
  in.corner[0] = *p0;
  in.corner[1] = *p1;
  in.corner[2] = *p2;
  in.colour[0] = c0;
  in.colour[1] = c1;
  in.colour[2] = c2;
  in.clip = clip;
  in.dzx = dzx;
  in.dzy = dzy;
  in.useDepth = useDepth;
  in.smooth = smooth;
  in.rgb = colour;
  // the hidden-line pass fills in the background colour: no pattern is made for it
  if (!smooth && !(Disp.hiddenPass == 1 && !RenderTargetSpan)) {
    if (mode == kFillSolid) {
      memset(DitherPattern, (int)(colour & 0xFF), sizeof DitherPattern);
      PatternColour = kNoPatternColour;
    }
    else MakeDitherPattern(GammaRGB(colour));
  }
  memcpy(in.pattern, DitherPattern, sizeof in.pattern);
  in.background = PaletteToSystem ? PaletteToSystem[BgIndex] : (uint8_t)BgIndex;

  if (!queue) {
    TriangleRows t;
    PrepareRows(in, &t);
    uint32_t passed = 0;
    FillRows(t, t.ys, t.ye + 1, &passed);
    SpansPassedOver += passed;
    return;
  }
  // the rows the queue reaches: from the clipped top row to the clipped bottom one
  const int32_t top = ys > clip.top ? ys : clip.top;
  const int32_t bottom = ye < clip.bottom ? ye + 1 : clip.bottom;
  if (QueuedCount == 1 || top < QueuedTop) QueuedTop = top;
  if (QueuedCount == 1 || bottom > QueuedBottom) QueuedBottom = bottom;
}

void FillColourSpan(int32_t y, int32_t xs, int32_t xe, double za, double zb) {
  if (!Disp.drawPixels || xs > xe) return;
  FlushQueuedFills();
  if (RenderTargetSpan) {
    RenderTargetSpan(TargetSpan{y, xs, xe, za, zb, kNoSpanColour, nullptr, nullptr});
    return;
  }
  bool useDepth = Disp.depthValues &&
                  (Disp.hiddenPass == 1 || (Disp.hidden && Disp.depthBuffer && !DispCfg.depthStale));
  const int32_t row = BufferRow(y);
  size_t at = (size_t)row * (size_t)Disp.rowBytes;
  Span s;
  s.pixels = Disp.drawPixels + at;
  s.depths = Disp.depthValues ? Disp.depthValues + at : nullptr;
  s.y = y;
  s.xs = xs;
  s.xe = xe;
  s.za = za;
  s.zb = zb;
  s.pattern = DitherPattern;
  if (useDepth && SpanBehindBounds(row, xs, xe, za, zb, &SpansPassedOver)) return;
  if (Disp.hiddenPass == 1) {
    if (useDepth) FillSpanZ(s, PaletteToSystem ? PaletteToSystem[BgIndex] : (uint8_t)BgIndex);
  } else if (!useDepth) {
    FillSpanPattern(s);
  } else {
    FillSpanZPattern(s);
  }
  if (useDepth) LowerRunBounds(row, xs, xe);
}

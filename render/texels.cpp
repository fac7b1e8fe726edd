// Surface textures as OpenGL texel arrays: the colour picture tinted or mixed with the surface
// colour, an alpha channel from the transparency picture, relief shading from a merged bump
// picture, all resampled by an area-averaging box filter to power-of-two sizes. Owns only the
// arrays and pictures it hands out.
#include "render/render.h"

#include <GL/gl.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"

#ifndef GL_BGR_EXT
#define GL_BGR_EXT 0x80E0
#endif
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif

OglTextureInput OglTexInput = {nullptr, nullptr, nullptr, nullptr, 0};

namespace {

const int kMostDoublings = 11;  // textures of at most 2048 texels a side

double WeightedGrey(const uint8_t* p) { return 0.6094 * p[1] + 0.3086 * p[0] + 0.082 * p[2]; }

uint8_t ClampByte(double v) { return v <= 0 ? 0 : v >= 255 ? 255 : (uint8_t)(int)v; }

// The merged bump picture, when the bump switch leaves the bump map to the colour texture.
const RgbImage* MergedBump() { return OglScene.bump ? nullptr : OglTexInput.bumpPicture; }

// The power-of-two sides for the largest width and height among the pictures given.
void SizeFromPictures(const RgbImage* const* pictures, int count, int32_t* width,
                      int32_t* height) {
  int32_t w = 0, h = 0;
  for (int i = 0; i < count; ++i) {
    if (!pictures[i]) continue;
    if (pictures[i]->width > w) w = pictures[i]->width;
    if (pictures[i]->height > h) h = pictures[i]->height;
  }
  *width = PowerOfTwoFor(w);
  *height = PowerOfTwoFor(h);
}

// A block of bytes from the allocator, zeroed; null when memory is short or the size is none.
uint8_t* NewBytes(int64_t count) {
  if (count <= 0 || count > ((int64_t)1 << 28)) return nullptr;
  uint8_t* p = static_cast<uint8_t*>(Allocate((size_t)count));
  if (p) memset(p, 0, (size_t)count);
  return p;
}

}  // namespace

int32_t PowerOfTwoFor(int32_t n) {
  int32_t p = 1;
  for (int i = 0; i < kMostDoublings && p < n; ++i) p *= 2;
  if (n < 0.75 * p) p /= 2;
  return p < 1 ? 1 : p;
}

void TextureSizeFor(const RgbImage* colour, const RgbImage* transparency, int32_t* width,
                    int32_t* height) {
  const RgbImage* pictures[3] = {colour, transparency, MergedBump()};
  SizeFromPictures(pictures, 3, width, height);
}

uint32_t TexelFormat(int components) {
  switch (components) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_BGR_EXT;
    default: return GL_BGRA_EXT;
  }
}

int ResampleBox(int sw, int sh, int sc, const uint8_t* source, int tw, int th, int tc,
                uint8_t* target) {
  if (sw <= 0 || sh <= 0 || tw <= 0 || th <= 0 || sc < 1 || sc > 4 || tc < 1 || tc > 4 ||
      !source || !target)
    return 1;
  const double sx = (double)sw / tw, sy = (double)sh / th, area = sx * sy;
  for (int y = 0; y < th; ++y) {
    const double y0 = y * sy, y1 = (y + 1) * sy;
    for (int x = 0; x < tw; ++x) {
      const double x0 = x * sx, x1 = (x + 1) * sx;
      double sum[4] = {0, 0, 0, 0};
      for (int j = (int)y0; j < sh && j < y1; ++j) {
        double wy = (j + 1 < y1 ? j + 1 : y1) - (j > y0 ? j : y0);
        if (wy <= 0) continue;
        for (int i = (int)x0; i < sw && i < x1; ++i) {
          double w = ((i + 1 < x1 ? i + 1 : x1) - (i > x0 ? i : x0)) * wy;
          if (w <= 0) continue;
          const uint8_t* p = source + ((size_t)j * sw + i) * sc;
          for (int c = 0; c < sc; ++c) sum[c] += p[c] * w;
        }
      }
      double v[4];
      for (int c = 0; c < sc; ++c) v[c] = sum[c] / area;
      uint8_t* out = target + ((size_t)y * tw + x) * tc;
      const bool colour = sc >= 3, alpha = sc == 2 || sc == 4;
      double grey = colour ? 0.6094 * v[1] + 0.3086 * v[0] + 0.082 * v[2] : v[0];
      double a = alpha ? v[sc - 1] : 255;
      switch (tc) {
        case 1: out[0] = ClampByte(grey); break;
        case 2:
          out[0] = ClampByte(grey);
          out[1] = ClampByte(a);
          break;
        default:
          for (int c = 0; c < 3; ++c) out[c] = ClampByte(colour ? v[c] : v[0]);
          if (tc == 4) out[3] = ClampByte(a);
      }
    }
  }
  return 0;
}

RgbImage* ResamplePicture(RgbImage* picture, int32_t width, int32_t height) {
  if (!picture || (picture->width == width && picture->height == height)) return picture;
  const int bpp = picture->bytesPerPixel == 1 ? 1 : 3;
  RgbImage* resized = NewImage(width, height, bpp);
  if (!resized) return picture;
  if (ResampleBox(picture->width, picture->height, picture->bytesPerPixel, picture->pixels, width,
                  height, bpp, resized->pixels) != 0) {
    FreeImage(resized);
    return picture;
  }
  FreeImage(picture);
  return resized;
}

int BuildTexels(RgbImage* C, RgbImage* T, const double* k, int tint, TexelRequest* r) {
  r->texels = nullptr;
  r->components = 0;
  if (!C && !T) return 0;
  const double white[3] = {1, 1, 1};
  if (!k) k = white;
  const double kb[3] = {k[2], k[1], k[0]};  // the surface colour in the bytes' order
  RgbImage* tinted = nullptr;
  // 2: tint
  if (C && tint) {
    tinted = NewImage(C->width, C->height, 3);
    if (!tinted) return 0;
    const int64_t n = (int64_t)C->width * C->height;
    for (int64_t i = 0; i < n; ++i)
      for (int c = 0; c < 3; ++c) {
        uint8_t b = C->bytesPerPixel == 3 ? C->pixels[i * 3 + c] : C->pixels[i];
        tinted->pixels[i * 3 + c] = (uint8_t)(int)(b * kb[c]);
      }
    C = tinted;
  }
  // 3: colour stereo without kept colours: grey
  if (C && C->bytesPerPixel == 3 && OglScene.colorStereo && !OglScene.keepColorsInStereo) {
    const int64_t n = (int64_t)C->width * C->height;
    for (int64_t i = 0; i < n; ++i) {
      uint8_t* p = C->pixels + i * 3;
      p[0] = p[1] = p[2] = (uint8_t)(int)WeightedGrey(p);
    }
  }
  // 4: the alpha values of T, in a buffer of their own
  uint8_t* alpha = nullptr;
  if (T) {
    const int64_t n = (int64_t)T->width * T->height;
    alpha = NewBytes(n);
    if (!alpha) {
      FreeImage(tinted);
      return 0;
    }
    const double t = r->transparency, base = t >= 0 ? 255 : 0;
    for (int64_t i = 0; i < n; ++i) {
      double v = T->bytesPerPixel == 1
                     ? T->pixels[i]
                     : ((double)T->pixels[i * 3] + T->pixels[i * 3 + 1] + T->pixels[i * 3 + 2]) / 3;
      alpha[i] = ClampByte(base - (int)(t * v));
    }
  }
  // 5, 6: the sizes
  const RgbImage* sizeSource[2] = {C ? C : T, MergedBump()};
  int32_t W = r->width, H = r->height, autoW, autoH;
  SizeFromPictures(sizeSource, 2, &autoW, &autoH);
  if (W <= 0) W = autoW;
  if (H <= 0) H = autoH;
  // 7: channels
  const bool weighted = r->weight || r->gradient != kGradientNone;
  const int channels = !C ? 1 : weighted ? 3 : C->bytesPerPixel;
  const int components = channels + (T ? 1 : 0);
  // 8: the colour part at the source's size (T's without C, then with T's alpha beside it)
  const int sw = C ? C->width : T->width, sh = C ? C->height : T->height;
  const int partComps = C ? channels : 2;
  uint8_t* part = NewBytes((int64_t)sw * sh * partComps);
  uint8_t* out = NewBytes((int64_t)W * H * components);
  if (!part || !out) {
    Free(part);
    Free(out);
    Free(alpha);
    FreeImage(tinted);
    return 0;
  }
  const float m = r->weight ? *r->weight : 0;
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const int64_t i = (int64_t)y * sw + x;
      uint8_t* o = part + i * partComps;
      if (!C) {
        o[0] = 255;
        o[1] = alpha[i];
        continue;
      }
      const uint8_t* s = C->pixels + i * C->bytesPerPixel;
      const bool grey = C->bytesPerPixel == 1;
      if (channels == 1) {
        o[0] = s[0];
      } else if (r->gradient < 0 && !r->weight) {
        const bool ground = r->gradient == kGradientGround ||
                            (r->gradient == kGradientSkyGround && y < sh / 2);
        const float* g = ground ? OglColours.ground : OglColours.sky;
        const double gb[3] = {g[2], g[1], g[0]};
        for (int c = 0; c < 3; ++c) {
          double f = grey ? s[0] : s[c];
          o[c] = ClampByte(f * f / 255 + gb[c] * (255 - f));
        }
      } else if (!grey) {
        for (int c = 0; c < 3; ++c)
          o[c] = r->weight ? ClampByte((1 - m) * s[c] + m * 255 * kb[c]) : s[c];
      } else {
        for (int c = 0; c < 3; ++c)
          o[c] = r->weight ? ClampByte(255 * kb[c] * (m + (1 - m) * s[0] / 255.0)) : s[0];
      }
    }
  // 9: resampled to the wanted size
  const int resComps = C ? channels : 2;
  uint8_t* res = part;
  if (W != sw || H != sh) {
    res = NewBytes((int64_t)W * H * resComps);
    if (!res || ResampleBox(sw, sh, partComps, part, W, H, resComps, res) != 0) {
      Free(res);
      Free(part);
      Free(out);
      Free(alpha);
      FreeImage(tinted);
      return 0;
    }
    Free(part);
  }
  // 10: the colour and T's alpha, tiled
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const int64_t i = (int64_t)y * W + x;
      uint8_t* o = out + i * components;
      memcpy(o, res + i * resComps, C ? channels : 2);
      if (C && T) o[channels] = alpha[(int64_t)(y % T->height) * T->width + x % T->width];
    }
  Free(res);
  Free(alpha);
  // 11: relief shading from the merged bump picture
  const RgbImage* B = MergedBump();
  if (C && B && B->width > 0 && B->height > 0) {
    const int bw = B->width, bh = B->height;
    auto at = [&](int col, int row) -> double {
      col = ((col % bw) + bw) % bw;
      row = ((row % bh) + bh) % bh;
      const uint8_t* p = B->pixels + ((int64_t)row * bw + col) * B->bytesPerPixel;
      return B->bytesPerPixel == 3 ? (double)(int)WeightedGrey(p) : p[0];
    };
    const double shift = OglTexInput.bumpShift;
    for (int i = 0; i < H; ++i)
      for (int j = 0; j < W; ++j) {
        double V = (at(j + 1, i - 1) - at(j - 1, i + 1)) * 1.5 / 255;
        double X = V * shift;
        double factor = V < 0 ? X + 1 : X * (at(j, i) / 255 + 1) + 1;
        uint8_t* o = out + ((int64_t)i * W + j) * components;
        for (int c = 0; c < channels; ++c) o[c] = ClampByte(factor * o[c]);
      }
  }
  FreeImage(tinted);
  r->width = W;
  r->height = H;
  r->texels = out;
  r->components = components;
  r->format = TexelFormat(components);
  return 1;
}

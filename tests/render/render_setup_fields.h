// The render settings' fields read from the record's bytes by offset, for tests.
#pragma once

#include <stdint.h>
#include <string.h>

#include "render/render.h"

namespace render_fields {

template <typename T>
T At(const uint8_t* block, int at) {
  T v;
  memcpy(&v, block + at, sizeof v);
  return v;
}

inline int32_t Main32(int at) { return At<int32_t>(RenderSetup.main, at); }
inline int16_t Main16(int at) { return At<int16_t>(RenderSetup.main, at); }
inline float MainFloat(int at) { return At<float>(RenderSetup.main, at); }
inline int32_t Extra32(int at) { return At<int32_t>(RenderSetup.extra, at); }
inline float ExtraFloat(int at) { return At<float>(RenderSetup.extra, at); }

}  // namespace render_fields

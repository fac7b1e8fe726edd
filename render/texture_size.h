// The real-world size of one tile of a surface's texture, as the renderers and the texture
// placement tool measure it.
#pragma once

struct SurfaceRecord;

// The tile width and height of the first texture channel in use: the colour texture while the
// surface is not wholly transparent, else the bump map while its height is above 0, else the
// transparency map while the surface is at all transparent. A channel whose bitmap is
// "default.bmp" is not in use. 1 with the size, 0 (nothing written) when no channel is in use.
int GetSurfaceTextureSize(const SurfaceRecord* record, double* width, double* height);

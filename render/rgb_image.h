// Pictures in memory in one form, RgbImage, read from BMP and JPEG files and written as JPEG
// files and as texel cache files.
#pragma once

#include <windows.h>
#include <stdint.h>

// A picture of 1 (grey) or 3 (blue, green, red) bytes per pixel, rows bottom row first without
// padding. The pixels lie right behind the head in the same block unless pixels points to a
// block of their own.
struct RgbImage {
  int32_t width;
  int32_t height;
  int32_t bytesPerPixel;
  uint8_t* pixels;
};
// The head of a texel cache file: the picture's head with its pointer slot 32 bits wide.
#pragma pack(push, 1)
struct RgbCacheHead {
  int32_t width;
  int32_t height;
  int32_t bytesPerPixel;
  uint32_t pointerSlot;  // no meaning in the file
};
#pragma pack(pop)
static_assert(sizeof(RgbCacheHead) == 16, "the head of a texel cache file is 16 bytes");

// A BMP picture as read: the info header, the colour table and the rows in one block behind
// the two pointers.
struct DibPicture {
  BITMAPINFOHEADER* header;
  uint8_t* pixels;
};

// A new picture of that size with its pixels behind the head (zero); null when memory is short
// or the size is no picture's.
RgbImage* NewImage(int32_t width, int32_t height, int32_t bytesPerPixel);
void FreeImage(RgbImage* image);
void FreeDib(DibPicture* dib);
// Bytes of one stored row of a DIB of that width and depth, rounded up to 4 bytes.
int64_t DibStride(int64_t width, int bitCount);
// The colour table's entries of a DIB header (biClrUsed, or all of a depth up to 8 bits).
int64_t DibColourCount(const BITMAPINFOHEADER* header);
// The address right behind the colour table.
uint8_t* DibPixelStart(BITMAPINFOHEADER* header);
// Reads an uncompressed BMP whose pixels start right behind its colour table; null for a missing
// file, another kind of file, or one too short for its rows.
DibPicture* ReadBmp(const char* path);
// The picture of a DIB, always bottom row first: one byte a pixel when its colour table is
// grey, else three. Palette indices beyond the table take entry 0. Null for a compressed one.
RgbImage* DibToImage(const DibPicture* dib);
RgbImage* ReadBmpImage(const char* path);
// JPEG files through libjpeg: null or false on failure, after the box "JPEG Fatal Error" for an
// error of the library. Writing takes quality 75 unless told otherwise.
RgbImage* ReadJpegImage(const char* path);
int WriteJpegImage(const RgbImage* image, const char* path, int quality = 75);
// Texel cache files: the 16-byte head and the texels (1 to 4 components). Reading fills the
// head and gives the texels in a new block (the caller frees it); true only when the file's
// size is exactly the head and its texels.
int ReadCacheImage(RgbImage* head, const char* path);
int WriteCacheImage(const RgbImage* image, const char* path);

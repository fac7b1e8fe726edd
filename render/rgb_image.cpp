// The one place pictures are read from BMP files, read from and written to JPEG files, and kept
// in texel cache files. Owns nothing beyond the pictures it hands out.
#include "render/render.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>

#include "core/core.h"
#include "core/sys_check.h"

namespace {

const DWORD kPieceBytes = 65534;
const uint16_t kBmpType = 0x4D42;
const int64_t kHeadBytes = 14 + 40;
// A picture larger than this is taken for a damaged file rather than allocated.
const int64_t kMostPixelBytes = (int64_t)1 << 28;
const char kJpegFatalCaption[] = "JPEG Fatal Error";

bool ReadPieces(HANDLE file, void* bytes, int64_t count) {
  uint8_t* at = static_cast<uint8_t*>(bytes);
  while (count > 0) {
    DWORD piece = count < kPieceBytes ? (DWORD)count : kPieceBytes, got = 0;
    if (!KX_CHECK(ReadFile(file, at, piece, &got, nullptr)) || got != piece) return false;
    at += piece;
    count -= piece;
  }
  return true;
}

bool WritePieces(HANDLE file, const void* bytes, int64_t count) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    DWORD piece = count < kPieceBytes ? (DWORD)count : kPieceBytes, put = 0;
    if (!KX_CHECK(WriteFile(file, at, piece, &put, nullptr)) || put != piece) return false;
    at += piece;
    count -= piece;
  }
  return true;
}

HANDLE OpenForReading(const char* path) {
  if (!path) return INVALID_HANDLE_VALUE;
  return KX_CHECK_NOT(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr),
                      INVALID_HANDLE_VALUE);
}

int64_t SizeOf(HANDLE file) {
  LARGE_INTEGER size;
  return KX_CHECK(GetFileSizeEx(file, &size)) ? (int64_t)size.QuadPart : -1;
}

int64_t Abs64(int64_t v) { return v < 0 ? -v : v; }

// Errors of the JPEG library come back here: the box, then the jump.
struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf back;
};

void JpegFatal(j_common_ptr c) {
  char text[JMSG_LENGTH_MAX];
  (*c->err->format_message)(c, text);
  ShowSystemBox(nullptr, text, kJpegFatalCaption, MB_OK | MB_ICONERROR);
  longjmp(reinterpret_cast<JpegErrors*>(c->err)->back, 1);
}

// Library warnings (damaged data it reads past) are traced, not printed: the first of a
// picture only.
void JpegWarning(j_common_ptr c, int level) {
  if (level >= 0 || c->err->num_warnings++ > 0) return;
  char text[JMSG_LENGTH_MAX];
  (*c->err->format_message)(c, text);
  TraceToFile("JPEG: %s\n", text);
}

}  // namespace

RgbImage* NewImage(int32_t width, int32_t height, int32_t bytesPerPixel) {
  if (width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 3)) return nullptr;
  const int64_t bytes = (int64_t)width * height * bytesPerPixel;
  if (bytes > kMostPixelBytes) return nullptr;
  // the real head (24 bytes on x64) in front of the pixels
  RgbImage* image = static_cast<RgbImage*>(Allocate(sizeof(RgbImage) + (size_t)bytes));
  if (!image) return nullptr;
  image->width = width;
  image->height = height;
  image->bytesPerPixel = bytesPerPixel;
  image->pixels = reinterpret_cast<uint8_t*>(image + 1);
  memset(image->pixels, 0, (size_t)bytes);
  return image;
}

void FreeImage(RgbImage* image) {
  if (!image) return;
  if (image->pixels && image->pixels != reinterpret_cast<uint8_t*>(image + 1)) Free(image->pixels);
  Free(image);
}

void FreeDib(DibPicture* dib) {
  if (!dib) return;
  uint8_t* block = reinterpret_cast<uint8_t*>(dib + 1);
  BITMAPINFOHEADER* ownHeader = reinterpret_cast<BITMAPINFOHEADER*>(block);
  if (dib->header && dib->header != ownHeader) {
    if (dib->pixels && dib->pixels != DibPixelStart(dib->header)) Free(dib->pixels);
    Free(dib->header);
  } else if (dib->pixels && dib->pixels != DibPixelStart(ownHeader)) {
    Free(dib->pixels);
  }
  Free(dib);
}

int64_t DibStride(int64_t width, int bitCount) { return (width * bitCount + 31) / 32 * 4; }

int64_t DibColourCount(const BITMAPINFOHEADER* h) {
  if (h->biClrUsed) return h->biClrUsed;
  return h->biBitCount <= 8 ? (int64_t)1 << h->biBitCount : 0;
}

uint8_t* DibPixelStart(BITMAPINFOHEADER* header) {
  return reinterpret_cast<uint8_t*>(header) + sizeof *header + 4 * DibColourCount(header);
}

DibPicture* ReadBmp(const char* path) {
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DibPicture* dib = nullptr;
  BmpFileHeader head;
  BITMAPINFOHEADER info;
  const int64_t size = SizeOf(file);
  bool ok = size >= kHeadBytes && ReadPieces(file, &head, sizeof head) &&
            ReadPieces(file, &info, sizeof info);
  if (ok) {
    const int64_t colours = DibColourCount(&info);
    const int64_t stride = DibStride(info.biWidth, info.biBitCount);
    const int64_t rows = Abs64(info.biHeight);
    ok = head.type == kBmpType && info.biSize == sizeof info && info.biCompression == BI_RGB &&
         info.biWidth > 0 && rows > 0 && info.biBitCount > 0 && colours <= 1 << 16 &&
         (int64_t)head.offset == kHeadBytes + 4 * colours && size - head.offset >= stride * rows;
    if (ok) {
      const int64_t block = (int64_t)sizeof(DibPicture) + (int64_t)sizeof info + 4 * colours +
                            stride * rows;
      dib = static_cast<DibPicture*>(Allocate((size_t)block));
      ok = dib != nullptr;
    }
    if (ok) {
      dib->header = reinterpret_cast<BITMAPINFOHEADER*>(dib + 1);
      *dib->header = info;
      dib->pixels = DibPixelStart(dib->header);
      ok = ReadPieces(file, dib->header + 1, 4 * colours) &&
           ReadPieces(file, dib->pixels, stride * rows);
    }
  }
  KX_CHECK(CloseHandle(file));
  if (!ok) {
    FreeDib(dib);
    return nullptr;
  }
  return dib;
}

RgbImage* DibToImage(const DibPicture* dib) {
  if (!dib || !dib->header || dib->header->biCompression != BI_RGB) return nullptr;
  const BITMAPINFOHEADER& h = *dib->header;
  const int depth = h.biBitCount;
  const int64_t colours = DibColourCount(&h);
  const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(dib->header + 1);
  // a grey table makes a one-byte picture; only an indexed picture is looked up in it
  bool grey = depth <= 8 && colours > 0;
  for (int64_t i = 0; grey && i < colours; ++i)
    grey = table[i].rgbRed == table[i].rgbGreen && table[i].rgbGreen == table[i].rgbBlue;
  const int64_t rows = Abs64(h.biHeight);
  if (h.biWidth <= 0 || rows <= 0 || rows > INT32_MAX) return nullptr;
  RgbImage* image = NewImage(h.biWidth, (int32_t)rows, grey ? 1 : 3);
  if (!image) return nullptr;
  const int32_t width = h.biWidth, bpp = image->bytesPerPixel;
  const int64_t stride = DibStride(width, depth);
  for (int64_t k = 0; k < rows; ++k) {
    const uint8_t* from = dib->pixels + k * stride;
    const int64_t target = h.biHeight > 0 ? k : rows - 1 - k;
    uint8_t* to = image->pixels + target * width * bpp;
    if (depth == 1 || depth == 4 || depth == 8) {
      for (int32_t x = 0; x < width; ++x) {
        int index;
        if (depth == 8)
          index = from[x];
        else if (depth == 4)
          index = x & 1 ? from[x >> 1] & 0x0F : from[x >> 1] >> 4;
        else
          index = (from[x >> 3] >> (7 - (x & 7))) & 1;
        if (index >= colours) index = 0;  // beyond the table
        const RGBQUAD& q = table[index];
        if (grey) {
          to[x] = q.rgbBlue;
        } else {
          to[3 * x] = q.rgbBlue;
          to[3 * x + 1] = q.rgbGreen;
          to[3 * x + 2] = q.rgbRed;
        }
      }
    } else if (depth == 24) {
      memcpy(to, from, (size_t)width * 3);
    } else if (depth == 32) {
      for (int32_t x = 0; x < width; ++x) memcpy(to + 3 * x, from + 4 * x, 3);
    }  // other depths stay black
  }
  return image;
}

RgbImage* ReadBmpImage(const char* path) {
  DibPicture* dib = ReadBmp(path);
  if (!dib) return nullptr;
  RgbImage* image = DibToImage(dib);
  FreeDib(dib);
  return image;
}

RgbImage* ReadJpegImage(const char* path) {
  FILE* in = path ? fopen(path, "rb") : nullptr;
  if (!in) return nullptr;
  jpeg_decompress_struct d;
  JpegErrors errors;
  d.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFatal;
  errors.manager.emit_message = JpegWarning;
  RgbImage* volatile image = nullptr;
  if (setjmp(errors.back)) {
    jpeg_destroy_decompress(&d);
    fclose(in);
    FreeImage(image);
    return nullptr;
  }
  // jpeg_create_decompress passes the interface version of the header this is built with
  jpeg_create_decompress(&d);
  jpeg_stdio_src(&d, in);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  const int components = d.output_components;
  if ((components == 1 || components == 3) && d.output_width <= INT32_MAX &&
      d.output_height <= INT32_MAX)
    image = NewImage((int32_t)d.output_width, (int32_t)d.output_height, components);
  if (!image) {
    jpeg_destroy_decompress(&d);
    fclose(in);
    return nullptr;
  }
  const int32_t width = image->width, height = image->height;
  while (d.output_scanline < d.output_height) {
    uint8_t* row = image->pixels + (size_t)(height - 1 - (int32_t)d.output_scanline) *
                                       (size_t)width * (size_t)components;
    JSAMPROW rows[1] = {row};
    jpeg_read_scanlines(&d, rows, 1);
    if (components == 3)
      for (int32_t x = 0; x < width; ++x) {
        uint8_t red = row[3 * x];
        row[3 * x] = row[3 * x + 2];
        row[3 * x + 2] = red;
      }
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  fclose(in);
  return image;
}

int WriteJpegImage(const RgbImage* image, const char* path, int quality) {
  if (!image || !path || image->width <= 0 || image->height <= 0 ||
      (image->bytesPerPixel != 1 && image->bytesPerPixel != 3))
    return 0;
  const int32_t width = image->width, bpp = image->bytesPerPixel;
  uint8_t* const row = bpp == 3 ? static_cast<uint8_t*>(Allocate(3 * (size_t)width)) : nullptr;
  if (bpp == 3 && !row) return 0;
  FILE* out = fopen(path, "wb");
  if (!out) {
    Free(row);
    return 0;
  }
  jpeg_compress_struct c;
  JpegErrors errors;
  c.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFatal;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&c);
    fclose(out);
    Free(row);
    return 0;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = (JDIMENSION)width;
  c.image_height = (JDIMENSION)image->height;
  c.input_components = bpp;
  c.in_color_space = bpp == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    const uint8_t* from = image->pixels + (size_t)(image->height - 1 - (int32_t)c.next_scanline) *
                                              (size_t)width * (size_t)bpp;
    JSAMPROW rows[1];
    if (bpp == 1) {
      rows[0] = const_cast<uint8_t*>(from);
    } else {
      for (int32_t x = 0; x < width; ++x) {
        row[3 * x] = from[3 * x + 2];
        row[3 * x + 1] = from[3 * x + 1];
        row[3 * x + 2] = from[3 * x];
      }
      rows[0] = row;
    }
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  const bool flushed = fflush(out) == 0;
  const bool closed = fclose(out) == 0;
  Free(row);
  return flushed && closed ? 1 : 0;
}

int ReadCacheImage(RgbImage* head, const char* path) {
  if (!head) return 0;
  head->pixels = nullptr;
  HANDLE file = OpenForReading(path);
  if (file == INVALID_HANDLE_VALUE) return 0;
  RgbCacheHead h;
  const int64_t size = SizeOf(file);
  bool ok = size >= (int64_t)sizeof h && ReadPieces(file, &h, sizeof h) && h.width > 0 &&
            h.height > 0 && h.bytesPerPixel >= 1 && h.bytesPerPixel <= 4;
  const int64_t bytes = ok ? (int64_t)h.width * h.height * h.bytesPerPixel : 0;
  ok = ok && size == (int64_t)sizeof h + bytes && bytes <= kMostPixelBytes;
  uint8_t* pixels = ok ? static_cast<uint8_t*>(Allocate((size_t)bytes)) : nullptr;
  ok = pixels && ReadPieces(file, pixels, bytes);
  KX_CHECK(CloseHandle(file));
  if (!ok) {
    Free(pixels);
    return 0;
  }
  head->width = h.width;
  head->height = h.height;
  head->bytesPerPixel = h.bytesPerPixel;
  head->pixels = pixels;
  return 1;
}

int WriteCacheImage(const RgbImage* image, const char* path) {
  if (!image || !image->pixels || !path) return 0;
  RgbCacheHead h = {image->width, image->height, image->bytesPerPixel, 0};
  HANDLE file = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return 0;
  const int64_t bytes = (int64_t)image->width * image->height * image->bytesPerPixel;
  bool ok = WritePieces(file, &h, sizeof h) && WritePieces(file, image->pixels, bytes);
  KX_CHECK(CloseHandle(file));
  if (!ok) DeleteFileA(path);
  return ok ? 1 : 0;
}

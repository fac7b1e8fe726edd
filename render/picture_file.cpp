// BMP files of drawing bitmaps: the whole bitmap written to a named file with every write
// checked (a short write removes the file and says so), and the reader that turns an
// uncompressed 8-bit or 24-bit BMP (read by the picture reader) back into a drawing bitmap.
#include "render/render.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"

namespace {

const int kCaptionWriting = 9009, kMsgPictureNotWritten = 9026, kMsgNoPictureType = 9111,
          kCaptionSavingFile = 9012;
const DWORD kPieceBytes = 65534;

const uint16_t kBmpType = 0x4D42;

bool WriteAll(HANDLE file, const void* bytes, DWORD count) {
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  while (count > 0) {
    DWORD piece = count < kPieceBytes ? count : kPieceBytes, written = 0;
    if (!KX_CHECK(WriteFile(file, at, piece, &written, nullptr)) || written != piece) return false;
    at += piece;
    count -= piece;
  }
  return true;
}

int ColourCount(const BITMAPINFOHEADER& h) {
  if (h.biBitCount > 8) return 0;
  return h.biClrUsed ? (int)h.biClrUsed : 1 << h.biBitCount;
}

}  // namespace

int WriteBmpFile(const char* name, const DrawBitmap* bitmap) {
  if (!name || !bitmap || !bitmap->info) return 0;
  const BITMAPINFOHEADER& info = bitmap->info->bmiHeader;
  DWORD colours = (DWORD)ColourCount(info);
  DWORD pixels = (DWORD)bitmap->rowBytes * (DWORD)bitmap->height;
  BmpFileHeader head = {kBmpType, 0, 0, 0, 0};
  head.offset = (uint32_t)(sizeof head + sizeof info + 4 * colours);
  head.size = head.offset + pixels;
  HANDLE file = KX_CHECK_NOT(CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) {
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgPictureNotWritten, 's', name);
    return 0;
  }
  bool ok = WriteAll(file, &head, sizeof head) && WriteAll(file, &info, sizeof info) &&
            WriteAll(file, bitmap->info->bmiColors, 4 * colours) &&
            WriteAll(file, bitmap->pixels, pixels);
  KX_CHECK(CloseHandle(file));
  if (ok) return 1;
  KX_CHECK(DeleteFileA(name));
  MessageByIdf(kMsgOk, kCaptionWriting, kMsgPictureNotWritten, 's', name);
  return 0;
}

DrawBitmap* ReadBmpFile(const char* name) {
  DibPicture* dib = ReadBmp(name);
  if (!dib) return nullptr;
  const BITMAPINFOHEADER& info = *dib->header;
  const int64_t colours = DibColourCount(&info);
  const int64_t rows = info.biHeight < 0 ? -(int64_t)info.biHeight : info.biHeight;
  DrawBitmap* bitmap = nullptr;
  if (info.biPlanes == 1 && (info.biBitCount == 8 || info.biBitCount == 24) &&
      info.biWidth <= 65536 && rows <= 65536 && colours <= 256) {
    const int width = (int)info.biWidth, height = (int)rows;
    bitmap = CreateDrawBitmap(width, height, info.biBitCount, (int)colours, 0);
  }
  if (bitmap) {
    memcpy(bitmap->info->bmiColors, dib->header + 1, 4 * (size_t)colours);
    const int64_t stride = DibStride(info.biWidth, info.biBitCount);
    for (int r = 0; r < bitmap->height; ++r) {
      // rows are kept bottom-up; a top-down file (negative height) is turned over
      const int row = info.biHeight < 0 ? bitmap->height - 1 - r : r;
      uint8_t* to = bitmap->pixels + (size_t)row * bitmap->rowBytes;
      memcpy(to, dib->pixels + r * stride, (size_t)bitmap->rowBytes);
      if (info.biBitCount == 8)
        for (int x = 0; x < bitmap->width; ++x)
          if (to[x] >= colours) to[x] = 0;  // an index beyond the colour table
    }
  }
  FreeDib(dib);
  return bitmap;
}

// ---- conversion and folders --------------------------------------------------------------------

namespace {

const int kJpegQuality = 90;

const char* ExtensionOf(const char* name) {
  const char* dot = nullptr;
  for (const char* c = name; *c; ++c) {
    if (*c == '.') dot = c;
    else if (*c == '\\' || *c == '/' || *c == ':') dot = nullptr;
  }
  return dot ? dot + 1 : "";
}

// The drawing bitmap as a colour picture (8-bit pictures through their colour table).
RgbImage* ImageOf(const DrawBitmap* bitmap) {
  RgbImage* image = NewImage(bitmap->width, bitmap->height, 3);
  if (!image) return nullptr;
  const bool indexed = bitmap->info->bmiHeader.biBitCount == 8;
  for (int y = 0; y < bitmap->height; ++y) {
    const uint8_t* from = bitmap->pixels + (size_t)y * bitmap->rowBytes;
    uint8_t* to = image->pixels + (size_t)y * 3 * bitmap->width;
    for (int x = 0; x < bitmap->width; ++x) {
      if (indexed) {
        const RGBQUAD& q = bitmap->info->bmiColors[from[x]];
        to[3 * x] = q.rgbBlue;
        to[3 * x + 1] = q.rgbGreen;
        to[3 * x + 2] = q.rgbRed;
      } else {
        memcpy(to + 3 * x, from + 3 * x, 3);
      }
    }
  }
  return image;
}

}  // namespace

int ConvertImageFile(const char* source, const char* target) {
  if (!source || !target) return 0;
  // the extension: blanks met going back from the end to the last dot end the name
  char name[MAX_PATH];
  lstrcpynA(name, target, MAX_PATH);
  for (char* c = name + strlen(name); c > name && c[-1] != '.'; --c) {
    if (c[-1] == ' ') c[-1] = 0;
    if (c[-1] == '\\' || c[-1] == '/' || c[-1] == ':') break;
  }
  const char* ext = ExtensionOf(name);
  if (_stricmp(ext, "bmp") == 0) return KX_CHECK(CopyFileA(source, name, FALSE)) ? 1 : 0;
  bool jpeg = _stricmp(ext, "jpg") == 0 || _stricmp(ext, "jpeg") == 0;
  int known = 0;
  PictureType type = PictureTypeOf(ext, &known);
  if (!jpeg && !known) {
    MessageByIdf(kMsgWarning, kCaptionSavingFile, kMsgNoPictureType, 's', ext);
    return 1;
  }
  DrawBitmap* bitmap = ReadBmpFile(source);
  if (!bitmap) return 0;
  bool ok;
  if (jpeg) {
    RgbImage* image = ImageOf(bitmap);
    ok = image && WriteJpegImage(image, name, kJpegQuality);
    FreeImage(image);
  } else {
    ok = WritePictureType(name, bitmap, type) != 0;
  }
  Free(bitmap);
  if (!ok) DeleteFileA(name);
  return ok ? 1 : 0;
}

int CreateFolderPath(const char* folder) {
  if (!folder || !*folder) return 0;
  char path[MAX_PATH];
  lstrcpynA(path, folder, MAX_PATH);
  for (char* c = path + 1; *c; ++c) {
    if (*c != '\\' && *c != '/') continue;
    if (c[-1] == ':') continue;  // the drive
    char kept = *c;
    *c = 0;
    CreateDirectoryA(path, nullptr);
    *c = kept;
  }
  CreateDirectoryA(path, nullptr);
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
}

// BMP files of drawing bitmaps: the whole bitmap written to a named file with every write
// checked (a short write removes the file and says so), and the reader that turns an
// uncompressed 8-bit or 24-bit BMP back into a drawing bitmap.
#include "render/render.h"

#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <jpeglib.h>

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

bool ReadAll(HANDLE file, void* bytes, DWORD count) {
  DWORD got = 0;
  return KX_CHECK(ReadFile(file, bytes, count, &got, nullptr)) && got == count;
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
  if (!name) return nullptr;
  HANDLE file = KX_CHECK_NOT(CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  DWORD fileSize = KX_CHECK_NOT(GetFileSize(file, nullptr), INVALID_FILE_SIZE);
  BmpFileHeader head;
  BITMAPINFOHEADER info;
  DrawBitmap* bitmap = nullptr;
  bool ok = fileSize != INVALID_FILE_SIZE && ReadAll(file, &head, sizeof head) &&
            ReadAll(file, &info, sizeof info) && head.type == kBmpType && info.biSize == 40 &&
            info.biPlanes == 1 && info.biCompression == BI_RGB &&
            (info.biBitCount == 8 || info.biBitCount == 24) && info.biWidth > 0 &&
            info.biWidth <= 65536 && info.biHeight != 0 && info.biHeight >= -65536 &&
            info.biHeight <= 65536 && (info.biBitCount != 8 || info.biClrUsed <= 256);
  if (ok) {
    int width = (int)info.biWidth, height = info.biHeight < 0 ? -(int)info.biHeight : (int)info.biHeight;
    int colours = ColourCount(info);
    bitmap = CreateDrawBitmap(width, height, info.biBitCount, colours, 0);
    uint64_t pixels = (uint64_t)BitmapRowBytes(width, info.biBitCount) * (uint64_t)height;
    ok = bitmap && ReadAll(file, bitmap->info->bmiColors, 4 * (DWORD)colours) &&
         (uint64_t)head.offset + pixels <= fileSize &&
         KX_CHECK_NOT(SetFilePointer(file, (LONG)head.offset, nullptr, FILE_BEGIN),
                      INVALID_SET_FILE_POINTER) == head.offset;
    for (int r = 0; ok && r < height; ++r) {
      // rows are kept bottom-up; a top-down file (negative height) is turned over
      int row = info.biHeight < 0 ? height - 1 - r : r;
      ok = ReadAll(file, bitmap->pixels + (size_t)row * bitmap->rowBytes, (DWORD)bitmap->rowBytes);
    }
  }
  KX_CHECK(CloseHandle(file));
  if (!ok && bitmap) {
    Free(bitmap);
    bitmap = nullptr;
  }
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

// A failing write of the JPEG library comes back here instead of ending the program.
struct JpegErrors {
  jpeg_error_mgr manager;
  jmp_buf back;
};
void JpegFailed(j_common_ptr c) { longjmp(reinterpret_cast<JpegErrors*>(c->err)->back, 1); }

// One picture row as red, green, blue bytes; 8-bit pictures through their colour table.
void RgbRow(const DrawBitmap* bitmap, int y, uint8_t* row) {
  const uint8_t* from = bitmap->pixels + (size_t)(bitmap->height - 1 - y) * bitmap->rowBytes;
  const bool indexed = bitmap->info->bmiHeader.biBitCount == 8;
  for (int x = 0; x < bitmap->width; ++x) {
    uint8_t* to = row + 3 * x;
    if (indexed) {
      const RGBQUAD& q = bitmap->info->bmiColors[from[x]];
      to[0] = q.rgbRed;
      to[1] = q.rgbGreen;
      to[2] = q.rgbBlue;
    } else {
      to[0] = from[3 * x + 2];
      to[1] = from[3 * x + 1];
      to[2] = from[3 * x];
    }
  }
}

bool WriteJpegFile(const char* name, const DrawBitmap* bitmap, uint8_t* row) {
  FILE* out = fopen(name, "wb");
  if (!out) return false;
  jpeg_compress_struct c;
  JpegErrors errors;
  c.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = JpegFailed;
  if (setjmp(errors.back)) {
    jpeg_destroy_compress(&c);
    fclose(out);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out);
  c.image_width = (JDIMENSION)bitmap->width;
  c.image_height = (JDIMENSION)bitmap->height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, kJpegQuality, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < bitmap->height; ++y) {
    RgbRow(bitmap, y, row);
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(&c, rows, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  bool flushed = fflush(out) == 0;
  return fclose(out) == 0 && flushed;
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
    uint8_t* row = (uint8_t*)Allocate(3 * (size_t)bitmap->width);
    ok = row && WriteJpegFile(name, bitmap, row);
    if (row) Free(row);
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

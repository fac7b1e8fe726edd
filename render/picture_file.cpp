// BMP files of drawing bitmaps: the whole bitmap written to a named file with every write
// checked (a short write removes the file and says so), and the reader that turns an
// uncompressed 8-bit or 24-bit BMP (read by the picture reader) back into a drawing bitmap.
#include "render/render.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/disp_device.h"

namespace {

const int kCaptionWriting = 9009, kMsgPictureNotWritten = 9026, kMsgNoPictureType = 9111,
          kCaptionSavingFile = 9012, kMsgCannotConvert = 9112;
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

}  // namespace

// The converter's switch of a picture type; null for a type it does not make.
static const char* ConverterSwitch(const char* ext) {
  static const struct {
    const char* ext;
    const char* option;
  } kSwitches[] = {{"tif", "-t"}, {"tiff", "-t"}, {"gif", "-g"},
                   {"pcx", "-p"}, {"png", "---n"}, {"rgb", "-n"}};
  for (const auto& k : kSwitches)
    if (_stricmp(ext, k.ext) == 0) return k.option;
  return nullptr;
}

// The converter run: its standard output and error into "StdOutput" of the current folder,
// at most 8 s. 1 with the start of what it printed (at most 14 characters, blanks and control
// characters skipped) when it ended in time.
static int RunConverter(const char* option, const char* source, const char* target,
                        char answer[15]) {
  answer[0] = 0;
  const char* converter = AlchemyPath.GetPath();
  if (!converter) return 0;
  size_t length = strlen(converter) + strlen(option) + strlen(source) + strlen(target) + 32;
  char* line = (char*)Allocate(length);
  if (!line) return 0;
  snprintf(line, length, "\"%s\" %s -o -Q \"%s\" \"%s\"", converter, option, source, target);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE out = KX_CHECK_NOT(CreateFileA("StdOutput", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                        &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                            INVALID_HANDLE_VALUE);
  STARTUPINFOA start = {};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESHOWWINDOW;
  start.wShowWindow = SW_HIDE;
  if (out != INVALID_HANDLE_VALUE) {
    start.dwFlags |= STARTF_USESTDHANDLES;
    start.hStdOutput = start.hStdError = out;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  }
  PROCESS_INFORMATION process = {};
  // the converter is named apart from its command line, so no other program can be started
  BOOL started = KX_CHECK(CreateProcessA(converter, line, nullptr, nullptr, TRUE,
                                         CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &start,
                                         &process));
  TraceToFile("converter %s: %s\n", line, started ? "started" : "not started");
  Free(line);
  DWORD waited = WAIT_TIMEOUT;
  if (started) {
    waited = WaitForSingleObject(process.hProcess, 8000);
    // a converter given up is ended: left running it would hold the output file, so that the
    // next conversion could not read its answer
    if (waited != WAIT_OBJECT_0) {
      KX_CHECK(TerminateProcess(process.hProcess, 1));
      WaitForSingleObject(process.hProcess, 2000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (waited != WAIT_OBJECT_0) return 0;
  HANDLE in = CreateFileA("StdOutput", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (in == INVALID_HANDLE_VALUE) return 1;
  char text[33] = "";
  DWORD got = 0;
  if (!ReadFile(in, text, 32, &got, nullptr)) got = 0;
  CloseHandle(in);
  text[got] = 0;
  const char* at = text;
  for (int skipped = 0; skipped < 20 && *at && (unsigned char)*at <= 32; ++skipped) ++at;
  lstrcpynA(answer, at, 15);
  return 1;
}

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
  if (_stricmp(ext, "jpg") == 0 || _stricmp(ext, "jpeg") == 0) {
    RgbImage* image = ReadBmpImage(source);
    int ok = image && WriteJpegImage(image, name, kJpegQuality);
    FreeImage(image);
    return ok ? 1 : 0;
  }
  const char* option = ConverterSwitch(ext);
  if (!option) {
    MessageByIdf(kMsgWarning, kCaptionSavingFile, kMsgNoPictureType, 's', ext);
    return 1;
  }
  char answer[15];
  if (!RunConverter(option, source, name, answer)) return 0;
  if (strncmp(answer, "Cannot identif", 14) == 0)
    MessageByIdf(kMsgWarning, kCaptionSavingFile, kMsgNoPictureType, 's', ext);
  else if (strncmp(answer, "You can't do t", 14) == 0)
    MessageById(kMsgWarning, kCaptionSavingFile, kMsgCannotConvert);
  else if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES) {
    // no answer it gives for a failure, and no picture either: the program in its place is no
    // converter, and the picture is reported as not made rather than saved
    TraceToFile("the converter made no %s (it said \"%s\")\n", name, answer);
    return 0;
  }
  return 1;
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

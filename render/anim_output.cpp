// Animation frames leaving the program: frame counts and sizes of a run, frames as BMP files
// (read back with their header's sizes checked against the file), frames of an AVI file written
// through the system's AVI library and video compressors, the compressor choice and its
// description, and the joining of the several video streams a continued recording leaves.
#include "render/anim_service.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "display/disp_device.h"
#include "surfaces/curve_length.h"
#include "render/setup_service.h"
#include "surfaces/surface_attachment_service.h"

uint8_t AnimErrors = 0;
char AnimCompressorText[128] = "";

namespace {

const char kUncompressedText[] = "Full Frames (Uncompressed)";
const DWORD kPiece = 65534;  // files are read and written in pieces of at most this
const int kMaxJoinedStreams = 16;
// The index of the first frame of the stream being written: 0, or the frames done before when
// a continued recording writes into the continuation file.
int32_t AviIndexBase = 0;

// An AVI library result through the checking helper: failures are traced with the call.
bool AviOk(HRESULT result, const char* call, int line) {
  if (result != 0) TraceSysFailure(call, __FILE__, line, (unsigned long)result);
  return result == 0;
}
#define AVI_OK(call) AviOk((call), #call, __LINE__)

template <class T>
T FieldAt(const AnimSetupRecord* setup, int offset) {
  T value;
  memcpy(&value, setup->record + offset, sizeof value);
  return value;
}

bool ReadAll(HANDLE file, void* buffer, DWORD size) {
  uint8_t* at = (uint8_t*)buffer;
  while (size) {
    DWORD piece = size < kPiece ? size : kPiece, got = 0;
    if (!KX_CHECK(ReadFile(file, at, piece, &got, nullptr)) || got != piece) return false;
    at += piece;
    size -= piece;
  }
  return true;
}

bool WriteAll(HANDLE file, const void* buffer, DWORD size) {
  const uint8_t* at = (const uint8_t*)buffer;
  while (size) {
    DWORD piece = size < kPiece ? size : kPiece, put = 0;
    if (!KX_CHECK(WriteFile(file, at, piece, &put, nullptr)) || put != piece) return false;
    at += piece;
    size -= piece;
  }
  return true;
}

DrawBitmap* RefuseFrame(HANDLE file, DrawBitmap* picture) {
  if (file != INVALID_HANDLE_VALUE) KX_CHECK(CloseHandle(file));
  if (picture) Free(picture);
  MessageById(kMsgWarning, kMsgAnimFrames, kMsgBadFrameBmp);
  return nullptr;
}

uint32_t FourCC(const uint8_t* bytes) {
  uint32_t value;
  memcpy(&value, bytes, 4);
  return value;
}

int32_t CompressorQuality(const uint8_t* compressor) {
  int32_t quality;
  memcpy(&quality, compressor + 8, 4);
  return quality;
}

// The stream description of frames of that header at the settings' rate and quality.
void StreamInfoFor(const BITMAPINFOHEADER* header, AVISTREAMINFOA* info) {
  memset(info, 0, sizeof *info);
  info->fccType = streamtypeVIDEO;
  info->fccHandler = FourCC(AnimSetup.compressor + 4);
  uint32_t scale, rate;
  AviRateOf(AnimFrameRate(&AnimSetup), &scale, &rate);
  info->dwScale = scale;
  info->dwRate = rate;
  info->dwQuality = (DWORD)((5 - AnimCompressionLevel(&AnimSetup)) * 10000 / 5);
  info->dwSuggestedBufferSize = header->biSizeImage;
  SetRect(&info->rcFrame, 0, 0, header->biWidth, header->biHeight);
}

}  // namespace

int ContinuationPath(const char* path, char* out) {
  size_t length = strlen(path);
  if (length < 4 || length + 2 > MAX_PATH) return 0;
  memcpy(out, path, length - 4);
  strcpy(out + length - 4, "~.avi");
  return 1;
}

// ---- the settings record's fields -------------------------------------------------------------

int32_t AnimOutputTime(const AnimSetupRecord* s) { return FieldAt<int32_t>(s, 255); }
float AnimFrameRate(const AnimSetupRecord* s) { return FieldAt<float>(s, 259); }
int AnimOutputKind(const AnimSetupRecord* s) { return s->record[268]; }
int AnimCompressionLevel(const AnimSetupRecord* s) { return s->record[272]; }
int AnimViewMode(const AnimSetupRecord* s) { return s->record[273]; }
int32_t AnimImageWidth(const AnimSetupRecord* s) { return FieldAt<int32_t>(s, 275); }
int32_t AnimImageHeight(const AnimSetupRecord* s) { return FieldAt<int32_t>(s, 279); }

// ---- frame counts and sizes -------------------------------------------------------------------

int32_t AnimFrameCount(int32_t seconds, float rate) {
  double frames = (double)seconds * (double)rate + 0.5;
  if (!(frames >= 1)) return 0;
  return frames >= 2147483647.0 ? 2147483647 : (int32_t)frames;
}

int32_t AnimFrameSide(int32_t pixels) { return pixels & ~3; }

void AviRateOf(float rate, uint32_t* scale, uint32_t* perSecond) {
  if (rate >= 1) {
    *scale = 1;
    *perSecond = (uint32_t)floor(rate + 0.5);
  } else {
    *scale = rate > 0 ? (uint32_t)floor(1.0 / rate + 0.5) : 1;
    *perSecond = 1;
  }
}

void StartPathMotion(AnimPathMotion* motion, const CurveRecord* curve, int32_t frames,
                     int constantSpeed) {
  motion->curve = curve;
  motion->constantSpeed = constantSpeed;
  motion->position = 0;
  double span = constantSpeed ? PathLength(curve) : (curve ? curve->n : 0);
  int32_t divisor = frames > 1 ? frames - 1 : frames;
  motion->step = divisor > 0 ? span / divisor : 0;
}

double NextPathParam(AnimPathMotion* motion) {
  double p = motion->constantSpeed ? PathParamAtLength(motion->curve, motion->position)
                                   : motion->position;
  motion->position += motion->step;
  return p;
}

// ---- frame pictures as BMP files -------------------------------------------------------------

int32_t FrameColourCount(const BITMAPINFOHEADER* header) {
  if (header->biClrUsed) return (int32_t)header->biClrUsed;
  return header->biBitCount <= 8 ? 1 << header->biBitCount : 0;
}

DrawBitmap* ReadFrameBmp(const char* path) {
  HANDLE file = KX_CHECK_NOT(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return RefuseFrame(file, nullptr);
  LARGE_INTEGER size;
  BITMAPFILEHEADER head;
  BITMAPINFOHEADER info;
  if (!KX_CHECK(GetFileSizeEx(file, &size)) || size.QuadPart < 54 || size.QuadPart > 0x7FFFFFFF ||
      !ReadAll(file, &head, sizeof head) || head.bfType != 0x4D42 ||
      !ReadAll(file, &info, sizeof info))
    return RefuseFrame(file, nullptr);
  // The header's sizes are checked against the file before anything is allocated for them.
  int64_t fileSize = size.QuadPart;
  int bits = info.biBitCount;
  int64_t colours = FrameColourCount(&info);
  bool knownBits = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (info.biSize != sizeof info || info.biWidth <= 0 || info.biHeight <= 0 || !knownBits ||
      info.biCompression != BI_RGB || colours > 256 || info.biWidth > 65536 ||
      info.biHeight > 65536)
    return RefuseFrame(file, nullptr);
  int64_t rowBytes = (((int64_t)bits * info.biWidth + 31) & ~(int64_t)31) / 8;
  int64_t pixelBytes = rowBytes * info.biHeight;
  int64_t tableEnd = 54 + 4 * colours;
  if (head.bfOffBits < tableEnd || (int64_t)head.bfOffBits + pixelBytes > fileSize)
    return RefuseFrame(file, nullptr);
  DrawBitmap* picture = CreateDrawBitmap(info.biWidth, info.biHeight, bits, (int)colours, 0);
  if (!picture) {
    KX_CHECK(CloseHandle(file));
    MessageById(kMsgWarning, kMsgAnimFrames, kMsgNoMemory);
    return nullptr;
  }
  picture->info->bmiHeader = info;
  LARGE_INTEGER at;
  at.QuadPart = head.bfOffBits;
  if (!ReadAll(file, picture->info->bmiColors, (DWORD)(4 * colours)) ||
      !KX_CHECK(SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) ||
      !ReadAll(file, picture->pixels, (DWORD)pixelBytes))
    return RefuseFrame(file, picture);
  KX_CHECK(CloseHandle(file));
  return picture;
}

int WriteFrameBmp(const char* path, const DrawBitmap* picture) {
  const BITMAPINFOHEADER& info = picture->info->bmiHeader;
  DWORD colours = (DWORD)FrameColourCount(&info);
  DWORD pixelBytes = (DWORD)picture->rowBytes * (DWORD)picture->height;
  BITMAPFILEHEADER head;
  memset(&head, 0, sizeof head);
  head.bfType = 0x4D42;
  head.bfOffBits = (DWORD)(sizeof head + sizeof info + 4 * colours);
  head.bfSize = head.bfOffBits + pixelBytes;
  HANDLE file = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return 0;
  bool written = WriteAll(file, &head, sizeof head) &&
                 WriteAll(file, picture->info, (DWORD)(sizeof info + 4 * colours)) &&
                 WriteAll(file, picture->pixels, pixelBytes);
  KX_CHECK(CloseHandle(file));
  if (written) return 1;
  KX_CHECK(DeleteFileA(path));
  FatalOkCancel(kMsgAnimFrames, kMsgWriteShort);
  return 0;
}

// ---- frames of an AVI file ----------------------------------------------------------------------

// What an opening that failed half way has made is released again.
static int DropAviOutput(PAVIFILE* file, PAVISTREAM* stream, PAVISTREAM* compressed) {
  if (*compressed && *compressed != *stream) AVIStreamRelease(*compressed);
  if (*stream) AVIStreamRelease(*stream);
  if (*file) AVIFileRelease(*file);
  *file = nullptr;
  *stream = *compressed = nullptr;
  return 0;
}

int OpenAviOutput(const char* path, const BITMAPINFOHEADER* header, PAVIFILE* file,
                  PAVISTREAM* stream, PAVISTREAM* compressed, int32_t firstIndex) {
  AnimErrors &= (uint8_t)~kAnimErrAviWrite;
  AviIndexBase = 0;
  *file = nullptr;
  *stream = *compressed = nullptr;
  UINT mode = firstIndex < 0 ? OF_WRITE | OF_CREATE : OF_READWRITE;
  AVISTREAMINFOA info;
  StreamInfoFor(header, &info);
  if (!AVI_OK(AVIFileOpenA(file, path, mode, nullptr))) {
    *file = nullptr;
    return 0;
  }
  HRESULT created = AVIFileCreateStreamA(*file, stream, &info);
  if (created == AVIERR_UNSUPPORTED && firstIndex >= 0) {
    // The system's AVI library adds no stream to a file that holds frames: the continued
    // frames go into the continuation file, which joining takes in as the next stream.
    AVIFileRelease(*file);
    *file = nullptr;
    char continuation[MAX_PATH];
    if (!ContinuationPath(path, continuation) ||
        !AVI_OK(AVIFileOpenA(file, continuation, OF_WRITE | OF_CREATE, nullptr))) {
      *file = nullptr;
      return 0;
    }
    created = AVIFileCreateStreamA(*file, stream, &info);
    // its frames are numbered from its own start (the library reads no stream that starts
    // later than index 0)
    AviIndexBase = firstIndex;
  }
  if (!AviOk(created, "AVIFileCreateStreamA", __LINE__)) {
    *stream = nullptr;
    return DropAviOutput(file, stream, compressed);
  }
  const uint8_t* compressor = AnimSetup.compressor;
  AVICOMPRESSOPTIONS options;
  memset(&options, 0, sizeof options);
  options.fccType = streamtypeVIDEO;
  options.fccHandler = FourCC(compressor + 4);
  options.dwQuality = (DWORD)CompressorQuality(compressor);
  options.dwKeyFrameEvery = 7;
  options.dwBytesPerSecond = 0;
  options.dwFlags = AVICOMPRESSF_VALID;
  if (!AVI_OK(AVIMakeCompressedStream(compressed, *stream, &options, nullptr))) {
    *compressed = nullptr;
    return DropAviOutput(file, stream, compressed);
  }
  LONG formatSize = (LONG)(header->biSize + 4 * header->biClrUsed);
  if (!AVI_OK(AVIStreamSetFormat(*compressed, 0, (void*)header, formatSize)))
    return DropAviOutput(file, stream, compressed);
  return 1;
}

int WriteAviFrame(PAVISTREAM compressed, const void* pixels, int32_t size, int32_t index) {
  if (AnimErrors & (kAnimErrNoVideo | kAnimErrOldVideo | kAnimErrAviWrite)) return 0;
  if (!AVI_OK(AVIStreamWrite(compressed, index - AviIndexBase, 1, (void*)pixels, size, AVIIF_KEYFRAME, nullptr,
                             nullptr))) {
    AnimErrors |= kAnimErrAviWrite;
    return 0;
  }
  return 1;
}

void CloseAviOutput(PAVIFILE file, PAVISTREAM stream, PAVISTREAM compressed) {
  if (compressed && compressed != stream) AVIStreamRelease(compressed);
  if (stream) AVIStreamRelease(stream);
  if (file) AVIFileRelease(file);
  if (AnimErrors & kAnimErrAviWrite) MessageById(kMsgWarning, kMsgAnimFrames, kMsgAviWriteFailed);
}

const char* DescribeCompressor(HIC open, const uint8_t* compressor) {
  HIC ic = open;
  if (!ic) ic = ICOpen(FourCC(compressor), FourCC(compressor + 4), ICMODE_QUERY);
  AnimCompressorText[0] = 0;
  if (ic) {
    ICINFO info;
    memset(&info, 0, sizeof info);
    info.dwSize = sizeof info;
    if (ICGetInfo(ic, &info, sizeof info)) {
      WideCharToMultiByte(CP_OEMCP, 0, info.szDescription, -1, AnimCompressorText,
                          sizeof AnimCompressorText, nullptr, nullptr);
      AnimCompressorText[sizeof AnimCompressorText - 1] = 0;
    }
    size_t length = strlen(AnimCompressorText);
    if (length && length < 118)
      snprintf(AnimCompressorText + length, sizeof AnimCompressorText - length, ", quality=%d%%",
               (int)(CompressorQuality(compressor) / 100));
    if (!open) ICClose(ic);
  }
  if (!AnimCompressorText[0]) strcpy(AnimCompressorText, kUncompressedText);
  return AnimCompressorText;
}

int ListFrameCompressors(const BITMAPINFOHEADER* header, uint32_t* handlers, int max) {
  int count = 0;
  if (max <= 0) return 0;
  handlers[count++] = mmioFOURCC('D', 'I', 'B', ' ');
  ICINFO info;
  for (DWORD i = 0; count < max && ICInfo(ICTYPE_VIDEO, i, &info); ++i) {
    HIC ic = ICOpen(ICTYPE_VIDEO, info.fccHandler, ICMODE_COMPRESS);
    if (!ic) continue;
    if (ICCompressQuery(ic, header, nullptr) == ICERR_OK) handlers[count++] = info.fccHandler;
    ICClose(ic);
  }
  return count;
}

int ChooseCompressor(HWND owner, uint8_t* compressor, int flags, const BITMAPINFOHEADER* header,
                     PAVISTREAM stream) {
  COMPVARS vars;
  memset(&vars, 0, sizeof vars);
  vars.cbSize = sizeof vars;
  vars.dwFlags = ICMF_COMPVARS_VALID;
  vars.fccType = ICTYPE_VIDEO;
  vars.fccHandler = FourCC(compressor + 4);
  vars.lQ = CompressorQuality(compressor);
  vars.lKey = 10;
  vars.lDataRate = 30;
  vars.hic = ICOpen(ICTYPE_VIDEO, vars.fccHandler, ICMODE_COMPRESS);
  int chosen = ICCompressorChoose(owner, (UINT)(flags + ICMF_CHOOSE_ALLCOMPRESSORS),
                                  (void*)header, stream, &vars, nullptr)
                   ? 1
                   : 0;
  if (chosen) {
    memcpy(compressor + 4, &vars.fccHandler, 4);
    int32_t quality = vars.lQ;
    memcpy(compressor + 8, &quality, 4);
    DescribeCompressor(vars.hic, compressor);
  }
  ICCompressorFree(&vars);
  return chosen;
}

HRESULT CopyAviStreams(const char* path, int count, PAVISTREAM* streams) {
  PAVIFILE file = nullptr;
  PAVISTREAM out = nullptr;
  HRESULT result = AVIFileOpenA(&file, path, OF_WRITE | OF_CREATE, nullptr);
  if (!AviOk(result, "AVIFileOpenA", __LINE__)) return result;
  AVISTREAMINFOA info;
  LONG formatSize = 0;
  void* format = nullptr;
  void* buffer = nullptr;
  LONG bufferSize = 0, next = 0;
  result = AVIStreamInfoA(streams[0], &info, sizeof info);
  if (result == 0) result = AVIStreamReadFormat(streams[0], 0, nullptr, &formatSize);
  if (result == 0) {
    format = Allocate((size_t)formatSize);
    result = format ? AVIStreamReadFormat(streams[0], 0, format, &formatSize) : E_OUTOFMEMORY;
  }
  if (result == 0) {
    info.dwLength = 0;
    result = AVIFileCreateStreamA(file, &out, &info);
  }
  if (result == 0) result = AVIStreamSetFormat(out, 0, format, formatSize);
  for (int s = 0; s < count && result == 0; ++s) {
    LONG start = AVIStreamStart(streams[s]), length = AVIStreamLength(streams[s]);
    for (LONG i = start; i < start + length && result == 0; ++i) {
      LONG size = 0;
      result = AVIStreamRead(streams[s], i, 1, nullptr, 0, &size, nullptr);
      if (result != 0) break;
      if (size > bufferSize) {
        if (buffer) Free(buffer);
        buffer = Allocate((size_t)size);
        bufferSize = buffer ? size : 0;
        if (!buffer) result = E_OUTOFMEMORY;
      }
      if (result == 0) result = AVIStreamRead(streams[s], i, 1, buffer, bufferSize, &size, nullptr);
      if (result == 0)
        result = AVIStreamWrite(out, next++, 1, buffer, size, AVIIF_KEYFRAME, nullptr, nullptr);
    }
  }
  AviOk(result, "CopyAviStreams", __LINE__);
  if (buffer) Free(buffer);
  if (format) Free(format);
  if (out) AVIStreamRelease(out);
  AVIFileRelease(file);
  return result;
}

int JoinAviStreams(const char* path, int folderEnd, int nameEnd) {
  (void)nameEnd;
  char temporary[MAX_PATH], continuation[MAX_PATH];
  if (folderEnd < 0 || folderEnd + 8 >= MAX_PATH || !ContinuationPath(path, continuation))
    return 0;
  memcpy(temporary, path, (size_t)folderEnd);
  strcpy(temporary + folderEnd, "tmp.avi");
  PAVIFILE files[2] = {nullptr, nullptr};
  if (!AVI_OK(AVIFileOpenA(&files[0], path, OF_READ, nullptr))) return 0;
  bool continued = GetFileAttributesA(continuation) != INVALID_FILE_ATTRIBUTES;
  if (continued && !AVI_OK(AVIFileOpenA(&files[1], continuation, OF_READ, nullptr)))
    files[1] = nullptr;
  PAVISTREAM streams[kMaxJoinedStreams];
  int count = 0;
  for (PAVIFILE file : files)
    for (LONG i = 0; file && count < kMaxJoinedStreams &&
                     AVIFileGetStream(file, &streams[count], streamtypeVIDEO, i) == 0;
         ++i)
      ++count;
  int joined = count == 1;
  if (count > 1 && CopyAviStreams(temporary, count, streams) == 0) joined = 2;
  for (int i = 0; i < count; ++i) AVIStreamRelease(streams[i]);
  for (PAVIFILE file : files)
    if (file) AVIFileRelease(file);
  if (joined == 2) {
    joined = KX_CHECK(DeleteFileA(path)) && KX_CHECK(MoveFileA(temporary, path)) ? 1 : 0;
    if (joined && continued) KX_CHECK(DeleteFileA(continuation));
  }
  return joined;
}

// The current model file and its three checked transfers (write, read, relative seek), the
// save version, and the sticky errors that let a save or a load learn that a transfer failed
// after the user chose to go on.
#include "modelfile/modelfile.h"

#include <windows.h>

#include "core/core.h"

namespace {

constexpr int kMsgShortRead = 9003;
constexpr int kMsgShortWrite = 9004;
constexpr int kCaptionReading = 9008;
constexpr int kCaptionWriting = 9009;
constexpr int kMsgDamagedData = 9012;

int32_t saveVersion = kSaveVersion;
int32_t modelFile = HFILE_ERROR;
bool writeFailed = false;
bool readFailed = false;

}  // namespace

int32_t GetSaveVersion() { return saveVersion; }

void SetSaveVersion(int32_t version) {
  if (version >= kSaveVersion) saveVersion = version;
}

void InitSaveVersion() { SetSaveVersion(kSaveVersion); }

int32_t SetModelFile(int32_t handle) {
  modelFile = handle;
  return handle;
}

int32_t GetModelFile() { return modelFile; }

int32_t CreateModelFileHandle(const char* path) {
  return static_cast<int32_t>(_lcreat(path, 0));
}

int32_t OpenModelFileHandle(const char* path) {
  return static_cast<int32_t>(_lopen(path, OF_READ | OF_SHARE_DENY_WRITE));
}

void CloseModelFileHandle(int32_t handle) {
  if (handle != HFILE_ERROR) _lclose(static_cast<HFILE>(handle));
}

// While a whole file is being written, the first short write is the last one asked about:
// the rest of that file is not written (the file is lost anyway), so the user is not asked
// once per field.
static bool abandonWrites = false;

void SetAbandonWritesAfterFailure(bool on) { abandonWrites = on; }

int ModelWrite(uint32_t count, const void* buffer) {
  if (abandonWrites && writeFailed) return 2;
  UINT written = HFILE_ERROR;
  if (modelFile != HFILE_ERROR)
    written = _lwrite(static_cast<HFILE>(modelFile), static_cast<LPCCH>(buffer), count);
  if (written == count) return static_cast<int>(count);
  writeFailed = true;
  return FatalOkCancel(kCaptionWriting, kMsgShortWrite);
}

int ModelRead(uint32_t count, void* buffer) {
  UINT got = HFILE_ERROR;
  if (modelFile != HFILE_ERROR) got = _lread(static_cast<HFILE>(modelFile), buffer, count);
  if (got == count) return 1;
  readFailed = true;
  FatalOkCancel(kCaptionReading, kMsgShortRead);
  return 0;
}

int32_t ModelSeek(int32_t offset) {
  LONG position = HFILE_ERROR;
  if (modelFile != HFILE_ERROR)
    position = _llseek(static_cast<HFILE>(modelFile), offset, FILE_CURRENT);
  if (position != HFILE_ERROR) return position;
  readFailed = true;
  return FatalOkCancel(kCaptionReading, kMsgShortRead);
}

bool ModelWriteFailed() { return writeFailed; }
bool ModelReadFailed() { return readFailed; }

void ClearModelFileErrors() {
  writeFailed = false;
  readFailed = false;
}

void ReportDamagedData() {
  if (readFailed) return;
  readFailed = true;
  WarningBox(kCaptionReading, kMsgDamagedData);
}

// The current model file and its three checked transfers (write, read, relative seek), the
// save version, and the sticky errors that let a save or a load learn that a transfer failed
// after the user chose to go on. Reads are served from a read-ahead block, so that the many
// small reads of a load cost one system call per block; whenever the block is dropped the
// handle's own position is set back to the position the readers see.
#include "modelfile/modelfile.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include <new>
#include <vector>

#include "core/core.h"
#include "core/sys_check.h"

namespace {

constexpr int kMsgShortRead = 9003;
constexpr int kMsgShortWrite = 9004;
constexpr int kCaptionReading = 9008;
constexpr int kCaptionWriting = 9009;
constexpr int kMsgDamagedData = 9007;
constexpr int kMsgFileCutShort = 9006;

int32_t saveVersion = kSaveVersion;
int32_t modelFile = HFILE_ERROR;
bool writeFailed = false;
bool readFailed = false;

constexpr uint32_t kReadAheadSize = 64 * 1024;
struct ReadAhead {
  int32_t file = HFILE_ERROR;  // the handle the block was read from
  LONG start = 0;              // the file offset of the block
  uint32_t length = 0;         // bytes in the block
  uint32_t pos = 0;            // the next byte to serve
  char data[kReadAheadSize];
};
ReadAhead ahead;

// The model files in memory: their bytes and the position of the next transfer. The first is
// the public one; the second holds the environment kept while a model file is read, so that a
// load from the first does not write over the file it reads.
struct MemoryFile {
  std::vector<char> bytes;
  uint32_t length = 0;
  uint32_t pos = 0;
};
MemoryFile memoryFiles[2];

constexpr uint32_t kWriteBehindSize = 64 * 1024;
struct WriteBehind {
  bool on = false;
  int32_t file = HFILE_ERROR;  // the handle the gathered bytes go to
  uint32_t used = 0;           // bytes gathered
  char data[kWriteBehindSize];
};
WriteBehind behind;

bool IsMemoryFile(int32_t handle) {
  return handle == kMemoryModelFile || handle == kEnvironmentCopyFile;
}
MemoryFile& MemoryOf(int32_t handle) {
  return memoryFiles[handle == kMemoryModelFile ? 0 : 1];
}

bool MemoryWrite(MemoryFile& m, uint32_t count, const void* buffer) {
  if (m.pos + (uint64_t)count > 0x7FFFFFFF) return false;
  uint32_t end = m.pos + count;
  if (end > m.bytes.size()) {
    size_t capacity = m.bytes.empty() ? 4096 : m.bytes.size();
    while (capacity < end) capacity *= 2;
    try {
      m.bytes.resize(capacity);
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  if (count) memcpy(m.bytes.data() + m.pos, buffer, count);
  m.pos = end;
  if (end > m.length) m.length = end;
  return true;
}

bool MemoryRead(MemoryFile& m, uint32_t count, void* buffer) {
  uint32_t n = m.length - m.pos;
  if (n > count) n = count;
  if (n) memcpy(buffer, m.bytes.data() + m.pos, n);
  m.pos += n;
  return n == count;
}

// The size of the current model file, kept between writes.
int32_t sizeFile = HFILE_ERROR;
int64_t sizeKept = 0;

void DropReadAhead() {
  if (ahead.file != HFILE_ERROR && ahead.pos != ahead.length)
    KX_CHECK_NOT(_llseek(static_cast<HFILE>(ahead.file), ahead.start + (LONG)ahead.pos, FILE_BEGIN),
                 HFILE_ERROR);
  ahead.file = HFILE_ERROR;
  ahead.start = 0;
  ahead.length = ahead.pos = 0;
}

// Starts a block at the handle's position; false when the position cannot be had.
bool StartReadAhead() {
  if (ahead.file == modelFile) return true;
  DropReadAhead();
  LONG position =
      KX_CHECK_NOT(_llseek(static_cast<HFILE>(modelFile), 0, FILE_CURRENT), HFILE_ERROR);
  if (position == HFILE_ERROR) return false;
  ahead.file = modelFile;
  ahead.start = position;
  return true;
}

// Reads count bytes through the block; false at the end of the file or on an error (what
// could be read has been served).
bool ReadThroughBlock(uint32_t count, void* buffer) {
  char* out = static_cast<char*>(buffer);
  while (count) {
    if (ahead.pos == ahead.length) {
      ahead.start += (LONG)ahead.length;
      ahead.pos = ahead.length = 0;
      HFILE h = static_cast<HFILE>(modelFile);
      if (count >= kReadAheadSize) {  // a long read goes straight to its buffer
        UINT got = KX_CHECK_NOT(_lread(h, out, count), (UINT)HFILE_ERROR);
        if (got == (UINT)HFILE_ERROR) return false;
        ahead.start += (LONG)got;
        return got == count;
      }
      UINT got = KX_CHECK_NOT(_lread(h, ahead.data, kReadAheadSize), (UINT)HFILE_ERROR);
      if (got == (UINT)HFILE_ERROR || got == 0) return false;
      ahead.length = got;
    }
    uint32_t n = ahead.length - ahead.pos;
    if (n > count) n = count;
    memcpy(out, ahead.data + ahead.pos, n);
    ahead.pos += n;
    out += n;
    count -= n;
  }
  return true;
}

// Hands the gathered bytes to the system; false when it wrote fewer (the bytes are dropped).
bool WriteBehindOut() {
  if (!behind.used) return true;
  uint32_t used = behind.used;
  behind.used = 0;
  return KX_CHECK_NOT(_lwrite(static_cast<HFILE>(behind.file), behind.data, used),
                      (UINT)HFILE_ERROR) == used;
}

// Before anything else is done with the file whose bytes are gathered: they go out, and a
// short write is asked about as the write itself would have been.
void FlushWriteBehind(int32_t file) {
  if (!behind.used || file != behind.file) return;
  if (WriteBehindOut()) return;
  writeFailed = true;
  FatalOkCancel(kCaptionWriting, kMsgShortWrite);
}

}  // namespace

void BufferModelWrites(bool on) {
  FlushWriteBehind(behind.file);
  behind.on = on;
  behind.file = HFILE_ERROR;
}

int32_t GetSaveVersion() { return saveVersion; }

void SetSaveVersion(int32_t version) {
  if (version >= kSaveVersion) saveVersion = version;
}

void InitSaveVersion() { SetSaveVersion(kSaveVersion); }

int32_t SetModelFile(int32_t handle) {
  FlushWriteBehind(modelFile);
  DropReadAhead();
  sizeFile = HFILE_ERROR;
  modelFile = handle;
  return handle;
}

int32_t GetModelFile() { return modelFile; }

int32_t CreateModelFileHandle(const char* path) {
  return static_cast<int32_t>(KX_CHECK_NOT(_lcreat(path, 0), HFILE_ERROR));
}

// Not checked: the file asked for may well not exist, and the callers say so by number.
int32_t OpenModelFileHandle(const char* path) {
  return static_cast<int32_t>(_lopen(path, OF_READ | OF_SHARE_DENY_WRITE));
}

static int32_t OpenMemoryFile(int32_t handle, int empty) {
  MemoryFile& m = MemoryOf(handle);
  if (empty) m.length = 0;
  m.pos = 0;
  return handle;
}

int32_t MemoryModelFile(int empty) { return OpenMemoryFile(kMemoryModelFile, empty); }

int32_t EnvironmentCopyFile(int empty) { return OpenMemoryFile(kEnvironmentCopyFile, empty); }

uint32_t MemoryModelFileBytes(const char** bytes) {
  const MemoryFile& m = MemoryOf(kMemoryModelFile);
  *bytes = m.bytes.empty() ? nullptr : m.bytes.data();
  return m.length;
}

void CloseModelFileHandle(int32_t handle) {
  if (handle == HFILE_ERROR || IsMemoryFile(handle)) return;
  FlushWriteBehind(handle);
  if (behind.file == handle) behind.file = HFILE_ERROR;
  if (ahead.file == handle) {
    ahead.file = HFILE_ERROR;
    ahead.length = ahead.pos = 0;
  }
  if (sizeFile == handle) sizeFile = HFILE_ERROR;
  KX_CHECK_NOT(_lclose(static_cast<HFILE>(handle)), HFILE_ERROR);
}

// While a whole file is being written, the first short write is the last one asked about:
// the rest of that file is not written (the file is lost anyway), so the user is not asked
// once per field.
static bool abandonWrites = false;

void SetAbandonWritesAfterFailure(bool on) { abandonWrites = on; }

int ModelWrite(uint32_t count, const void* buffer) {
  if (abandonWrites && writeFailed) return 2;
  if (IsMemoryFile(modelFile)) {
    if (MemoryWrite(MemoryOf(modelFile), count, buffer)) return static_cast<int>(count);
    writeFailed = true;
    return FatalOkCancel(kCaptionWriting, kMsgShortWrite);
  }
  if (ahead.file == modelFile) DropReadAhead();
  sizeFile = HFILE_ERROR;
  if (behind.on && modelFile != HFILE_ERROR) {
    if (behind.file != modelFile) {
      FlushWriteBehind(behind.file);
      behind.file = modelFile;
    }
    if (behind.used + (uint64_t)count > kWriteBehindSize && !WriteBehindOut()) {
      writeFailed = true;
      return FatalOkCancel(kCaptionWriting, kMsgShortWrite);
    }
    if (count < kWriteBehindSize) {
      memcpy(behind.data + behind.used, buffer, count);
      behind.used += count;
      return static_cast<int>(count);
    }
  }
  UINT written = HFILE_ERROR;
  if (modelFile != HFILE_ERROR)
    written =
        KX_CHECK_NOT(_lwrite(static_cast<HFILE>(modelFile), static_cast<LPCCH>(buffer), count),
                     (UINT)HFILE_ERROR);
  if (written == count) return static_cast<int>(count);
  writeFailed = true;
  return FatalOkCancel(kCaptionWriting, kMsgShortWrite);
}

// While a model file is read for the user, a short read or a failed seek refuses the file
// instead of offering to end the program: one warning, and the readers find the sticky read
// error and stop.
static bool refuseShortReads = false;

void RefuseShortReads(bool on) { refuseShortReads = on; }
bool ShortReadsRefused() { return refuseShortReads; }

// A transfer of the reading side fell short: 0 after the stop box's Cancel, or after the
// refusal's warning.
static int ShortRead() {
  if (refuseShortReads) {
    if (!readFailed) WarningBox(kCaptionReading, kMsgFileCutShort);
    readFailed = true;
    return 0;
  }
  readFailed = true;
  FatalOkCancel(kCaptionReading, kMsgShortRead);
  return 0;
}

int ModelRead(uint32_t count, void* buffer) {
  FlushWriteBehind(modelFile);
  if (IsMemoryFile(modelFile)) {
    if (MemoryRead(MemoryOf(modelFile), count, buffer)) return 1;
  } else if (modelFile != HFILE_ERROR && StartReadAhead() && ReadThroughBlock(count, buffer)) {
    return 1;
  }
  return ShortRead();
}

int32_t ModelSeek(int32_t offset) {
  FlushWriteBehind(modelFile);
  if (IsMemoryFile(modelFile)) {
    MemoryFile& m = MemoryOf(modelFile);
    int64_t target = (int64_t)m.pos + offset;
    if (target >= 0 && target <= m.length) {
      m.pos = (uint32_t)target;
      return (int32_t)target;
    }
    ShortRead();
    return IDCANCEL;
  }
  if (modelFile != HFILE_ERROR && ahead.file == modelFile) {
    LONG target = ahead.start + (LONG)ahead.pos + offset;
    if (target >= ahead.start && target <= ahead.start + (LONG)ahead.length) {
      ahead.pos = (uint32_t)(target - ahead.start);
      return target;
    }
    DropReadAhead();
  }
  // Not checked: the offset comes from the file, and a seek before its start is a damaged
  // file, which the box below and the reader's judgement already deal with.
  LONG position = HFILE_ERROR;
  if (modelFile != HFILE_ERROR)
    position = _llseek(static_cast<HFILE>(modelFile), offset, FILE_CURRENT);
  if (position != HFILE_ERROR) return position;
  ShortRead();
  return IDCANCEL;
}

int64_t ModelFilePosition() {
  FlushWriteBehind(modelFile);
  if (modelFile == HFILE_ERROR) return -1;
  if (IsMemoryFile(modelFile)) return MemoryOf(modelFile).pos;
  if (ahead.file == modelFile) return ahead.start + (int64_t)ahead.pos;
  LONG position =
      KX_CHECK_NOT(_llseek(static_cast<HFILE>(modelFile), 0, FILE_CURRENT), HFILE_ERROR);
  return position == HFILE_ERROR ? -1 : position;
}

int64_t ModelFileSize() {
  FlushWriteBehind(modelFile);
  if (modelFile == HFILE_ERROR) return -1;
  if (IsMemoryFile(modelFile)) return MemoryOf(modelFile).length;
  if (sizeFile == modelFile) return sizeKept;
  DWORD high = 0;
  SetLastError(NO_ERROR);
  DWORD low = GetFileSize((HANDLE)(intptr_t)modelFile, &high);
  // the size 0xFFFFFFFF is also a real low word: only a set error says the call failed
  bool failed = low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR;
  CheckSysResult(low, failed, "GetFileSize((HANDLE)(intptr_t)modelFile, &high)", __FILE__,
                 __LINE__);
  if (failed) return -1;
  sizeKept = ((int64_t)high << 32) | low;
  sizeFile = modelFile;
  return sizeKept;
}

bool ModelWriteFailed() { return writeFailed; }
bool ModelReadFailed() { return readFailed; }
void MarkModelWriteFailed() { writeFailed = true; }

void ClearModelFileErrors() {
  writeFailed = false;
  readFailed = false;
}

void ReportDamagedData() {
  if (readFailed) return;
  readFailed = true;
  WarningBox(kCaptionReading, kMsgDamagedData);
}

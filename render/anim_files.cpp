// Animation output names and the files beside the frames: the output name completed to a path
// and checked against what already exists there (with the user's answer to overwrite, continue
// or create folders), the work file that lets an interrupted recording continue (its head, the
// OpenGL switch word, the model and the outside renderer's state section), and the sequence file
// that marks a finished BMP sequence.
#include "render/anim_service.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "modelfile/modelfile.h"
#include "render/ogl_prefs.h"
#include "render/picture_service.h"
#include "render/setup_service.h"

namespace {

const char kAnimMagic[4] = {'A', 'N', 'I', 'M'};

bool FolderThere(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileThere(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// path + name into out; false when it does not fit.
bool JoinPath(char* out, int size, const char* path, int length, const char* name) {
  int nameLength = (int)strlen(name);
  if (length + nameLength + 1 > size) return false;
  memmove(out, path, (size_t)length);
  memcpy(out + length, name, (size_t)nameLength + 1);
  return true;
}

bool WriteBytes(HANDLE file, const void* bytes, DWORD size) {
  DWORD put = 0;
  return KX_CHECK(WriteFile(file, bytes, size, &put, nullptr)) && put == size;
}

bool ReadBytes(HANDLE file, void* bytes, DWORD size) {
  DWORD got = 0;
  return KX_CHECK(ReadFile(file, bytes, size, &got, nullptr)) && got == size;
}

DWORD FilePosition(HANDLE file) { return SetFilePointer(file, 0, nullptr, FILE_CURRENT); }

bool SeekTo(HANDLE file, DWORD offset) {
  return KX_CHECK_NOT(SetFilePointer(file, (LONG)offset, nullptr, FILE_BEGIN),
                      INVALID_SET_FILE_POINTER) != INVALID_SET_FILE_POINTER;
}

// The model and its private library into the open work file, as a model file of its own.
int WriteWorkModel(HANDLE file) {
  HANDLE own = nullptr;
  if (!KX_CHECK(DuplicateHandle(GetCurrentProcess(), file, GetCurrentProcess(), &own, 0, FALSE,
                                DUPLICATE_SAME_ACCESS)))
    return 0;
  int32_t handle = (int32_t)HandleToLong(own);
  bool saved = SaveModel(handle, kPartModel | kPartTerrain | kPartTexture);
  CloseModelFileHandle(handle);
  return saved ? 1 : 0;
}

char StatePath[MAX_PATH];
const char* RenderFolderStatePath() {
  const char* folder = GetRenderFolder();
  if (!folder) return nullptr;
  int written = snprintf(StatePath, sizeof StatePath, "%sopt.dac", folder);
  return written > 0 && written < (int)sizeof StatePath ? StatePath : nullptr;
}

// The renderer's state section at the file's position: n and n bytes of the state file.
bool WriteRenderState(HANDLE file) {
  const char* path = AnimRenderStatePath ? AnimRenderStatePath() : nullptr;
  HANDLE state = path ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr)
                      : INVALID_HANDLE_VALUE;
  uint32_t n = 0;
  uint8_t* bytes = nullptr;
  if (state != INVALID_HANDLE_VALUE) {
    DWORD size = GetFileSize(state, nullptr);
    if (size != INVALID_FILE_SIZE && size && (bytes = (uint8_t*)Allocate(size)) != nullptr &&
        ReadBytes(state, bytes, size))
      n = size;
    KX_CHECK(CloseHandle(state));
  }
  bool written = WriteBytes(file, &n, 4) && (!n || WriteBytes(file, bytes, n));
  if (bytes) Free(bytes);
  // the section may have been longer the time before
  return written && KX_CHECK(SetEndOfFile(file));
}

// Puts n bytes of the work file back as the renderer's state file (n 0 leaves none).
bool RestoreRenderState(HANDLE file, uint32_t n) {
  const char* path = AnimRenderStatePath ? AnimRenderStatePath() : nullptr;
  if (!path) return SetFilePointer(file, (LONG)n, nullptr, FILE_CURRENT) != INVALID_SET_FILE_POINTER;
  DeleteFileA(path);
  if (!n) return true;
  uint8_t* bytes = (uint8_t*)Allocate(n);
  if (!bytes) return false;
  bool done = ReadBytes(file, bytes, n);
  if (done) {
    HANDLE state = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                            FILE_ATTRIBUTE_NORMAL, nullptr),
                                INVALID_HANDLE_VALUE);
    done = state != INVALID_HANDLE_VALUE && WriteBytes(state, bytes, n);
    if (state != INVALID_HANDLE_VALUE) KX_CHECK(CloseHandle(state));
  }
  Free(bytes);
  return done;
}

int Ask(int buttons, int textId) {
  return MessageById(kMsgTrace | kMsgIconQuestion | (MsgFlags)buttons, kMsgAnimOutput, textId);
}

int BadName() {
  MessageById(kMsgWarning, kMsgAnimOutput, kMsgAnimBadName);
  return 0;
}

// The base name's extension is allowed: none, ".avi" for AVI, a lone "." for BMP.
bool ExtensionAllowed(const char* base, int kind) {
  const char* dot = strrchr(base, '.');
  if (!dot) return true;
  if (kind == kAnimOutputAvi) return _stricmp(dot, ".avi") == 0;
  return dot[1] == 0;
}

}  // namespace

WorkModelWriter AnimWorkModelWriter = WriteWorkModel;
const char* (*AnimRenderStatePath)() = RenderFolderStatePath;

int CheckFileExists(const char* path) { return FileThere(path) ? 1 : 0; }

void AnimWorkFilePath(const char* path, int outputKind, char* out, int size) {
  out[0] = 0;
  int length = (int)strlen(path);
  if (outputKind == kAnimOutputBmp) {
    JoinPath(out, size, path, length, kSequenceWorkName);
    return;
  }
  const char* dot = strrchr(path, '.');
  const char* slash = strrchr(path, '\\');
  int base = dot && (!slash || dot > slash) ? (int)(dot - path) : length;
  JoinPath(out, size, path, base, ".wrk");
}

int ReadAnimWorkHead(const char* path, AnimWorkHead* head) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  bool read = ReadBytes(file, head, sizeof *head);
  KX_CHECK(CloseHandle(file));
  return read && memcmp(head->magic, kAnimMagic, 4) == 0 ? 1 : 0;
}

void DeleteOldSequence(const char* folder, const char* headFile) {
  char path[MAX_PATH];
  int length = (int)strlen(folder);
  AnimWorkHead head;
  memset(&head, 0, sizeof head);
  if (!JoinPath(path, sizeof path, folder, length, headFile)) return;
  int known = ReadAnimWorkHead(path, &head);
  KX_CHECK(DeleteFileA(path));
  if (!known) return;
  // the frames done, and any written beyond them before the run stopped
  for (int32_t f = 0; f < 1000000; ++f) {
    char name[16];
    snprintf(name, sizeof name, kFrameNameFormat, f);
    if (!JoinPath(path, sizeof path, folder, length, name)) return;
    if (!DeleteFileA(path) && f >= head.done) break;
  }
}

int CheckAnimOutput(const AnimSetupRecord* setup, int flags, char* path, int* folderEnd,
                    int* nameEnd) {
  int kind = flags & 0x0F;
  path[0] = 0;
  *folderEnd = *nameEnd = 0;
  if (kind != kAnimOutputBmp && kind != kAnimOutputAvi) return (flags & kCheckPathOnly) ? 0 : 1;
  char name[kAnimNameSize];
  memcpy(name, setup->record, sizeof name);
  name[sizeof name - 1] = 0;
  size_t length = strlen(name);
  while (length && name[length - 1] == '\\') name[--length] = 0;
  if (!length) return BadName();
  const char* slash = strrchr(name, '\\');
  const char* base = slash ? slash + 1 : (name[1] == ':' ? name + 2 : name);
  if (!*base || !ExtensionAllowed(base, kind)) return BadName();

  // the completed path: a rooted name takes the working folder's drive, a relative one the
  // whole working folder
  char work[MAX_PATH];
  DWORD workLength = KX_CHECK(GetCurrentDirectoryA(sizeof work, work));
  if (!workLength || workLength >= sizeof work) return BadName();
  if (work[workLength - 1] == '\\') work[--workLength] = 0;
  char full[MAX_PATH];
  int written;
  if (name[0] == '\\' && name[1] != '\\')
    written = snprintf(full, sizeof full, "%.2s%s", work, name);
  else if (name[0] != '\\' && name[1] != ':')
    written = snprintf(full, sizeof full, "%s\\%s", work, name);
  else
    written = snprintf(full, sizeof full, "%s", name);
  if (written <= 0 || written + 5 >= MAX_PATH) return BadName();
  int baseAt = (int)(strrchr(full, '\\') - full) + 1;

  if (kind == kAnimOutputBmp) {
    snprintf(path, MAX_PATH, "%s\\", full);
    *folderEnd = (int)strlen(path);
    *nameEnd = 0;
    if (flags & kCheckPathOnly) return 1;
    if (FileThere(full)) return BadName();
    if (FolderThere(full)) {
      char probe[MAX_PATH];
      JoinPath(probe, sizeof probe, path, *folderEnd, kSequenceWorkName);
      if (FileThere(probe)) {
        int answer = Ask(kMsgYesNoCancel, kMsgAnimContinueSequence);
        if (answer == IDYES) return -1;
        if (answer != IDNO) return 0;
        DeleteOldSequence(path, kSequenceWorkName);
        return 1;
      }
      JoinPath(probe, sizeof probe, path, *folderEnd, kSequenceFileName);
      if (FileThere(probe)) {
        if (Ask(kMsgYesNo, kMsgAnimReplaceSequence) != IDYES) return 0;
        DeleteOldSequence(path, kSequenceFileName);
      }
      return 1;
    }
    if (Ask(kMsgYesNo, kMsgAnimMakeFolder) != IDYES) return 0;
    return CreateFolderPath(full) != 0 ? 1 : 0;
  }

  // AVI: the base name without its extension, then ".avi"
  char* dot = strrchr(full + baseAt, '.');
  if (dot) *dot = 0;
  int stem = (int)strlen(full);
  snprintf(path, MAX_PATH, "%s.avi", full);
  *folderEnd = baseAt;
  *nameEnd = stem;
  if (flags & (kCheckPathOnly | kCheckAviPathOnly)) return 1;
  char workPath[MAX_PATH];
  JoinPath(workPath, sizeof workPath, full, stem, ".wrk");
  if (FileThere(workPath)) {
    if (flags & kCheckBmpToAvi) {
      if (Ask(kMsgYesNo, kMsgAnimDropAviForSequence) != IDYES) return 0;
    } else {
      int answer = Ask(kMsgYesNoCancel, kMsgAnimContinueAvi);
      if (answer == IDYES) return -1;
      if (answer != IDNO) return 0;
    }
    KX_CHECK(DeleteFileA(workPath));
    if (FileThere(path)) KX_CHECK(DeleteFileA(path));
    return 1;
  }
  if (FileThere(path)) {
    if (Ask(kMsgYesNo, kMsgAnimReplaceAvi) != IDYES) return 0;
    KX_CHECK(DeleteFileA(path));
    return 1;
  }
  char folder[MAX_PATH];
  memcpy(folder, full, (size_t)baseAt);
  folder[baseAt] = 0;
  if (!FolderThere(folder)) {
    if (Ask(kMsgYesNo, kMsgAnimMakeFolder) != IDYES) return 0;
    if (!CreateFolderPath(folder)) return 0;
  }
  return 1;
}

int CanConvertSequence(const AnimSetupRecord* setup, int outputKind) {
  if (outputKind != kAnimOutputAvi) return 0;
  char path[MAX_PATH];
  int folderEnd, nameEnd;
  if (CheckAnimOutput(setup, kAnimOutputAvi | kCheckPathOnly, path, &folderEnd, &nameEnd) != 1)
    return 0;
  // the sequence folder of the same base name
  char probe[MAX_PATH];
  AnimWorkHead head;
  path[nameEnd] = '\\';
  const char* const files[2] = {kSequenceFileName, kSequenceWorkName};
  for (const char* file : files) {
    if (!JoinPath(probe, sizeof probe, path, nameEnd + 1, file)) return 0;
    if (FileThere(probe)) return ReadAnimWorkHead(probe, &head);
  }
  return 0;
}

int CreateAnimWorkFile(const char* workPath, const AnimWorkHead* head, uint32_t oglSwitches) {
  HANDLE file = KX_CHECK_NOT(CreateFileA(workPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return 0;
  uint32_t offset = 0;
  bool written = WriteBytes(file, head, sizeof *head) &&
                 (!(head->flags & kWorkOpenGL) || WriteBytes(file, &oglSwitches, 4)) &&
                 WriteBytes(file, &offset, 4) && (!AnimWorkModelWriter || AnimWorkModelWriter(file));
  KX_CHECK(CloseHandle(file));
  return written ? 1 : 0;
}

int UpdateAnimWorkFile(const char* workPath, AnimWorkHead* head, int32_t frame) {
  HANDLE file = KX_CHECK_NOT(CreateFileA(workPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return 0;
  DWORD end = GetFileSize(file, nullptr);
  head->done = frame + 1;
  bool done = end != INVALID_FILE_SIZE && WriteBytes(file, head, sizeof *head);
  if (done && (head->flags & kWorkRenderStateByOffset)) {
    uint32_t offset = 0, switches;
    done = (!(head->flags & kWorkOpenGL) || ReadBytes(file, &switches, 4));
    DWORD offsetAt = FilePosition(file);
    done = done && ReadBytes(file, &offset, 4);
    if (done && offset == 0) {
      // the section goes behind the model once, and stays there
      offset = end;
      done = SeekTo(file, offsetAt) && WriteBytes(file, &offset, 4);
    }
    done = done && SeekTo(file, offset) && WriteRenderState(file);
  }
  KX_CHECK(CloseHandle(file));
  return done ? 1 : 0;
}

int ReadAnimWorkState(HANDLE file, const AnimWorkHead* head, uint32_t* oglSwitches) {
  if ((head->flags & kWorkOpenGL) && !ReadBytes(file, oglSwitches, 4)) return 0;
  if (head->flags & kWorkRenderStateByOffset) {
    uint32_t offset = 0, n = 0;
    if (!ReadBytes(file, &offset, 4)) return 0;
    DWORD back = FilePosition(file);
    if (offset) {
      if (!SeekTo(file, offset) || !ReadBytes(file, &n, 4) || !RestoreRenderState(file, n))
        return 0;
    }
    return SeekTo(file, back) ? 1 : 0;
  }
  if (head->flags & kWorkOldRenderState) {
    uint32_t n = 0;
    return ReadBytes(file, &n, 4) && RestoreRenderState(file, n) ? 1 : 0;
  }
  return 1;
}

int WriteSequenceFile(const char* folder, const AnimWorkHead* head) {
  char path[MAX_PATH];
  if (!JoinPath(path, sizeof path, folder, (int)strlen(folder), kSequenceFileName)) return 0;
  HANDLE file = KX_CHECK_NOT(CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr),
                             INVALID_HANDLE_VALUE);
  if (file == INVALID_HANDLE_VALUE) return 0;
  bool written = WriteBytes(file, head, sizeof *head);
  KX_CHECK(CloseHandle(file));
  if (!written) DeleteFileA(path);
  return written ? 1 : 0;
}

// SaveModel: writes the whole model into an open file, as the binary model file or as its text
// dump, after collecting the nodes into their index tables; and SaveModelToPath, which saves
// into a work file beside the target and puts it in the target's place only when every byte
// was written, so that a failing save never damages the file it was meant to replace.
#include "modelfile/modelfile.h"
#include "core/sys_check.h"

#include <stdio.h>
#include <string.h>

#include "terrain/terrain.h"

char ModelNote[kModelNoteSize] = "";
uint8_t ModelReady = 1;

const char kProductField[] = "Kormanexus v1.5     ";
static_assert(sizeof kProductField == 21, "the product field is 20 characters");

static const int kMsgTraceFileCaption = 9016;
static const int kMsgTraceFileText = 9005;
const uint32_t kTraceModelDump = 0x08000000;

static void WriteHeaderLine(const char* tag) {
  char line[32];
  snprintf(line, sizeof line, "%s#%02d%s\r\n", kProductField, (int)(GetSaveVersion() % 100), tag);
  ModelWrite(kHeaderLineSize, line);
}

static void WriteHeaderTable() {
  int32_t words[kHeaderWords];
  memset(words, 0, sizeof words);
  for (int type = 0; type < kIndexTypeCount; ++type) {
    words[type] = (int32_t)IndexTables[type].count;
    words[kHeaderSizeWord + type] = kRecordSizes[type];
  }
  ModelWrite(sizeof words, words);
}

static void WriteBinaryHead(int parts) {
  WriteHeaderLine("KXM");
  size_t n = strnlen(ModelNote, kModelNoteSize - 1);
  ModelWrite((uint32_t)n, ModelNote);
  ModelWrite(1, "");
  uint32_t flags = (uint32_t)parts & (kPartModel | kPartTerrain | kPartTexture);
  ModelWrite(sizeof flags, &flags);
  WriteHeaderTable();
  uint32_t version = (uint32_t)GetSaveVersion();
  ModelWrite(sizeof version, &version);
  SaveEnvironment();
}

static void WriteTextHead(int parts) {
  WriteHeaderLine("TXT");
  ModelPrintf("NOTE:\r\n");
  ModelWrite((uint32_t)strnlen(ModelNote, kModelNoteSize - 1), ModelNote);
  ModelPrintf("\r\n");
  WriteDumpHeader(parts);
}

// Under the dump bit of the model's trace mask (the trace option VuserTrace).
static void TraceSavedCounts() {
  if (!(ModelTraceMask & kTraceModelDump)) return;
  for (int type = 0; type < kIndexTypeCount; ++type)
    TraceToFile("%s %3d/%3d  %s", CounterTag(type), (int)IndexTables[type].count,
                (int)LiveCounters[type], (type + 1) % 5 == 0 ? "\n" : " ");
}

// Creates the save trace file empty beside the model file: 0 when it cannot be made.
static int StartSaveTrace() {
  SaveTraceOn = 0;
  SaveTraceName[0] = 0;
  if (!ModelFileTrace) return 1;
  HookReplaceExtension(SaveTraceName, HookModelName(), "trc");
  HFILE file = KX_CHECK_NOT(_lcreat(SaveTraceName, 0), HFILE_ERROR);
  if (file == HFILE_ERROR) {
    SaveTraceName[0] = 0;
    return 0;
  }
  KX_CHECK_NOT(_lclose(file), HFILE_ERROR);
  SaveTraceOn = 1;
  char line[MAX_PATH + 64];
  snprintf(line, sizeof line, "SaveModel(v:%s): %s\r\n", kProductField, SaveTraceName);
  TraceDOS(line);
  return 1;
}

static void EndSaveTrace() {
  SaveTraceOn = 0;
  SaveTraceName[0] = 0;
}

bool SaveModel(int32_t file, int parts) {
  if (!CurrentTerrain) parts &= ~kPartTerrain;
  if (!(parts & (kPartModel | kPartTerrain))) return false;
  // a file written without a section would be shorter than its readers expect
  if (const char* missing = MissingModelFileHandler()) {
    TraceToFile("SaveModel: the %s of model files have no writer\n", missing);
    return false;
  }
  int level = TraceIndented(0, 0, "SaveModel\n");
  TraceToFile("\nSaveModel: %s TypeCnt[MEM] %d\n", HookModelName(),
              (int)LiveCounters[kCountMem]);
  ModelReady = 0;
  HookBeginBusy();
  bool ok = false;
  if (!StartSaveTrace()) {
    MessageById(kMsgOk, kMsgTraceFileCaption, kMsgTraceFileText);
  } else {
    SetModelFile(file);
    LinkNewElems(0);
    ClearModelFileErrors();
    SetAbandonWritesAfterFailure(true);
    BufferModelWrites(true);
    if (CollectSaveNodes(parts)) {
      bool text = SaveMode == kSaveModeText;
      if (text)
        WriteTextHead(parts);
      else
        WriteBinaryHead(parts);
      TraceSavedCounts();
      if (text) {
        WriteModelDump(parts);
      } else {
        WriteModelSections(parts);
        if (parts & kPartModel) WriteContextBlock();
        WriteAnimPairs();
        SaveSection(kSectionLayers, kSectionInModel);
      }
      BufferModelWrites(false);
      ok = !ModelWriteFailed();
      ClearSavedStringMarks();
      FreeIndexTables();
      EndColorSave();
    }
    BufferModelWrites(false);
    SetAbandonWritesAfterFailure(false);
    EndSaveTrace();
  }
  if (ModelTraceMask & kTraceModelDump)
    TraceToFile("\nQuit SaveModel: %s TypeCnt[MEM] %d\n", HookModelName(),
                (int)LiveCounters[kCountMem]);
  HookEndBusy();
  ModelReady = 1;
  if (level >= 0) TraceIndented(0, level, "SaveModel\n");
  return ok;
}

// The work file is made by the system in the target's folder under a name of its own, so it
// never meets an existing file; it replaces the target only after a complete save and close.
bool SaveModelToPath(const char* path, int parts) {
  if (!path || !*path) return false;
  char folder[MAX_PATH];
  lstrcpynA(folder, path, MAX_PATH);
  char* base = folder;
  for (char* c = folder; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') base = c + 1;
  *base = 0;
  if (!folder[0]) lstrcpyA(folder, ".");
  char work[MAX_PATH];
  if (!KX_CHECK(GetTempFileNameA(folder, "kxm", 0, work))) return false;
  HFILE file = KX_CHECK_NOT(_lcreat(work, 0), HFILE_ERROR);
  if (file == HFILE_ERROR) {
    KX_CHECK(DeleteFileA(work));
    return false;
  }
  bool ok = SaveModel((int32_t)file, parts);
  if (KX_CHECK_NOT(_lclose(file), HFILE_ERROR) == HFILE_ERROR) ok = false;
  SetModelFile(-1);
  if (ok)
    ok = KX_CHECK(MoveFileExA(work, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) != 0;
  if (!ok) KX_CHECK(DeleteFileA(work));
  return ok;
}

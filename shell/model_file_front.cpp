// The user's side of model files: the file-type lists of the Open and Save As dialogs, the
// save sequence (a work file that takes the model's place only after a complete write, with
// the numbered backups), the open and merge sequence, the Open and Save As dialogs' own
// controls (parts to save, Merge), the save-changes questions, the autosave and the list of
// recently used files in the File menu.
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "exchange/exchange.h"
#include "exchange/stk_import.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "objects/private_library.h"
#include "render/render.h"
#include "terrain/terrain.h"
#include "tools/terrain_import.h"
#include "shell/lower_hooks.h"

#include <dlgs.h>
#include <stdio.h>
#include <string.h>

#include <initializer_list>

char* SaveFilterList = nullptr;
char* OpenFilterList = nullptr;
char* TextureFilterList = nullptr;
int32_t SaveFilterIndex = 1;
int32_t OpenFilterIndex = 0;
int32_t ImportType = kImportModel;
uint8_t FileDialogIsSave = 0;
char TerrainTypeCode[4] = "TXT";
static char WorkFileName[MAX_PATH] = "";
static int32_t SaveSwitches[3] = {1, 1, 0};  // Model, Terrain, Texture

// A file that cannot be created or opened: text 9005 under caption 9109 or 9080.
static const int kCaptionReading = 9008, kCaptionWriting = 9009, kCaptionCannotCreate = 9109,
                 kCaptionCannotOpen = 9080, kMsgFileNotOpened = 9005;
static const int kMsgNotSaved = 9018,
                 kMsgNoWriter = 9019, kMsgNoReader = 9020, kMsgKeptInWorkFile = 9021;
static const uint32_t kTraceSaveDialog = 0x80000000u;
static const char kRecentSection[] = "LastUsed";
const char kSaveLoadTemplate[] = "IDD_SAVE_LOAD";

// ---- the file-type lists -----------------------------------------------------------------------

struct FilterEntryText {
  const char* description;
  const char* pattern;
};
static const FilterEntryText kSaveEntries[] = {
    {"KXM Kormanexus Models", "*.kxm"},
    {"KXD Convert for Kormane products", "*.kxd"},
    {"DXF AutoCAD ASCII-format", "*.dxf"},
    {"DWG AutoCAD binary-format", "*.dwg"},
    {"PKM Plotrik Model", "*.pkm"},
    {"BMP Image as Windows Bitmap", "*.bmp"},
    {"JPG Image as JPEG File", "*.jpg"},
    {"PNG Image as Portable Network Graphics", "*.png"},
    {"GIF Image in Compuserve Format", "*.gif"},
    {"TIF Image in Tagged Image File Format", "*.tif"},
    {"PCX Image for Zsoft Paintbrush", "*.pcx"},
    {"WRL VRML97 format", "*.wrl"},
    {"PLT Convert HPGL", "*.plt"},
    {"TRC Text for tracing", "*.trc"},
    {"TXT Terrain output", "*.txt"},
    {"*.* Show all files", "*.*"},
};
static const FilterEntryText kOpenEntries[] = {
    {"KXM Kormanexus Models", "*.kxm"},
    {"STK Convert from Struktor", "*.stk"},
    {"DXF AutoCAD ASCII-format", "*.dxf"},
    {"DWG AutoCAD binary-format", "*.dwg"},
    {"PKM Plotrik Model", "*.pkm"},
    {"BMP Device-independent", "*.bmp"},
    {"TXT Terrain input", "*.txt"},
    {"*.* Show all files", "*.*"},
};
static const FilterEntryText kTextureEntries[] = {
    {"SRF Ascii Form Texture Library", "*.srf"},
    {"TLB Texture Library", "*.tlb"},
};
// The terrain entries under the terrain-extension setting "trn".
static const FilterEntryText kTerrainIn = {"TRN Terrain input", "*.trn"};
static const FilterEntryText kTerrainOut = {"TRN Terrain output", "*.trn"};
static bool TerrainExtensionTrn = false;

// The list of the entries, the terrain entries replaced under the "trn" setting and each
// description's text after its code replaced by the menu file's FileExtensions value for the
// code when there is one. Null when it cannot be had.
static char* BuildFilterList(const FilterEntryText* entries, int count, const char* menuFile) {
  char descriptions[16][272];
  const char* patterns[16];
  size_t size = 1;
  for (int i = 0; i < count && i < 16; ++i) {
    FilterEntryText e = entries[i];
    if (TerrainExtensionTrn && strncmp(e.description, "TXT Terrain ", 12) == 0)
      e = strstr(e.description, "input") ? kTerrainIn : kTerrainOut;
    lstrcpynA(descriptions[i], e.description, sizeof descriptions[i]);
    if (menuFile && menuFile[0]) {
      char key[4];
      lstrcpynA(key, e.description, sizeof key);
      char value[261] = "";
      GetPrivateProfileStringA("FileExtensions", key, "", value, sizeof value, menuFile);
      if (value[0]) snprintf(descriptions[i], sizeof descriptions[i], "%s %s", key, value);
    }
    patterns[i] = e.pattern;
    size += strlen(descriptions[i]) + 1 + strlen(patterns[i]) + 1;
  }
  char* list = (char*)Allocate(size);
  if (!list) return nullptr;
  char* w = list;
  for (int i = 0; i < count && i < 16; ++i) {
    size_t d = strlen(descriptions[i]) + 1, p = strlen(patterns[i]) + 1;
    memcpy(w, descriptions[i], d);
    memcpy(w + d, patterns[i], p);
    w += d + p;
  }
  *w = 0;
  return list;
}

void ApplyTerrainExtension() {
  const char* value = TerrainExtension.Get();
  TerrainExtensionTrn = value && strcmp(value, "trn") == 0;
  lstrcpynA(TerrainTypeCode, TerrainExtensionTrn ? "TRN" : "TXT", sizeof TerrainTypeCode);
}

void InitFileFilters(const char* menuFile) {
  ApplyTerrainExtension();
  Free(SaveFilterList);
  Free(OpenFilterList);
  Free(TextureFilterList);
  SaveFilterList = BuildFilterList(kSaveEntries, 16, menuFile);
  OpenFilterList = BuildFilterList(kOpenEntries, 8, menuFile);
  TextureFilterList = BuildFilterList(kTextureEntries, 2, menuFile);
}

void FreeFileFilters() {
  Free(SaveFilterList);
  Free(OpenFilterList);
  Free(TextureFilterList);
  SaveFilterList = OpenFilterList = TextureFilterList = nullptr;
}

// The lists are made at start-up; a front end used before (or without) it makes them itself.
static void NeedFileFilters() {
  if (!SaveFilterList || !OpenFilterList || !TextureFilterList) InitFileFilters(MenuDict.GetPath());
}

// The extension of the list's entry (its pattern behind "*."), or null.
static const char* EntryExtension(const char* list, int index) {
  const char* p = FilterPattern(list, index);
  return p ? p + 2 : nullptr;
}

// ---- parts, title, small helpers -----------------------------------------------------------------

int SetSaveParts(int flags) {
  int old = (SaveSwitches[0] ? kPartModel : 0) | (SaveSwitches[1] ? kPartTerrain : 0) |
            (SaveSwitches[2] ? kPartTexture : 0);
  if (flags >= 0) {
    if (!(flags & 0x10)) SaveSwitches[0] = (flags & kPartModel) ? 1 : 0;
    if (!(flags & 0x20)) SaveSwitches[1] = (flags & kPartTerrain) ? 1 : 0;
    if (!(flags & 0x40)) SaveSwitches[2] = (flags & kPartTexture) ? 1 : 0;
  }
  return old;
}
// the lower subsystems' hooks served here are set whenever this file is part of the program
static const bool LowerHooksSet = (SetShellColourHooks(), true);

static void SetModelFileNameTo(const char* name) {
  lstrcpynA(GetDefaultModelName(), name, MAX_PATH);
  SetTitleFileName(GetDefaultModelName());
}

// The box of a name whose type no reader or writer knows; the text as the system has it.
static void WrongExtensionBox(const char* name) {
  char text[MAX_PATH + 40];
  snprintf(text, sizeof text, "Wrong file-extension: %s", name);
  ShowSystemBox(ViewWindow, text, "", MB_OK);
}

static bool FileExists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The paint messages that wait, handed out (the view is drawn again before a long load).
static void PumpPaintMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    DispatchMessageA(&msg);
  }
}

// ---- the numbered backups --------------------------------------------------------------------------

static void NumberedBackup(char* out, const char* target, int n) {
  char ext[8];
  snprintf(ext, sizeof ext, "~%02d", n);
  ReplaceExtension(out, target, ext);
}

static void RenameOrReport(const char* from, const char* to) {
  if (!KX_CHECK(MoveFileA(from, to))) ShowLastError();
}

static void DeleteOrReport(const char* path) {
  if (!KX_CHECK(DeleteFileA(path))) ShowLastError();
}

bool ReplaceWithBackups(const char* work, const char* target) {
  int n = RecentFiles.backups;
  if (n >= 1 && FileExists(target)) {
    char bak[MAX_PATH];
    ReplaceExtension(bak, target, "bak");
    if (FileExists(bak) && n == 1) {
      DeleteOrReport(bak);
    } else if (FileExists(bak)) {
      char top[MAX_PATH];
      NumberedBackup(top, target, n - 2);
      if (FileExists(top)) {
        // every numbered slot is taken: the oldest goes and the others move down by one
        char slot[MAX_PATH], lower[MAX_PATH];
        NumberedBackup(slot, target, 0);
        DeleteOrReport(slot);
        for (int j = 1; j <= n - 2; ++j) {
          NumberedBackup(slot, target, j);
          NumberedBackup(lower, target, j - 1);
          RenameOrReport(slot, lower);
        }
        RenameOrReport(bak, top);
      } else {
        char slot[MAX_PATH];
        for (int j = 0; j <= n - 2; ++j) {
          NumberedBackup(slot, target, j);
          if (!FileExists(slot)) break;
        }
        RenameOrReport(bak, slot);
      }
    }
    RenameOrReport(target, bak);
  } else if (n <= 0 && FileExists(target)) {
    DeleteOrReport(target);
  }
  if (!KX_CHECK(MoveFileA(work, target))) {
    ShowLastError();
    return false;
  }
  return true;
}

// ---- saving ----------------------------------------------------------------------------------------

// The binary model written into the work file beside target, which then takes target's place
// through the backup rotation. A work file that cannot be created, or a write that did not
// complete, leaves target as it was and the model marked as changed.
static int SaveModelFileAs(const char* target) {
  ReplaceExtension(WorkFileName, target, "wrk");
  int32_t file = CreateModelFileHandle(WorkFileName);
  if (file == HFILE_ERROR) {
    MessageById(kMsgOk, kCaptionCannotCreate, kMsgFileNotOpened);
    return 0;
  }
  SaveMode = kSaveModeBinary;
  bool written = SaveModel(file, SetSaveParts(-1));
  SetModelFile(-1);  // the model's bytes go out before the private library follows them
  if (written) written = SaveModelLibrary(file, 0) != 0;
  CloseModelFileHandle(file);
  if (!written) {
    TraceToFile("Save of '%s' failed; the work file '%s' is kept\n", target, WorkFileName);
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgNotSaved, 's', target);
    return 0;
  }
  if (!ReplaceWithBackups(WorkFileName, target)) {
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgKeptInWorkFile, 'ss', target, WorkFileName);
    return 0;
  }
  ModelModified = 0;
  StartAutoSaveTimer();
  AddRecentFile(target);
  return 1;
}

// Another type's writer on an open file; 1 when it wrote everything.
typedef int (*FileWriter)(int32_t file, int parts);
static int WriteTextDump(int32_t file, int parts) {
  SaveMode = kSaveModeText;
  int ok = SaveModel(file, parts) ? 1 : 0;
  SaveMode = kSaveModeBinary;
  return ok;
}
// The exchange file records the name it is written under, not that of its work file.
static const char* ExchangeTarget = nullptr;
static int WriteExchangeFile(int32_t file, int parts) {
  return SaveKxd(file, parts, ExchangeTarget);
}

// The writer's output goes into a work file of its own in target's folder, which replaces
// target only when the writer succeeded; otherwise the box failed names target.
static int SaveThroughWorkFile(const char* target, FileWriter writer, int failed = kMsgNotSaved,
                               const char* code = nullptr) {
  char folder[MAX_PATH];
  lstrcpynA(folder, target, MAX_PATH);
  char* base = folder;
  for (char* c = folder; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') base = c + 1;
  *base = 0;
  if (!folder[0]) lstrcpyA(folder, ".");
  char work[MAX_PATH];
  int32_t file = HFILE_ERROR;
  if (GetTempFileNameA(folder, "kxw", 0, work)) {
    file = CreateModelFileHandle(work);
    if (file == HFILE_ERROR) KX_CHECK(DeleteFileA(work));
  }
  if (file == HFILE_ERROR) {
    MessageById(kMsgOk, kCaptionCannotCreate, kMsgFileNotOpened);
    return 0;
  }
  int ok = writer(file, SetSaveParts(-1));
  CloseModelFileHandle(file);
  SetModelFile(-1);
  if (ok &&
      !KX_CHECK(MoveFileExA(work, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))) {
    ShowLastError();
    ok = 0;
  }
  if (!ok) {
    KX_CHECK(DeleteFileA(work));
    MessageByIdf(kMsgOk, kCaptionWriting, failed, 's', code ? code : target);
  }
  return ok;
}

// The writers of the other subsystems on an open file, with the name the file is saved under.
static int WritePlotrikFile(int32_t file, int parts) {
  return SavePlotrik(file, parts, ExchangeTarget);
}
static int WriteTerrainText(int32_t file, int) { return ExportTerrainText(file); }
static int WritePlot(int32_t file, int) { return WritePlotFile(file); }

// The type code of an extension as the boxes name it (upper case).
static void TypeCode(const char* type, char* code, int size) {
  lstrcpynA(code, type, size);
  CharUpperA(code);
}

// A file of another subsystem's type written under name: the model takes the name when it was
// written. A writer that answers 0 wrote nothing (those not part of this program yet answer
// so): the file there stays as it was and the box says that the type cannot be written.
static int SaveOtherType(const char* name, const char* type) {
  char code[8];
  TypeCode(type, code, sizeof code);
  int written = 0;
  if (lstrcmpiA(type, "dxf") == 0 || lstrcmpiA(type, "dwg") == 0) {
    // the DXF library writes the drawing itself; a refusal or a failure has its own box
    written = SaveDxf(name);
  } else if (lstrcmpiA(type, "wrl") == 0) {
    // the VRML writer answers a failure with its own box
    written = WriteVrml(name);
  } else if (lstrcmpiA(type, TerrainTypeCode) == 0 && !HasTerrain()) {
    // without a terrain there are no points to write: nothing is created
    MessageById(kMsgOk | kMsgIconWarning, kCaptionTerrainText, kMsgNoTerrainToWrite);
  } else if (lstrcmpiA(type, "pkm") == 0 || lstrcmpiA(type, TerrainTypeCode) == 0 ||
             lstrcmpiA(type, "plt") == 0) {
    ExchangeTarget = name;
    FileWriter writer = lstrcmpiA(type, "pkm") == 0   ? WritePlotrikFile
                        : lstrcmpiA(type, "plt") == 0 ? WritePlot
                                                      : WriteTerrainText;
    // a Plotrik or plot file not written names the file; the terrain text its type
    written = writer == WriteTerrainText ? SaveThroughWorkFile(name, writer, kMsgNoWriter, code)
                                         : SaveThroughWorkFile(name, writer);
    ExchangeTarget = nullptr;
  } else {
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgNoWriter, 's', code);
  }
  if (written) SetModelFileNameTo(name);
  return written ? 1 : 0;
}

// The exchange pair of the command line: the exchange file and the pair's model written under
// their own names, without dialog, backups or recent list.
static int SaveExchangePair() {
  SetModelFileNameTo(GetExchangePairFile());
  ExchangeTarget = GetExchangePairFile();
  int ok = SaveThroughWorkFile(GetExchangePairFile(), WriteExchangeFile);
  ExchangeTarget = nullptr;
  SetModelFileNameTo(GetExchangePairModel());
  SaveFilterIndex = 1;
  SaveMode = kSaveModeBinary;
  char target[MAX_PATH];
  lstrcpynA(target, GetExchangePairModel(), MAX_PATH);
  ReplaceExtension(WorkFileName, target, "wrk");
  int32_t file = CreateModelFileHandle(WorkFileName);
  if (file == HFILE_ERROR) {
    MessageById(kMsgOk, kCaptionCannotCreate, kMsgFileNotOpened);
    return 0;
  }
  bool written = SaveModel(file, SetSaveParts(-1));
  SetModelFile(-1);
  if (written) written = SaveModelLibrary(file, 0) != 0;
  CloseModelFileHandle(file);
  if (written && !KX_CHECK(MoveFileExA(WorkFileName, target, MOVEFILE_REPLACE_EXISTING))) {
    ShowLastError();
    written = false;
  }
  if (!written) {
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgNotSaved, 's', target);
    return 0;
  }
  ModelModified = 0;
  StartAutoSaveTimer();
  return ok;
}

// Writes the model under name in the type of the save list's entry SaveFilterIndex.
static int SaveUnderName(const char* name) {
  const char* type = EntryExtension(SaveFilterList, SaveFilterIndex);
  TraceMasked(kTraceSaveDialog, "Open Filename:%s\n", name);
  if (!type || strcmp(type, "*") == 0) {
    // the all-files entry names no writer: nothing is created, an existing file stays whole
    MessageByIdf(kMsgOk, kCaptionWriting, kMsgNoWriter, 's', "*.*");
    return 0;
  }
  if (lstrcmpiA(type, "kxm") == 0) {
    if (!SaveModelFileAs(name)) return 0;
    SetModelFileNameTo(name);
    return 1;
  }
  if (lstrcmpiA(type, "trc") == 0) {
    // a text dump is an export: the model keeps its name and its changed mark
    int ok = SaveThroughWorkFile(name, WriteTextDump);
    SaveFilterIndex = 1;
    return ok;
  }
  if (lstrcmpiA(type, "kxd") == 0) {
    ExchangeTarget = name;
    int written = SaveThroughWorkFile(name, WriteExchangeFile);
    ExchangeTarget = nullptr;
    if (!written) return 0;
    SetModelFileNameTo(name);
    return 1;
  }
  return SaveOtherType(name, type);
}

// The kind of menu 117 "Convert to STK": the model in the Struktor exchange form.
static const int kSaveModeConvert = 2;

int SaveDialog(int kind, int askName) {
  NeedFileFilters();
  TraceMasked(kTraceSaveDialog, "\n\nSaveDialog enter\n");
  if (kind != -1) SaveMode = kind;
  const char* current = GetDefaultModelName();
  bool unnamed = !current[0] || strstr(current, kDefaultModelFile) != nullptr;
  char name[MAX_PATH];
  if (!askName && !unnamed) {
    if (GetExchangePairMode()) return SaveExchangePair();
    SaveFilterIndex = 1;
    ReplaceExtension(name, current, "kxm");
    return SaveUnderName(name);
  }
  FileDialogIsSave = 1;
  const char* result = nullptr;
  char proposal[MAX_PATH];
  if (SaveMode == kSaveModeText) {
    ReplaceExtension(proposal, current, "trc");
    static const char kTraceFilter[] = "TRC (*.trc)\0*.trc\0";
    result = SaveFileDlg(MainFrameWindow, "Save TRC", kTraceFilter, "trc", proposal, nullptr,
                         nullptr);
    SaveFilterIndex = FindFilterIndex(SaveFilterList, "trc");
  } else {
    if (kind == kSaveModeBinary && askName) SaveFilterIndex = 1;
    // "Convert to STK" offers the exchange type
    bool exchange = kind == kSaveModeConvert && FindFilterIndex(SaveFilterList, "kxd") > 0;
    if (exchange) SaveFilterIndex = FindFilterIndex(SaveFilterList, "kxd");
    ReplaceExtension(proposal, current, exchange ? "kxd" : "kxm");
    int index = SaveFilterIndex;
    // the picture types have a dialog of their own; a plot file is saved from here
    char* reduced = RemoveFilterEntries(SaveFilterList, &index, 6, 1, "BMP", 1, "JPG", 1, "PNG",
                                        1, "GIF", 1, "TIF", 1, "PCX");
    const char* list = reduced ? reduced : SaveFilterList;
    if (!reduced) index = SaveFilterIndex;
    result = SaveFileDlgHelp(ViewWindow, kHelpBaseSaveAs, "Save file as", list, &index, proposal,
                             kSaveLoadTemplate, SaveLoadHook);
    if (result) SaveFilterIndex = FindFilterIndex(SaveFilterList, EntryExtension(list, index));
    Free(reduced);
  }
  FileDialogIsSave = 0;
  TraceMasked(kTraceSaveDialog, "RefName:%s FileName:%s\n", result ? result : "", current);
  if (!result) {
    if (SaveMode == kSaveModeText) SaveMode = kSaveModeBinary;
    return 0;
  }
  lstrcpynA(name, result, MAX_PATH);
  int ok = SaveUnderName(name);
  SaveMode = kSaveModeBinary;
  return ok;
}

// ---- opening -------------------------------------------------------------------------------------

// Reads the model file name into the model (merge: adds it). The current name stays unless the
// model was replaced by the file; a file that cannot be opened or is refused changes nothing.
static int LoadModelFile(const char* name, bool merge, bool checkAfter) {
  int32_t file = OpenModelFileHandle(name);
  if (file == HFILE_ERROR) {
    MessageById(kMsgOk, kCaptionCannotOpen, kMsgFileNotOpened);
    return 0;
  }
  char kept[MAX_PATH];
  lstrcpynA(kept, GetDefaultModelName(), MAX_PATH);
  // the loader names the file it reads in its messages
  lstrcpynA(GetDefaultModelName(), name, MAX_PATH);
  LoadMode = merge ? kLoadModeMerge : kLoadModeModel;
  int loaded = LoadModel(file);
  LoadMode = kLoadModeModel;
  SetModelFile(-1);
  // the private library of a model that took the place of the current one, or merged into
  // the current one
  if (loaded && !merge) LoadModelLibrary(file, 0, name);
  if (loaded && merge) MergePrivateLibrary(file, 0, name);
  CloseModelFileHandle(file);
  ImportType = kImportModel;
  if (!loaded || merge) lstrcpynA(GetDefaultModelName(), kept, MAX_PATH);
  SetTitleFileName(GetDefaultModelName());
  if (!loaded) {
    // the refused file's display modes were put into force and taken back while the model
    // was set aside, each drawing the view at once: the kept model is drawn again
    DrawFullPicture();
    return 0;
  }
  if (merge) {
    SetModelModified();
  } else {
    ModelModified = 0;
    SaveFilterIndex = 1;
  }
  if (checkAfter) RunModelCheckCommand();
  DrawFullPicture();
  if (!merge) AddRecentFile(name);
  return 1;
}

// A Struktor library-unit file imported in place of the model, which then carries the file's
// name (a save writes it as a model file beside it) and counts as changed; a refused file
// changes nothing.
static int ImportStkFile(const char* name) {
  int32_t file = OpenModelFileHandle(name);
  if (file == HFILE_ERROR) {
    MessageById(kMsgOk, kCaptionCannotOpen, kMsgFileNotOpened);
    return 0;
  }
  int imported = ConvertFromSTK(&file, name);
  if (file != HFILE_ERROR) CloseModelFileHandle(file);
  ImportType = kImportModel;
  if (!imported) return 0;
  SetModelFileNameTo(name);
  SetModelModified();
  return 1;
}

// A file of another subsystem's type read into the model (merge: added to it); the model's
// name stays. A reader that answers 0 read nothing (those not part of this program yet answer
// so): the model stays as it was and the box says that the type cannot be read.
static int OpenOtherType(const char* name, const char* type, bool merge) {
  char code[8];
  TypeCode(type, code, sizeof code);
  int read = 0;
  if (lstrcmpiA(type, "dxf") == 0 || lstrcmpiA(type, "dwg") == 0) {
    read = LoadDxf(name);
  } else if (lstrcmpiA(type, "bmp") == 0) {
    // a picture is shown in the picture window; the model is not touched
    read = ShowPicture(nullptr, name);
  } else if (lstrcmpiA(type, "pkm") == 0 || lstrcmpiA(type, TerrainTypeCode) == 0) {
    int32_t file = OpenModelFileHandle(name);
    if (file == HFILE_ERROR) {
      MessageById(kMsgOk, kCaptionCannotOpen, kMsgFileNotOpened);
      return 0;
    }
    if (lstrcmpiA(type, "pkm") == 0) {
      read = LoadPlotrik(file, merge ? 1 : 0, name);
    } else {
      // the file is read whole and checked before the model changes; a refused file or the
      // answer No leaves the model as it was (the boxes said why)
      BeginBusy();
      int converted = TerrainConvert(file, merge ? 1 : 0, name);
      CloseModelFileHandle(file);
      file = HFILE_ERROR;
      int built = converted ? BuildTerrainNet(converted) : 0;
      FreeTerrainInput();
      EndBusy();
      ImportType = kImportModel;
      if (built) DrawFullPicture();
      return built;
    }
    CloseModelFileHandle(file);
  }
  ImportType = kImportModel;
  // the drawing reader says itself why it read nothing (or was cancelled)
  bool drawing = lstrcmpiA(type, "dxf") == 0 || lstrcmpiA(type, "dwg") == 0;
  if (!read && !drawing) MessageByIdf(kMsgOk, kCaptionReading, kMsgNoReader, 's', code);
  return read ? 1 : 0;
}

// A chosen file of the given type (the extension of its list entry).
static int OpenFileOfType(const char* name, const char* type, bool merge, bool checkAfter) {
  if (!type || strcmp(type, "*") == 0) {
    WrongExtensionBox(name);
    return 0;
  }
  if (lstrcmpiA(type, "kxm") == 0) return LoadModelFile(name, merge, checkAfter);
  if (lstrcmpiA(type, "stk") == 0) return ImportStkFile(name);
  return OpenOtherType(name, type, merge);
}

int OpenDialog(int kind) {
  NeedFileFilters();
  FileDialogIsSave = 0;
  if (kind != -1) ImportType = kind;
  if ((ImportType & ~(kImportMergeAsked | kImportAbandoned)) == kImportMerge)
    ImportType = (ImportType & (kImportMergeAsked | kImportAbandoned)) | kImportModel;
  const char* result = OpenFileDlgHelp(ViewWindow, kHelpBaseOpen, "Open file", OpenFilterList,
                                       &OpenFilterIndex, GetDefaultModelName(),
                                       kSaveLoadTemplate, SaveLoadHook);
  bool merge = false;
  if (ImportType & kImportMergeAsked) {
    ImportType &= ~(kImportMergeAsked | kImportAbandoned);
    if (ImportType == kImportModel) ImportType = kImportMerge;
    merge = true;
  } else if (ImportType & kImportAbandoned) {
    ImportType &= ~kImportAbandoned;
    return 0;
  }
  if (!result) {
    if (ImportType == kImportMerge) ImportType = kImportModel;
    return 0;
  }
  // Shift held as the load starts asks for the model check after it
  bool check = GetKeyState(VK_SHIFT) < 0;
  char name[MAX_PATH];
  lstrcpynA(name, result, MAX_PATH);
  return OpenFileOfType(name, EntryExtension(OpenFilterList, OpenFilterIndex), merge, check);
}

int MergeDialog() {
  ImportType = kImportModel | kImportMergeAsked;
  return OpenDialog(-1);
}

int OpenModelFile(const char* name) {
  if (!name) return 0;
  const char* base = name;
  for (const char* c = name; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') base = c + 1;
  const char* point = strrchr(base, '.');
  if (!point || point == base) {
    WrongExtensionBox(name);
    return 0;
  }
  const char* type = point + 1;
  if (lstrcmpiA(type, "kxm") == 0) return LoadModelFile(name, false, false);
  if (lstrcmpiA(type, "dxf") == 0 || lstrcmpiA(type, "dwg") == 0 || lstrcmpiA(type, "pkm") == 0)
    return OpenOtherType(name, type, false);
  return 0;
}

// ---- the recent files -------------------------------------------------------------------------------

static bool ReadRecent(int key, char* value) {
  const char* ini = GetIniFileName();
  value[0] = 0;
  if (!ini) return false;
  char k[4];
  snprintf(k, sizeof k, "%d", key);
  GetPrivateProfileStringA(kRecentSection, k, "", value, MAX_PATH, ini);
  return value[0] != 0;
}

static void WriteRecent(int key, const char* value) {
  const char* ini = GetIniFileName();
  if (!ini) return;
  char k[4];
  snprintf(k, sizeof k, "%d", key);
  WritePrivateProfileStringA(kRecentSection, k, value, ini);
}

int OpenRecentFile(int n) {
  if (n < 1 || n > kRecentFileMax) return 0;
  char name[MAX_PATH];
  if (!ReadRecent(n, name)) return 0;
  PumpPaintMessages();
  return OpenModelFile(name);
}

void AddRecentFile(const char* name) {
  if (!name || !GetIniFileName()) return;
  char value[MAX_PATH];
  int j = 1;
  for (int i = 1; i <= kRecentFileMax; ++i) {
    bool found = ReadRecent(i, value);
    if (found && lstrcmpiA(value, name) == 0) {
      if (i == 1) return;  // already the newest
      j = i;
      break;
    }
    if (!found || i == kRecentFileMax) {
      j = i;
      break;
    }
  }
  for (int k = j; k >= 2; --k) {
    ReadRecent(k - 1, value);
    WriteRecent(k, value);
  }
  WriteRecent(1, name);
  RefreshRecentFiles(0);
}

// The File menu: the first pop-up of the frame's menu bar.
static HMENU FileMenu() {
  HMENU bar = MainFrameWindow ? GetMenu(MainFrameWindow) : nullptr;
  return bar ? GetSubMenu(bar, 0) : nullptr;
}

void RefreshRecentFiles(int flags) {
  HMENU file = FileMenu();
  if (!file) return;
  // the File menu holds nine recent-file commands: a larger count would reach the commands
  // behind them
  int count = RecentFiles.maxFiles;
  if (count > kRecentFileMax) count = kRecentFileMax;
  if (!(flags & kRecentKeepItems)) {
    for (int i = 1; i <= kRecentFileMax; ++i) {
      char text[8];
      if (GetMenuStringA(file, (UINT)(kMenuRecentFirst - 1 + i), text, sizeof text,
                         MF_BYCOMMAND) > 0)
        DeleteMenu(file, (UINT)(kMenuRecentFirst - 1 + i), MF_BYCOMMAND);
    }
    DrawMenuBar(MainFrameWindow);
  }
  if (flags & kRecentOnlyRemove) return;
  char name[MAX_PATH];
  for (int i = 1; i <= count && ReadRecent(i, name); ++i) {
    char text[MAX_PATH + 8];
    snprintf(text, sizeof text, "&%d %s", i, name);
    int items = GetMenuItemCount(file);
    KX_CHECK(InsertMenuA(file, (UINT)(items >= 2 ? items - 2 : 0), MF_BYPOSITION | MF_STRING,
                         (UINT_PTR)(kMenuRecentFirst - 1 + i), text));
  }
  DrawMenuBar(MainFrameWindow);
}

// ---- the dialogs' own controls ------------------------------------------------------------------------

static const int kBoxModel = 10, kBoxTerrain = 11, kBoxTexture = 12, kButtonMerge = 13;

static RECT ChildRect(HWND dialog, HWND hook, int id) {
  RECT r = {0, 0, 0, 0};
  HWND control = GetDlgItem(dialog, id);
  if (!control) control = GetDlgItem(hook, id);
  if (!control) return r;
  KX_CHECK(GetWindowRect(control, &r));
  MapWindowPoints(nullptr, hook, (POINT*)&r, 2);
  return r;
}

static void PlaceControl(HWND hook, int id, int left, int top, int width, int height) {
  HWND control = GetDlgItem(hook, id);
  if (control) KX_CHECK(SetWindowPos(control, nullptr, left, top, width, height, SWP_NOZORDER));
}

// The Merge button one step above OK, the three part boxes above it on OK's column.
static void ArrangeSaveLoadControls(HWND hook) {
  HWND dialog = GetParent(hook);
  HWND list = GetDlgItem(dialog, lst1);
  HWND field = GetDlgItem(dialog, cmb13);
  if (!field) field = GetDlgItem(dialog, edt1);
  if (list && field) {
    RECT l, f;
    KX_CHECK(GetWindowRect(list, &l));
    KX_CHECK(GetWindowRect(field, &f));
    MapWindowPoints(nullptr, dialog, (POINT*)&l, 2);
    MapWindowPoints(nullptr, dialog, (POINT*)&f, 2);
    if (f.right > l.left)
      KX_CHECK(SetWindowPos(list, nullptr, 0, 0, f.right - l.left, l.bottom - l.top,
                            SWP_NOMOVE | SWP_NOZORDER));
  }
  RECT ok = ChildRect(dialog, hook, IDOK), cancel = ChildRect(dialog, hook, IDCANCEL);
  int step = cancel.top - ok.top, gap = cancel.top - ok.bottom;
  PlaceControl(hook, kButtonMerge, ok.left, ok.top - step, ok.right - ok.left, ok.bottom - ok.top);
  int top = 5 * ok.top - 4 * cancel.top;
  for (int id : {kBoxTerrain, kBoxModel, kBoxTexture}) {
    RECT box = ChildRect(dialog, hook, id);
    int width = box.right - box.left, height = box.bottom - box.top;
    PlaceControl(hook, id, (ok.left + ok.right - width) / 2, top, width, height);
    top += height + gap;
  }
  EnableWindow(GetDlgItem(hook, kButtonMerge), FileDialogIsSave ? FALSE : TRUE);
  for (int id : {kBoxModel, kBoxTerrain, kBoxTexture})
    EnableWindow(GetDlgItem(hook, id), FileDialogIsSave ? TRUE : FALSE);
}

static void ShowSaveParts(HWND hook) {
  KX_CHECK(CheckDlgButton(hook, kBoxModel, SaveSwitches[0] ? BST_CHECKED : BST_UNCHECKED));
  KX_CHECK(CheckDlgButton(hook, kBoxTerrain, SaveSwitches[1] ? BST_CHECKED : BST_UNCHECKED));
  KX_CHECK(CheckDlgButton(hook, kBoxTexture, SaveSwitches[2] ? BST_CHECKED : BST_UNCHECKED));
}

static UINT_PTR OnSaveLoadCommand(HWND hook, int id) {
  if (id >= kBoxModel && id <= kBoxTexture) {
    int32_t& on = SaveSwitches[id - kBoxModel];
    on = on ? 0 : 1;
    KX_CHECK(CheckDlgButton(hook, id, on ? BST_CHECKED : BST_UNCHECKED));
    return 1;
  }
  if (id == kButtonMerge) {
    ImportType |= kImportMergeAsked;
    HWND dialog = GetParent(hook);
    KX_CHECK(PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                          (LPARAM)GetDlgItem(dialog, IDOK)));
    return 1;
  }
  return 0;
}

// A name the dialog accepted: in the Save As dialog the all-files entry is refused (it names no
// writer); in the Open dialog the model's changes are asked about unless it is a merge.
static UINT_PTR OnSaveLoadFileOk(const OFNOTIFYA* note) {
  if (FileDialogIsSave) {
    const char* type = EntryExtension(note->lpOFN->lpstrFilter, (int)note->lpOFN->nFilterIndex);
    return !type || strcmp(type, "*") == 0 ? 1 : 0;
  }
  if (ImportType & kImportMergeAsked) return 0;
  if (AskSaveChanges(kAskOpening))
    ImportType &= ~kImportAbandoned;
  else
    ImportType |= kImportAbandoned;
  return 0;
}

UINT_PTR CALLBACK SaveLoadHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ShowSaveParts(hook);
      return 1;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) return OnSaveLoadCommand(hook, LOWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      const OFNOTIFYA* note = (const OFNOTIFYA*)lParam;
      if (note->hdr.code == CDN_INITDONE) ArrangeSaveLoadControls(hook);
      if (note->hdr.code == CDN_FILEOK) return OnSaveLoadFileOk(note);
      return 0;
    }
  }
  return 0;
}

// ---- the save-changes questions and the autosave ---------------------------------------------------

static bool ModelHasContent() {
  return HasPoly(&ModelHead) || CnstrHead.child != nullptr || CurrentTerrain != nullptr;
}

static bool NeedsAsking() { return ModelHasContent() && (ModelModified || AskBeforeSaving); }

// The caption and question of each kind of AskSaveChanges (kinds 0 to 3), of the terrain
// actions, and of QuerySaveModel (which shares kind 0's).
static const int kAskPairs[4][2] = {{9140, 9141}, {9142, 9143}, {9146, 9147}, {9148, 9149}};
static const int kMsgTerrainCaption = 9144, kMsgTerrainQuestion = 9145;
static const int kMsgSaveFirstCaption = 9140, kMsgSaveFirstQuestion = 9141;

int AskSaveChanges(int kind) {
  if (kind == kAskTerrain)
    return CurrentTerrain ? (AskYesNo(kMsgTerrainCaption, kMsgTerrainQuestion) ? 1 : 0) : 1;
  if (kind < 0 || kind > 3) return 0;
  if (!NeedsAsking()) return 1;
  return AskYesNo(kAskPairs[kind][0], kAskPairs[kind][1]) ? 1 : 0;
}

int QuerySaveModel(int kind) {
  (void)kind;
  if (!NeedsAsking()) return 1;
  int answer = AskYesNoCancel(kMsgSaveFirstCaption, kMsgSaveFirstQuestion);
  if (answer == IDYES) return SaveDialog(kSaveModeBinary, GetExchangePairMode() ? 0 : 1);
  return answer == IDNO ? 1 : 0;
}

void AutoSaveModel() {
  if (AutoSaveAction()) SaveDialog(kSaveModeBinary, 0);
}

// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);

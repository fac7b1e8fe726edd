// The shell's state of the model file: its modified flag, the autosave question, the recent
// files and the current model file name; the front end's saving, opening, questions and the
// File menu's commands.
#pragma once

#include <windows.h>
#include <stdint.h>

// ---- the model file's state (model_file_state.cpp) ------------------------------------------

extern int ModelModified;       // the model changed since it was saved or loaded
extern uint8_t AskBeforeSaving;  // copy of the test option ForceAskSave: ask even when unmodified
struct RecentFileState {
  int backups;   // numbered backups kept of a saved model (Config BakSaving)
  int maxFiles;  // entries of the recent-file list, 4 to 9 (Config MaxLastFile)
};
extern RecentFileState RecentFiles;
// Marks the selection counts dirty; the first call after the flag was cleared sets it and
// starts the autosave interval anew.
void SetModelModified();
// One autosave, run by the autosave timer: nothing unless the Config option SavingTime is not 0
// and the model was modified; with a negative SavingTime the question 9154/9155 (the interval in
// minutes) comes first and only Yes goes on. 1 when the model is to be saved (save mode 3).
int AutoSaveAction();

// The current model file name (a MAX_PATH buffer, empty for a new model) (model_file_name.cpp).
char* GetDefaultModelName();
// Makes the default name of a new model the current model file name: "noname.kxm" in the
// model folder (option ModelPath), which is made when it does not exist; when it cannot be
// made the name has no folder part.
void SetDefaultModelName();
const char kDefaultModelFile[] = "noname.kxm";
// Copies name into out (MAX_PATH bytes) with the text behind the last point of its file-name
// part replaced by extension, or with a point and the extension appended when it has none (a
// point as the first character of the file-name part does not count).
void ReplaceExtension(char* out, const char* name, const char* extension);

// ---- the model file front end (model_file_front.cpp) ----------------------------------------

// The kinds of ImportType, the load mode of the next open, and its two request bits set by the
// Open dialog's controls: Merge was pressed, the user kept the model at the save-changes
// question.
const int32_t kImportModel = 3, kImportStk = 5, kImportMerge = 7;
const int32_t kImportMergeAsked = 0x8000, kImportAbandoned = 0x4000;
extern int32_t ImportType;
extern uint8_t FileDialogIsSave;  // 1 while the Save As dialog is up
// The file-type lists of the Save As, Open and texture-library dialogs (made at start-up) and
// the entries of the save and open lists chosen last (1-based; 0: the first).
extern char* SaveFilterList;
extern char* OpenFilterList;
extern char* TextureFilterList;
extern int32_t SaveFilterIndex, OpenFilterIndex;
extern char TerrainTypeCode[4];  // "TXT", or "TRN" under the Config option TerrainExtension
// Builds the three lists, their descriptions named by section FileExtensions of the menu file.
void InitFileFilters(const char* menuFile);
void ApplyTerrainExtension();
void FreeFileFilters();
// The parts written and read, as a bit word (kPartModel 1, kPartTerrain 2, kPartTexture 4);
// flags 0 or more sets them, except that 0x10, 0x20 and 0x40 keep Model, Terrain and Texture.
// Returns the old word; -1 only reads.
int SetSaveParts(int flags);
// Saving: kind -1 keeps the save mode (SaveMode), else sets it; askName 0 saves under the
// current name where there is one. 1 when the model was written; 0 when the dialog was
// cancelled or nothing (or not everything) could be written: the file on disk is then as it
// was and ModelModified stays.
int SaveDialog(int kind, int askName);
// The work file, once written, takes target's place; the old file becomes name.bak and the
// older backups name.~00 .. name.~NN (NN = BakSaving - 2), or is deleted with BakSaving 0.
// False when the work file could not be renamed: the model is then in the work file.
bool ReplaceWithBackups(const char* work, const char* target);
// Opening: kind -1 keeps ImportType, else sets it. 1 when a model was read. The current name
// changes only when a model replaced the current one.
int OpenDialog(int kind);
int MergeDialog();              // the Open dialog whose OK merges
int OpenModelFile(const char* name);  // recent files and the command line
// The recent files: section LastUsed of the ini file, keys 1 to 9, 1 the newest; the File menu
// shows the first MaxLastFile as commands 137 .. 136 + MaxLastFile.
const int kRecentFileMax = 9, kMenuRecentFirst = 137;
int OpenRecentFile(int n);  // n 1..9
void AddRecentFile(const char* name);
const int kRecentKeepItems = 1, kRecentOnlyRemove = 2;
void RefreshRecentFiles(int flags);
// The hook of the Open and Save As dialogs' template IDD_SAVE_LOAD (the parts to save, Merge).
extern const char kSaveLoadTemplate[];
UINT_PTR CALLBACK SaveLoadHook(HWND hook, UINT message, WPARAM wParam, LPARAM lParam);
// The save-changes questions. AskSaveChanges: 1 go on (and lose the changes), 0 stop; kinds
// 0, 1 (clearing the model), 2, 3 (opening another model), 4 (terrain actions).
const int kAskClearing = 1, kAskOpening = 3, kAskTerrain = 4;
int AskSaveChanges(int kind);
// New and closing the frame: 1 go on, 0 cancel. Yes saves first and goes on only when the
// model was saved.
int QuerySaveModel(int kind);
// The autosave timer's work: AutoSaveAction, then the save under the current name.
void AutoSaveModel();

// ---- the File menu's commands (file_commands.cpp) -------------------------------------------

void FileNewCommand();
void FileOpenCommand();
void FileSaveCommand();
void FileSaveAsCommand();
void FileMergeCommand();
void FileRecentCommand(int index);  // index 0-8: the recent-file command 137 + index
void FileTextDumpCommand();         // "&Model as a Text..."

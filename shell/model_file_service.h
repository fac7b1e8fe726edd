// The shell's state of the model file: its modified flag, the autosave question, the recent
// files and the current model file name.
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
// Copies name into out (MAX_PATH bytes) with its extension replaced by extension, or with a
// point and the extension appended when it has none.
void ReplaceExtension(char* out, const char* name, const char* extension);

// ---- the file commands of the frame menu (the model file front end) ---------------------------

// New (101), Open (127), Save (109), Save As (128), Merge, and the recent files 1 to 9
// (137 to 145: index = command - 136).
void FileNewCommand();
void FileOpenCommand();
void FileSaveCommand();
void FileSaveAsCommand();
void FileMergeCommand();
void FileRecentCommand(int index);
// The question before unsaved work is given up (kind 1 Clear All, 3 recent file, 4 Clear
// Terrain): 1 go on, 0 stop.
int AskSaveChanges(int kind);
// The file-type lists named from section FileExtensions of the menu ini file.
void InitFileFilters(const char* menuFile);

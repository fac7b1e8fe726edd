// The File menu's model commands as the menu dispatcher calls them: New, Open, Save, Save As,
// Merge, the model as text, and the recent files; each asks about unsaved changes where it
// would lose them.
#include "shell/shell.h"

#include "display/redraw_service.h"
#include "model/model.h"
#include "modelfile/modelfile.h"
#include "tools/tool_panels.h"

void FileNewCommand() {
  if (!QuerySaveModel(0)) return;
  NewModel();
  RefreshCommandStates();  // the tool panels start again with the new model
  SetDefaultModelName();
  ModelModified = 0;
  SaveFilterIndex = 1;
  SetTitleFileName(GetDefaultModelName());
  DrawFullPicture();
}

void FileOpenCommand() { OpenDialog(-1); }

void FileSaveCommand() { SaveDialog(kSaveModeBinary, 0); }

void FileSaveAsCommand() { SaveDialog(-1, 1); }

void FileMergeCommand() { MergeDialog(); }

void FileTextDumpCommand() { SaveDialog(kSaveModeText, 1); }

void FileRecentCommand(int index) {
  if (index < 0 || index >= kRecentFileMax) return;
  if (AskSaveChanges(kAskOpening)) OpenRecentFile(index + 1);
}

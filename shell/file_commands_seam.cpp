// The file commands of the frame menu until the model file front end takes them: each says in
// the trace file that it is not built yet and beeps. The save question refuses whenever there
// is unsaved work, so that no command that depends on it gives the work up.
#include "shell/model_file_service.h"

#include "core/core.h"

static void NotBuilt(const char* what) {
  TraceToFile("%s: the model file front end is not built yet\n", what);
  ReportBeep(MB_OK);
}

void FileNewCommand() { NotBuilt("FileNewCommand"); }
void FileOpenCommand() { NotBuilt("FileOpenCommand"); }
void FileSaveCommand() { NotBuilt("FileSaveCommand"); }
void FileSaveAsCommand() { NotBuilt("FileSaveAsCommand"); }
void FileMergeCommand() { NotBuilt("FileMergeCommand"); }

void FileRecentCommand(int index) {
  TraceToFile("FileRecentCommand(%d): the model file front end is not built yet\n", index);
  ReportBeep(MB_OK);
}

int AskSaveChanges(int kind) {
  if (!ModelModified) return 1;
  TraceToFile("AskSaveChanges(%d): unsaved work and no save question yet: refused\n", kind);
  ReportBeep(MB_OK);
  return 0;
}

void InitFileFilters(const char* menuFile) {
  TraceToFile("InitFileFilters(%s): the file-type lists are not built yet\n",
              menuFile ? menuFile : "");
}

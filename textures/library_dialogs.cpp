// The texture library commands of the File menu (save, ascii export and import, text export)
// through their file dialogs. They are not part of this program yet: each call leaves a trace
// line and the library stays as it is, as when the dialog is cancelled.
#include "textures/textures.h"

#include "core/core.h"

void SaveTextureLibraryDlg() {
  TraceToFile("SaveTextureLibraryDlg: not part of this program yet\n");
}

void ExportTextureLibraryDlg() {
  TraceToFile("ExportTextureLibraryDlg: not part of this program yet\n");
}

void ImportTextureLibraryDlg(int mode) {
  TraceToFile("ImportTextureLibraryDlg(%d): not part of this program yet\n", mode);
}

void ExportTextureTextDlg() {
  TraceToFile("ExportTextureTextDlg: not part of this program yet\n");
}

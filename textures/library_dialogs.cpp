// The texture library commands of the File menu as the frame's dispatcher calls them: each
// runs the command of its form (binary save, ascii export and import, text listing).
#include "textures/textures.h"

void SaveTextureLibraryDlg() { SaveTextureLibraryCmd(); }

void ExportTextureLibraryDlg() { ExportTextureTextCmd(); }

void ImportTextureLibraryDlg(int mode) { ImportTextureTextCmd(mode); }

void ExportTextureTextDlg() { ExportTextureListingCmd(); }

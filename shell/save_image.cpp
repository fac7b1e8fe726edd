// The Save Image command: the picture types of the Save As list offered for a picture of the
// view, the picture written as a BMP (other types through a BMP work file and a conversion),
// a failed write removed and reported. Owns the picture name, its type choice and the folder
// of pictures.
#include "shell/shell.h"

#include <string.h>

#include "core/core.h"
#include "core/options.h"
#include "core/sys_check.h"
#include "display/display.h"
#include "render/render.h"

char ImageFileName[MAX_PATH] = "";
int32_t ImageFilterIndex = 0;

namespace {

// A file that cannot be created says so under caption 9109; a picture that could not be
// written or converted is reported as 9110 under caption 9012.
const int kCaptionCannotCreate = 9109, kMsgFileNotOpened = 9005, kCaptionSavingFile = 9012,
          kMsgPictureNotMade = 9110, kMsgCreateFolder = 9023, kCaptionImageFolder = 9024;

// The extension of the chosen type, or of the name when the all-files entry was chosen.
const char* ChosenExtension(const char* list, int index, const char* name) {
  const char* pattern = FilterPattern(list, index);
  if (pattern && strcmp(pattern, "*.*") != 0) return pattern + 2;
  const char* dot = nullptr;
  for (const char* c = name; *c; ++c) {
    if (*c == '.') dot = c;
    else if (*c == '\\' || *c == '/') dot = nullptr;
  }
  return dot ? dot + 1 : "";
}

// The picture written into target; 1 when every byte went out.
int WritePicture(const char* target, PictureProvider getBitmap, int keepBitmap) {
  HFILE file = KX_CHECK_NOT(_lcreat(target, 0), HFILE_ERROR);
  if (file == HFILE_ERROR) {
    MessageById(kMsgOk, kCaptionCannotCreate, kMsgFileNotOpened);
    return 0;
  }
  DrawBitmap* bitmap = getBitmap((int32_t)file);
  if (!bitmap) {
    KX_CHECK_NOT(_lclose(file), HFILE_ERROR);
    KX_CHECK(DeleteFileA(target));
    return 0;
  }
  EraseCursorMarks();
  int written = WriteViewBitmap((int32_t)file, bitmap);  // closes the file
  if (!keepBitmap) Free(bitmap);
  ShowCursorMarks();
  if (!written) {
    // what the short write left is no picture
    KX_CHECK(DeleteFileA(target));
    WarningBox(kCaptionSavingFile, kMsgPictureNotMade);
  }
  return written;
}

}  // namespace

int AskCreateFolder(const char* path, int id) {
  if (MessageByIdf(kMsgYesNo, id, kMsgCreateFolder, 's', path) != IDYES) return 0;
  return CreateFolderPath(path) ? 1 : 0;
}

void PrepareImageFolder(const char* path) {
  ImageFileName[0] = 0;
  if (!path || !*path) return;
  // resolved against the program's folder, as every configured path is
  char* resolved = ResolvePathTo(path, ImageFileName, MAX_PATH);
  if (resolved != ImageFileName) {  // none, or too long for the name
    Free(resolved);
    ImageFileName[0] = 0;
    return;
  }
  if (!IsFolder(ImageFileName) && !AskCreateFolder(ImageFileName, kCaptionImageFolder))
    ImageFileName[0] = 0;
  size_t length = strlen(ImageFileName);
  if (length && length + 1 < MAX_PATH && ImageFileName[length - 1] != '\\')
    lstrcatA(ImageFileName, "\\");
}

int SaveImageDialog(HWND owner, PictureProvider getBitmap, int keepBitmap) {
  if (!getBitmap) return 0;
  if (!ImageFileName[0]) PrepareImageFolder(ImagePath.GetRawPath());
  if (!SaveFilterList) InitFileFilters(MenuDict.GetPath());
  int unused = 0;  // the picture type is counted in the picture list itself
  char* reduced = RemoveFilterEntries(SaveFilterList, &unused, 9, 1, "WRL", 1, "DWG", 1, "DXF", 1,
                                      "PKM", 1, "KXD", 1, "KXM", 1, TerrainTypeCode, 1, "TRC", 1,
                                      "PLT");
  const char* list = reduced ? reduced : SaveFilterList;
  int index = ImageFilterIndex;
  const char* chosen = SaveFileDlgHelp(owner, kHelpBaseSaveAs, "Save file as", list, &index,
                                       ImageFileName, nullptr, nullptr);
  if (!chosen) {
    Free(reduced);
    return 0;
  }
  ImageFilterIndex = index;
  lstrcpynA(ImageFileName, chosen, MAX_PATH);
  bool bmp = _stricmp(ChosenExtension(list, index, ImageFileName), "bmp") == 0;
  Free(reduced);
  char work[MAX_PATH];
  ReplaceExtension(work, ImageFileName, "wrk");
  const char* target = bmp ? ImageFileName : work;
  if (!WritePicture(target, getBitmap, keepBitmap)) return 0;
  int made = 1;
  if (!bmp) {
    made = ConvertImageFile(work, ImageFileName);
    if (!made) WarningBox(kCaptionSavingFile, kMsgPictureNotMade);
    DeleteFileA(work);
  }
  SetPictureRect(nullptr);
  return made;
}

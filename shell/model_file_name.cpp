// The current model file name that the shell keeps, the default name of a new model (which
// starts a new private object library for it), and the file-name helper that swaps an extension (the save trace file is named after the model).
#include "shell/shell.h"
#include "shell/shell_model_hooks.h"

#include "core/core.h"
#include "objects/private_library.h"

#include <string.h>
#include "modelfile/modelfile.h"

static char ModelFileName[MAX_PATH] = "";

char* GetDefaultModelName() { return ModelFileName; }

// Whether the folder exists, after trying to make it when it did not.
static bool FolderReady(const char* folder) {
  DWORD a = GetFileAttributesA(folder);
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  return CreateDirectoryA(folder, nullptr) != 0;
}

void SetDefaultModelName() {
  const char* folder = ModelPath.GetPath();
  ModelFileName[0] = 0;
  // a folder that cannot be made, or a name that would not fit, leaves the folder part out
  if (folder && *folder && strlen(folder) + sizeof kDefaultModelFile <= sizeof ModelFileName &&
      FolderReady(folder))
    strcpy(ModelFileName, folder);
  strcat(ModelFileName, kDefaultModelFile);
  StartPrivateLibrary(ModelFileName);
}

void ReplaceExtension(char* out, const char* name, const char* extension) {
  char buffer[MAX_PATH];
  lstrcpynA(buffer, name ? name : "", MAX_PATH);
  // the extension starts at the last point after the last folder separator
  char* base = buffer;
  for (char* c = buffer; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') base = c + 1;
  char* point = strrchr(base, '.');
  if (point && point != base) *point = 0;  // ".hidden" is a name, not an extension
  size_t room = MAX_PATH - strlen(buffer);
  if (room > 1) {
    strcat(buffer, ".");
    strncat(buffer, extension ? extension : "", room - 2);
  }
  lstrcpynA(out, buffer, MAX_PATH);
}

static const char* ModelNameForFiles() { return GetDefaultModelName(); }

// The view before a merge, kept for the merge's undo step.
static const ViewRecord* KeepViewForMerge() {
  static ViewRecord kept;
  kept = CurView;
  return &kept;
}

void SetModelNameHooks() {
  ModelFileHooks.keepView = KeepViewForMerge;
  ModelFileHooks.setCurrentPlane = [](PLANE* plane) { SetCurPlane(plane); };
  ModelFileHooks.pressPanelItem = PressPanelItem;
  ModelFileHooks.modelName = ModelNameForFiles;
  ModelFileHooks.replaceExtension = ReplaceExtension;
}
static const bool ModelNameHooksSet = (SetModelNameHooks(), true);
// the model store's hooks into the shell are set whenever this file is part of the program
static const bool ModelHooksSetHere = (SetShellModelHooks(), true);

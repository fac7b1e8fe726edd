// The current model file name that the shell keeps, and the file-name helper that swaps an
// extension (the save trace file is named after the model).
#include "shell/shell.h"

#include <string.h>

static char ModelFileName[MAX_PATH] = "";

char* GetDefaultModelName() { return ModelFileName; }

void ReplaceExtension(char* out, const char* name, const char* extension) {
  char buffer[MAX_PATH];
  lstrcpynA(buffer, name ? name : "", MAX_PATH);
  // the extension starts at the last point after the last folder separator
  char* base = buffer;
  for (char* c = buffer; *c; ++c)
    if (*c == '\\' || *c == '/' || *c == ':') base = c + 1;
  char* point = strrchr(base, '.');
  if (point) *point = 0;
  size_t room = MAX_PATH - strlen(buffer);
  if (room > 1) {
    strcat(buffer, ".");
    strncat(buffer, extension ? extension : "", room - 2);
  }
  lstrcpynA(out, buffer, MAX_PATH);
}

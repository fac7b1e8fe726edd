// The shell's entries in the hook tables of the lower subsystems.
#include "shell/lower_hooks.h"

#include "shell/shell.h"

#include "colour/colour_hooks.h"
#include "textures/textures_hooks.h"

void SetShellTexturesHooks() {
  TexturesHooks.beginBusy = BeginBusy;
  TexturesHooks.endBusy = EndBusy;
  TexturesHooks.fileDialog = FileDialog;
}

void SetShellColourHooks() {
  ColourHooks.realizeMainPalette = RealizeMainPalette;
  ColourHooks.savedParts = [] { return SetSaveParts(-1); };
}

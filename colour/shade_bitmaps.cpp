// The pictures that textured shade entries need in the texture folder: the texture's own
// picture for an entry whose colour is not applied (or not used), else the texture tinted with
// the entry's colour. Counts the entries whose picture is missing and has the missing ones
// rendered again in one batch by the ray tracer. Owns MissingTextures.
#include "colour/colour.h"
#include "colour/colour_hooks.h"

#include "core/core.h"
#include "textures/textures.h"

#include <string.h>

int32_t MissingTextures = 0;

static const int kTintedBitmapSize = 128;

static bool ShadeInUse(int shade) {
  return ShadeTable && shade >= 0 && shade < ShadeEntries && (ShadeTable[shade].flags & kColorUsed);
}

static bool ColourNotApplied(const SHADE_ENTRY& e) {
  return (e.flags & (kShadeNoApply | kShadeNotUsed)) != 0;
}

int ShadeBitmapName(int shade, char* buffer) {
  if (!ShadeInUse(shade)) return 0;
  const SHADE_ENTRY& e = ShadeTable[shade];
  if (e.texture < 0 || e.texture == GetDefSurfaceIndex()) return 0;
  if (ColourNotApplied(e))
    MakeTextureFileName(e.texture, e.texture, buffer);
  else
    MakeBitmapFileName(e.texture, e.code, buffer);
  return 1;
}

int ShadeBitmapMissing(int shade) {
  char name[kBitmapNameSize];
  if (!ShadeBitmapName(shade, name)) return 0;
  const char* path = TextureFilePath(name);
  return path && !FileExists(path) ? 1 : 0;
}

int CountMissingTextures() {
  int missing = 0;
  for (int i = 0; ShadeTable && i < ShadeEntries; ++i) {
    ShadeTable[i].usage = 0;
    if (ShadeBitmapMissing(i)) {
      ShadeTable[i].usage = 1;
      ++missing;
    }
  }
  return missing;
}

static void ShowShadeCells() {
  if (ColourItems.refreshShadeCells) ColourItems.refreshShadeCells(0);
  if (ColourItems.redrawItem) ColourItems.redrawItem(kItemCurrentShade);
}

int RebuildMissingTextures() {
  int missing = CountMissingTextures();
  int built = 0;
  if (missing > 0) {
    bool hadTree = TextureLibrary.tree != nullptr;
    if (!hadTree) LoadTextureTree();
    HookColourBeginPreviewBatch(missing);
    char name[kBitmapNameSize], path[MAX_PATH];
    for (int i = 0; i < ShadeEntries && built < missing; ++i) {
      if (ShadeTable[i].usage != 1 || !ShadeBitmapName(i, name)) continue;
      const char* full = TextureFilePath(name);
      if (!full || strlen(full) >= sizeof path) break;
      lstrcpynA(path, full, (int)sizeof path);
      const SHADE_ENTRY& e = ShadeTable[i];
      int code = ColourNotApplied(e) ? -1 : e.code;
      if (!HookColourRenderBatchPreview(path, kTintedBitmapSize, e.texture, code, built,
                              GetSurfaceName(e.texture)))
        break;
      ++built;
    }
    HookColourEndPreviewBatch();
    if (!hadTree) FreeTextureTree();
  }
  MissingTextures = missing - built > 0 ? missing - built : 0;
  ShowShadeCells();
  return built == missing ? 1 : 0;
}

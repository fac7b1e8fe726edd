// The table of the model store's calls into higher subsystems (model_hooks.h).
#include "model/model_hooks.h"

#include "model/model.h"
#include "model/surface_attachment.h"

ModelHookTable ModelHooks;
ModelToolWordsRecord ModelToolWords;

void FreeAttachmentBlocks(POLY* polygon) {
  if (!polygon || !polygon->surface) return;
  SurfaceAttachment* s = polygon->surface;
  FreeBlock(s->texMapping);
  FreeBlock(s->recording);
  FreeBlock(s->extraMatrix);
  Free(s);
  polygon->surface = nullptr;
}

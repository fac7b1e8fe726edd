// Instance parameters of objects made from library elements: the block that the object owns,
// with the colour-change list and the colour table that the block owns.
#include "objects/objects.h"

void FreeInstParams(OBJCT* object) {
  if (!object || !object->params) return;
  InstParams* params = object->params;
  FreeBlock(params->changes);
  FreeBlock(params->colours);
  FreeBlock(params);
  object->params = nullptr;
}

// The library links of placed objects: an object made from a library element names its
// library and element; editing the object's parts cuts the link of the objects above it.
#include "objects/objects.h"

void CutAncestorLibLinks(Node* node) {
  for (Node* a = node ? GetFather(node) : nullptr; a && !IsHead(a); a = GetFather(a))
    if (NodeKind(a) == kKindObjct) CutObjectLibNames(static_cast<OBJCT*>(a));
}

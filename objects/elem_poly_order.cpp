// The polygons of a library element put in the order of its planes: the element's root chain
// is rebuilt plane by plane, constructor polygons first, so that an element drawn from its
// chain shows its faces in the order in which its planes hold them.
#include "objects/library_file.h"

#include "core/core.h"

// Takes the polygon out of the list; false when it is not there.
static bool TakeOut(POLY** list, POLY* polygon) {
  for (POLY** at = list; *at; at = reinterpret_cast<POLY**>(&(*at)->link))
    if (*at == polygon) {
      *at = static_cast<POLY*>(polygon->link);
      polygon->link = nullptr;
      return true;
    }
  return false;
}

static void Push(POLY** list, POLY* polygon) {
  polygon->link = *list;
  *list = polygon;
}

void ReorderLibelemPolys(OpenedLibElem* element) {
  if (!element || !element->root) return;
  TraceToFile("ReorderLibelemPolys\n");
  OBJCT* root = element->root;
  // the chain as a plain list, without marks or the last sibling's bit
  POLY* rest = nullptr;
  POLY** restEnd = &rest;
  for (POLY* p = root->chain; p;) {
    POLY* next = NextSiblingPoly(p);
    p->state &= (uint8_t)~kStateMark;
    p->kind &= (uint16_t)~kLastSibling;
    p->link = nullptr;
    *restEnd = p;
    restEnd = reinterpret_cast<POLY**>(&p->link);
    p = next;
  }
  POLY* constructors = nullptr;
  POLY* ordinary = nullptr;
  for (PLANE* plane = element->context.planeHead; plane; plane = plane->next)
    for (LINK* m = plane->members; m; m = m->next) {
      Node* n = static_cast<Node*>(m->item);
      if (!n || NodeKind(n) != kKindPoly) continue;
      POLY* p = static_cast<POLY*>(n);
      if ((p->state & kStateMark) || (p->attr & kPolyHole)) continue;
      if (!TakeOut(&rest, p)) {
        // a polygon of a sub-object: it keeps its own chain
        TraceToFile("Plane-poly (%08x) missing from object->poly!!!\n", (unsigned)(uintptr_t)p);
        continue;
      }
      p->state |= kStateMark;
      Push((p->attr & kPolyCnstr) ? &constructors : &ordinary, p);
    }
  if (rest) {
    // polygons on no plane of the element stay, behind the others, so that none is lost
    TraceToFile("Object->poly not empty!!!\n");
    while (rest) {
      POLY* p = rest;
      rest = static_cast<POLY*>(p->link);
      Push(&ordinary, p);
    }
  }
  // constructor polygons first, then the ordinary ones; the marks are cleared again, as the
  // model's walks and the file writer take them for their own
  POLY* chain = constructors;
  POLY** end = &chain;
  while (*end) end = reinterpret_cast<POLY**>(&(*end)->link);
  *end = ordinary;
  POLY* last = nullptr;
  for (POLY* p = chain; p; p = static_cast<POLY*>(p->link)) {
    p->state &= (uint8_t)~kStateMark;
    last = p;
  }
  root->chain = chain;
  if (last) {
    last->kind |= kLastSibling;
    last->link = root;
  }
  TraceToFile("ReorderLibelemPolys\n");
}

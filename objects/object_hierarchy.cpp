// The object hierarchy text: for the object under the cursor, its element and library and the
// tree of nested objects from its topmost object down, one line per object indented by depth,
// written to the trace window.
#include "objects/objects.h"
#include "objects/library_file.h"

#include <stdio.h>
#include <string.h>

#include "core/core.h"

static const char* const kKindNames[] = {"NULL", "PARCL", "BUILD", "FLOOR", "SLAB", "WALL",
                                         "ROOF", "SYMBL", "OBJCT", "GROUP", "NAME", "MARK",
                                         "POLY", "CNSTR", "CVRTX", "TRRN"};
static const int kIndentMax = 63;
static int NestLevel = 0;

void DoHierInfo(Node* first, uint32_t kindMask, int flags) {
  ++NestLevel;
  int indent = 2 * NestLevel;
  if (indent > kIndentMax) indent = kIndentMax;
  char line[kIndentMax + 1];
  memset(line, ' ', (size_t)indent);
  line[indent] = 0;
  for (Node* n = first; n; n = (flags & 1) ? nullptr : NextSibling(n)) {
    int kind = NodeKind(n);
    if (kind == kKindObjct) {
      if (!(kindMask & 8)) continue;
      OBJCT* o = static_cast<OBJCT*>(n);
      const char* elem = GetTextStr(o->elemName);
      const char* lib = GetTextStr(o->libName);
      char text[kIndentMax + 64];
      if (elem) {
        snprintf(text, sizeof text, "%s%s", line, elem);
        TraceToWindow("%-40s%s", text, lib ? lib : "");
      } else {
        snprintf(text, sizeof text, "%sUnnamed object", line);
        TraceToWindow("%-40s", text);
      }
      if ((flags & 2) && n->child) DoHierInfo(n->child, kindMask, flags & ~1);
    } else if (kind == kKindNull) {
      if (n->child) DoHierInfo(n->child, kindMask, flags);
    } else {
      char text[64];
      snprintf(text, sizeof text, "Unknown type %d (%s)!", kind, kKindNames[kind & 15]);
      AbortError(text, "DoHierInfo");
    }
  }
  --NestLevel;
}

void ShowObjectHierarchy(Node* object) {
  if (!object) return;
  int was = SetWindowTrace(1);
  if (NodeKind(object) == kKindObjct) {
    OBJCT* o = static_cast<OBJCT*>(object);
    const char* elem = GetTextStr(o->elemName);
    const char* lib = GetTextStr(o->libName);
    if (elem) TraceToWindow("\nname:%s     library:%s\n", elem, lib ? lib : "");
    else TraceToWindow("\nUnnamed object\n");
    Node* father = GetFather(object);
    bool nested = father && !IsHead(father) && NodeKind(father) == kKindObjct;
    if (nested || object->child) {
      TraceToWindow("\nObject hierarchy\n");
      Node* top = object;
      for (Node* f = father; f && !IsHead(f) && NodeKind(f) == kKindObjct; f = GetFather(f))
        top = f;
      NestLevel = 0;
      DoHierInfo(top, 8, 3);
    }
  }
  SetWindowTrace(was);
}

void ObjectHierarchyKey() {
  if (IsLibDialogOpen()) LibState("Asked");
  else ShowObjectHierarchy(const_cast<Node*>(GetObjectUnderCursor()));
}

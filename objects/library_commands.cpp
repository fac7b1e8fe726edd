// The object library's commands that the menu and the view call but that this program does not
// carry out yet: saving the selection as a library object, replacing and updating the model's
// objects from the library, the element kind of the library lists and the library object under
// the cursor. Each call leaves a trace line; nothing in the model changes.
#include "objects/objects.h"

#include "core/core.h"

static int LibraryFilterKind = 0;
static const Node* ObjectUnderCursor = nullptr;

static void NotYet(const char* service) {
  TraceToFile("%s: not part of this program yet\n", service);
}

void SaveLibraryObject() { NotYet("SaveLibraryObject"); }

void ReplaceHomonymousObjects() { NotYet("ReplaceHomonymousObjects"); }

void UpdateLibraryObjects() { NotYet("UpdateLibraryObjects"); }

int SetLibraryFilter(int kind) {
  int old = LibraryFilterKind;
  if (kind < 0) return old;
  LibraryFilterKind = kind;
  if (kind != old)
    TraceToFile("SetLibraryFilter(%d): the recount of the open libraries is not part of this "
                "program yet\n", kind);
  return old;
}

void ShowObjectUnderCursor(Node* element) {
  if (element == ObjectUnderCursor) return;
  ObjectUnderCursor = element;
  const char* name = "";
  if (element && NodeKind(element) == kKindObjct)
    name = GetTextStr(static_cast<OBJCT*>(element)->elemName);
  TraceToFile("ShowObjectUnderCursor '%s': the object panel items are not part of this program "
              "yet\n", name ? name : "");
}

const Node* GetObjectUnderCursor() { return ObjectUnderCursor; }

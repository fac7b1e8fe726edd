// The opened library elements as other subsystems see them: so far the element being edited.
#include "objects/objects.h"

OpenedLibElem* CurLibElem = nullptr;

OpenedLibElem* GetCurLibElem() { return CurLibElem; }

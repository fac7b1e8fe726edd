// What the model store calls of the library objects when it frees, clears and changes
// elements: placement parameters, opened elements, the element being edited and library links.
#pragma once

#include "model/model.h"

// Frees the change list, the colour table and the block, and clears the object's pointer.
void FreeInstParams(OBJCT* object);

// Recomputes the placement values (origin point, angles, scale) from the placement matrix.
void UpdateInstParams(OBJCT* object);

// Frees every opened element except those within the element being edited.
void FreeOpenedLibElems();

// The library element being edited (lib_elems.cpp), or null.
extern OpenedLibElem* CurLibElem;
OpenedLibElem* GetCurLibElem();

// Each object above the node that names a library gives up its names, undoably
// (library_upkeep.cpp, through the model store's CutEnclosingNames).
void CutEnclosingLinks(Node* node);

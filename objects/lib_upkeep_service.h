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

// Cuts the library link of every OBJCT among the node's ancestors (lib_links.cpp).
void CutAncestorLibLinks(Node* node);
// The same with undo: each object above the node that names a library gives up its names as
// one undo record (library_upkeep.cpp).
void CutEnclosingLinks(Node* node);

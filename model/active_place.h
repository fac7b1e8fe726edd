// The place of a replaced item in the active list: the replacement takes it over, and undo
// gives it back. Used by the polygon replacement of the drawing tools and by undo.
#pragma once

struct Node;

// The cell naming from names to instead, in the same place of the list (the current cell and
// CurPoly follow); to becomes active, from keeps its active bit (held for undo, it knows it was
// listed). False when from is not listed.
bool TakeActivePlace(Node* from, Node* to);

// Deleting many polygons in one go: the lists that name polygons (selection, active, saved
// active, hidden) are set aside while the batch runs, and the polygons the batch forgets leave
// them in one pass at its end instead of one walk of every list per polygon. Internal to the
// model store.
#pragma once

// Nestable; the lists come back when the outermost batch ends.
void BeginDeleteBatch();
void EndDeleteBatch();

// The batch of texture previews that the colour tables ask of the rendering subsystem when shade
// entries name texture pictures that the texture folder lacks: the pictures are rendered by the
// ray tracer one after the other under one wait dialog.
#pragma once

// Opens a batch of count pictures (the progress bar runs over all of them).
void BeginPreviewBatch(int count);
// Renders picture index of the batch: the surface (colour code or -1 for its own colour) into
// the picture file at path, size pixels square; name titles the wait dialog. 1 when the picture
// was made; a failed picture is removed. Nothing without an open batch or past its count.
int RenderBatchPreview(const char* path, int size, int surface, int colourCode, int index,
                       const char* name);
// Ends the batch: the folder and the cursor come back and the wait dialog goes.
void EndPreviewBatch();

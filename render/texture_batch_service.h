// The bitmaps of tinted textures, made in a batch for the colour tables: what the colour
// subsystem asks of the rendering subsystem when shade entries name texture pictures that the
// texture folder lacks.
#pragma once

// Prepares a batch of n bitmaps (the wait cursor shows until its end).
void BeginTextureBatch(int n);
// Makes the picture file (a plain name of the texture folder) of the surface, size pixels
// square: the texture's colour bitmap scaled to the size and, for a colour code of 0 or more,
// tinted with that colour by the colour share of the surface's material (its own picture for
// -1). Number is the bitmap's place in the batch, name the surface's name for the trace. 1 when
// the file was made.
int BuildTextureBitmap(const char* fileName, int size, int surface, int code, int number,
                       const char* name);
// Ends the batch.
void EndTextureBatch();

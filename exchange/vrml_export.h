// Writing the visible model as a VRML 2.0 file: the sun and the model's lights, a background
// from the render settings, and one shape per surface in use with its material, its texture
// picture (a JPEG file beside the VRML file) and an indexed face set of triangles.
#pragma once

#include <stdint.h>

#include "model/model.h"

// Writes the file; 1 when it was written whole. The file goes through a work file beside it,
// so a failed write keeps the file there before, removes the texture pictures it wrote and
// shows message 9018.
int SaveVrml(const char* path);

// One line behind 2 x indent blanks (a negative indent counts as 0), ended by CR LF, into the
// file being written; a short write sets the write-error flag.
void VrmlLine(int indent, const char* format, ...);

// The texture picture's path for the counter: the VRML path with its extension replaced by
// "<counter>.jpg" (house.wrl: house0.jpg); 0 when it does not fit.
int VrmlTexturePath(const char* path, int counter, char* out, int size);

// Bytes the writer may still write before it fails as a full disk would (-1: no limit; for
// the tests).
extern int64_t VrmlWriteLimit;

// What the model and library readers ask of the demo recorder: whether the demo environment is
// being put in place (the sections of a demo file are read), when what belongs to the user's
// own environment (the library named by a layout, the animation settings' name) is not applied.
#pragma once

int IsDemoPrepared();

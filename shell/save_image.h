// The Save Image command: the view's picture (or a picture a renderer made) written as a BMP,
// or as another picture type through a BMP work file, under a name the user chooses.
#pragma once

#include <windows.h>
#include <stdint.h>

struct DrawBitmap;

// The name and the type-list entry (1-based) of the last picture saved.
extern char ImageFileName[MAX_PATH];
extern int32_t ImageFilterIndex;
// Gives the picture to write for an open file; the Save Image command's is GetViewBitmap.
typedef DrawBitmap* (*PictureProvider)(int32_t file);
// Asks for a picture name among the picture types and writes the provider's picture: "bmp"
// straight into the name, another type into the work file (extension "wrk"), converted and
// deleted. A failed write removes what it wrote and says so (9012/9110); a picture written clears
// the picture rectangle. keepBitmap 0 frees the picture afterwards. 1 when a picture file was
// made.
int SaveImageDialog(HWND owner, PictureProvider getBitmap, int keepBitmap);
// The folder of pictures: path resolved into ImageFileName, created after asking (9023) when
// it does not exist, with a trailing backslash; empty when there is none.
void PrepareImageFolder(const char* path);
// Asks (message id, with the path) whether to create the folder and creates it: 1 when it
// exists afterwards.
int AskCreateFolder(const char* path, int id);

// What the texture dialogs show on the screen, read back for the end-to-end tests: a texture's
// picture in a preview box, the ink of a painted text line and its sunken frame, and a picture
// shown by the picture viewer; and a library given a texture of the user's own.
#pragma once

#include <windows.h>

#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/picture_viewer.h"
#include "tests/textures/texture_test_env.h"
#include "textures/textures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {

// The name of a texture's preview picture in the library file.
inline std::string ExampleFileOf(const char* longName) {
  TextureGroupNode* tree = ReadTextureLibrary(GetTextureLibraryPath(nullptr), nullptr);
  std::string name;
  for (int id = 0; tree && id < GetTextureIdCount() && name.empty(); ++id) {
    TextureGroupNode* n = FindSurfaceNode(tree, id);
    if (n && strcmp(n->longName, longName) == 0) name = n->exampleFile;
  }
  FreeTreeList(tree);
  return name;
}

inline COLORREF ScreenPixel(int x, int y) {
  HDC screen = GetDC(nullptr);
  COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

// Whether the middle of a preview box shows the middle of the picture file (drawn 1:1 and
// centred): the screen's pixel is one of the picture's 3 x 3 middle pixels.
inline bool PreviewShows(HWND dialog, int id, const std::string& picture) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  COLORREF shown = ScreenPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  SIZE size = {0, 0};
  if (PicturePixel(picture, 0, 0, &size) == CLR_INVALID) return false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (PicturePixel(picture, size.cx / 2 + dx, size.cy / 2 + dy) == shown) return true;
  return false;
}

// The pixels of a control, inside a border of the given width, that differ from the colour:
// the ink of a text painted on it.
inline int InkIn(HWND dialog, int id, int border, COLORREF back) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  HDC screen = GetDC(nullptr);
  int ink = 0;
  for (int y = r.top + border; y < r.bottom - border; ++y)
    for (int x = r.left + border; x < r.right - border; ++x)
      if (GetPixel(screen, x, y) != back) ++ink;
  ReleaseDC(nullptr, screen);
  return ink;
}

// Whether the control carries the painted sunken frame: dark grey at its top-left corner and
// white at its bottom-right corner.
inline bool SunkenFrame(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  return ScreenPixel(r.left, r.top) == RGB(128, 128, 128) &&
         ScreenPixel(r.right - 1, r.bottom - 1) == RGB(255, 255, 255);
}

inline int ClientWidth(HWND dialog, int id) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(GetDlgItem(dialog, id), &r);
  return r.right;
}

// ---- a library with a texture of the user's own -------------------------------------------------

// The library of the folder gets the texture of the 16-character name (its long name: the name
// with " long") in a group "Mine" of its own, its colour and bump bitmaps named as given.
inline void AddUserTexture(const std::string& folder, const char* name,
                           const char* bitmap = "brickred.bmp", const char* bump = "brickbmp.bmp") {
  ASSERT_GT(InitTextureLibrary(nullptr, folder.c_str(), nullptr, 1, 0), 0);
  ASSERT_NE(nullptr, LoadTextureTree());
  const int id = std::max(GetTextureIdCount(), GetFirstUserId());
  TextureGroupNode* group = texture_test::Group("Mine");
  AppendTreeChild(TextureLibrary.tree, group);
  TextureGroupNode* mine = texture_test::Surface(id, name, bitmap, bump);
  mine->surface->surfaceFlags = 0;  // no mask, a ball
  AppendTreeChild(group, mine);
  TextureLibrary.idCount = id + 1;
  TextureLibrary.surfaceCount = CountTreeSurfaces(TextureLibrary.tree);
  const int copy = SetTextureBitmapCopy(0);
  ASSERT_EQ(1, SaveTextureLibrary(nullptr));
  SetTextureBitmapCopy(copy);
  texture_test::ForgetTextureLibrary();
}

}  // namespace e2e

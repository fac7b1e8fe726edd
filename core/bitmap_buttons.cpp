// Picture buttons: the state's bitmap of the set is loaded from the program's own module for
// each drawing and stretched over the item.
#include "core/bitmap_buttons.h"

#include <stdio.h>

#include "core/sys_check.h"

char BitmapButtonLetter(UINT itemState) {
  if (itemState & ODS_DISABLED) return 'x';
  if (itemState & ODS_SELECTED) return '1';
  if (itemState & ODS_FOCUS) return '2';
  return '0';
}

static HBITMAP LoadStatePicture(const char* base, char letter) {
  char name[128];
  if (snprintf(name, sizeof name, "%s_%c", base, letter) >= (int)sizeof name) return nullptr;
  // resource names are matched without regard to case
  return (HBITMAP)LoadImageA(GetModuleHandleA(nullptr), name, IMAGE_BITMAP, 0, 0, 0);
}

int DrawBitmapButton(const DRAWITEMSTRUCT* item, const char* base) {
  if (!item || !base || item->CtlType != ODT_BUTTON) return 0;
  char letter = BitmapButtonLetter(item->itemState);
  HBITMAP picture = LoadStatePicture(base, letter);
  if (!picture && letter != '0') picture = LoadStatePicture(base, '0');
  if (!picture) return 0;
  BITMAP b = {};
  int drawn = 0;
  HDC memory = KX_CHECK(CreateCompatibleDC(item->hDC));
  if (memory && GetObjectA(picture, sizeof b, &b)) {
    HGDIOBJ old = SelectObject(memory, picture);
    drawn = KX_CHECK(StretchBlt(item->hDC, item->rcItem.left, item->rcItem.top,
                                item->rcItem.right - item->rcItem.left,
                                item->rcItem.bottom - item->rcItem.top, memory, 0, 0, b.bmWidth,
                                b.bmHeight, SRCCOPY)) != 0;
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  DeleteObject(picture);
  return drawn;
}

// dxf.dll itself: its entry point, the parent window and options word that DxfIdeatorParams
// keeps for the next read or write, and the counted blocks that reading hands to its callers
// (a caller's check that DxfReadIdeatorEnd released everything asks DxfHeldBlocks).
#include "exchange/dxf/library/dxf_internal.h"

HWND DxfParentWindow = nullptr;
int32_t DxfOptions = 0;
static int32_t Held = 0;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) DxfReadIdeatorEnd();
  return TRUE;
}

void* HoldBlock(size_t size) {
  void* block = HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
  if (block) ++Held;
  return block;
}

void ReleaseBlock(void* block) {
  if (!block) return;
  HeapFree(GetProcessHeap(), 0, block);
  --Held;
}

int32_t HeldBlockCount() { return Held; }

KX_DXF_API int32_t __stdcall DxfHeldBlocks() { return Held; }

KX_DXF_API void __stdcall DxfIdeatorParams(HWND parent, int32_t options) {
  DxfParentWindow = parent;
  DxfOptions = options;
}

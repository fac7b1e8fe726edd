// The readable listing of a kxd export: a text file beside the exchange file (extension trc)
// with one line for every record written, for checking a file by eye. The file is created
// empty when the export starts; every later text reopens it for writing at its end and closes
// it again, so a listing removed while the export runs loses the rest of its text and the
// exchange file is not affected.
#include <windows.h>

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"
#include "exchange/kxd_internal.h"
#include "shell/model_file_service.h"

enum ListingState { kListingOff, kListingClosed, kListingFailed };
static ListingState Listing = kListingOff;
static char ListingName[MAX_PATH];

int KxdOpenListing(const char* name) {
  ReplaceExtension(ListingName, name, "trc");
  HANDLE h = KX_CHECK_NOT(CreateFileA(ListingName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          INVALID_HANDLE_VALUE);
  if (h == INVALID_HANDLE_VALUE) {
    TraceToFile("The export listing '%s' cannot be created (error %lu)\n", ListingName,
                GetLastError());
    Listing = kListingOff;
    return 0;
  }
  KX_CHECK(CloseHandle(h));
  Listing = kListingClosed;
  return 1;
}

void KxdCloseListing() { Listing = kListingOff; }

const char* KxdListingName() { return ListingName; }

void KxdList(const char* format, ...) {
  if (Listing != kListingClosed) return;
  char text[512];
  va_list args;
  va_start(args, format);
  int n = vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (n < 0) return;
  if (n >= (int)sizeof text) n = (int)sizeof text - 1;
  HANDLE h = KX_CHECK_NOT(CreateFileA(ListingName, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr),
                          INVALID_HANDLE_VALUE);
  if (h == INVALID_HANDLE_VALUE) {
    TraceToFile("The export listing '%s' cannot be opened again: the rest of it is lost\n",
                ListingName);
    Listing = kListingFailed;
    return;
  }
  DWORD written = 0;
  bool ok = KX_CHECK_NOT(SetFilePointer(h, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER) !=
                INVALID_SET_FILE_POINTER &&
            KX_CHECK(WriteFile(h, text, (DWORD)n, &written, nullptr)) && written == (DWORD)n;
  KX_CHECK(CloseHandle(h));
  if (!ok) AbortError("Error at write!", "TraceDOS");
}

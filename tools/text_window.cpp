// The reader of three-dimensional text: the hidden window that takes the clipboard's formatted
// text into a rich-text control, the walk that hands it out character by character with its
// character and paragraph format and a matching TrueType font, and the plain reader of a short
// text held in the program. Owns the reader's state, the window handles and the library.
#include "tools/text_objects.h"

#include <richedit.h>
#include <string.h>

#include "core/core.h"
#include "core/sys_check.h"

TextCharState TextChars;
int TextPlainMode = 0;
char TextPlainBuffer[kTextPlainMax + 1];
HWND TextWindow = nullptr, TextRichEdit = nullptr;
HMODULE TextRichEditLibrary = nullptr;

namespace {

const char kTextClassName[] = "Text2dClass";
const char kRichEditLibrary[] = "riched32.dll";
const int kRichEditId = 100;
const int kCmdRebuildText = 101, kCmdPasteText = 102;
const int kCharFormatSize = 60, kParaFormatSize = 156;
static_assert(sizeof(CHARFORMATA) == kCharFormatSize, "the character format of the control");
static_assert(sizeof(PARAFORMAT) == kParaFormatSize, "the paragraph format of the control");
const char* const kPlainFaces[] = {"System", "Liberation Sans", "Arial"};
// The selection text of one character; a control may hand out a line end as two characters.
const int kSelTextBufferSize = 64;

int LineIndex = -1;
int Position = 0;
int NextLine = 1;
int EndOfText = 0;
int FirstChar = 1;

// The font lookup's request and answer.
struct FontRequest {
  LONG weight;
  BYTE italic, underline, strikeOut;
  char face[LF_FACESIZE];
  int found;
  LOGFONTA font;
};
FontRequest Request;

}  // namespace

int CALLBACK FontEnumProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM) {
  const FontRequest& r = Request;
  if (type != TRUETYPE_FONTTYPE) return 1;
  if (lstrcmpA(font->lfFaceName, r.face) != 0) return 1;
  if ((font->lfItalic != 0) != (r.italic != 0)) return 1;
  if (font->lfUnderline != r.underline || font->lfStrikeOut != r.strikeOut) return 1;
  if (font->lfWeight != r.weight) return 1;
  Request.font = *font;
  Request.found = 1;
  return 0;
}

// The lookup of the face's TrueType style with exactly these effects; 1 when found.
static int LookUpFont(const char* face, int effects) {
  Request.weight = (effects & kTextEffectBold) ? FW_BOLD : FW_NORMAL;
  Request.italic = (effects & kTextEffectItalic) ? 1 : 0;
  Request.underline = (effects & kTextEffectUnderline) ? 1 : 0;
  Request.strikeOut = (effects & kTextEffectStrikeOut) ? 1 : 0;
  lstrcpynA(Request.face, face, LF_FACESIZE);
  Request.found = 0;
  HDC dc = KX_CHECK(GetDC(nullptr));
  if (!dc) return 0;
  EnumFontFamiliesA(dc, Request.face, (FONTENUMPROCA)FontEnumProc, 0);
  ReleaseDC(nullptr, dc);
  return Request.found;
}

HFONT CreateTextFont(const char* face, int bold, int italic, int underline, int strikeOut) {
  int effects = (bold ? kTextEffectBold : 0) | (italic ? kTextEffectItalic : 0) |
                (underline ? kTextEffectUnderline : 0) | (strikeOut ? kTextEffectStrikeOut : 0);
  if (!LookUpFont(face, effects)) return nullptr;
  return KX_CHECK(CreateFontIndirectA(&Request.font));
}

void DeleteCharFont(TextCharState* chars) {
  if (chars->font) KX_CHECK(DeleteObject(chars->font));
  chars->font = nullptr;
}

// The font of the face and effects: the enumerated style when there is one, else one built
// at the given height; the char state takes it when it could be made.
static void TakeFont(TextCharState* chars, const char* face, int effects, LONG height,
                     BYTE charSet) {
  HFONT font = nullptr;
  if (LookUpFont(face, effects)) {
    font = KX_CHECK(CreateFontIndirectA(&Request.font));
  } else {
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = (effects & kTextEffectBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (effects & kTextEffectItalic) ? 1 : 0;
    lf.lfUnderline = (effects & kTextEffectUnderline) ? 1 : 0;
    lf.lfStrikeOut = (effects & kTextEffectStrikeOut) ? 1 : 0;
    lf.lfCharSet = charSet;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    font = KX_CHECK(CreateFontIndirectA(&lf));
  }
  if (!font) return;  // the char state keeps the font it had
  DeleteCharFont(chars);
  chars->font = font;
  chars->effects = (uint8_t)effects;
  lstrcpynA(chars->faceName, face, (int)sizeof chars->faceName);
}

LRESULT CALLBACK Text2dWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == kCmdRebuildText) {
        CurrentText = GlyphOutlines(CurrentText, &TextChars);
      } else if (LOWORD(wParam) == kCmdPasteText && TextRichEdit) {
        SendMessageA(TextRichEdit, WM_PASTE, 0, 0);
      }
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Every queued message of the window removed and dispatched.
static void DrainMessages(HWND window) {
  MSG msg;
  while (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int OpenTextWindow(HINSTANCE instance, TextCharState* chars) {
  memset(chars, 0, sizeof *chars);
  LineIndex = -1;
  Position = 0;
  NextLine = 1;
  EndOfText = 0;
  FirstChar = 1;
  if (!TextRichEditLibrary) {
    // from the system folder only, never from the current or the program's folder
    char path[MAX_PATH];
    UINT n = KX_CHECK(GetSystemDirectoryA(path, MAX_PATH));
    if (n == 0 || n + 1 + sizeof kRichEditLibrary > MAX_PATH) return 0;
    lstrcatA(path, "\\");
    lstrcatA(path, kRichEditLibrary);
    TextRichEditLibrary = KX_CHECK(LoadLibraryA(path));
    if (!TextRichEditLibrary) return 0;
  }
  WNDCLASSA wc;
  memset(&wc, 0, sizeof wc);
  wc.lpfnWndProc = Text2dWndProc;
  wc.hInstance = instance;
  wc.lpszClassName = kTextClassName;
  if (!KX_CHECK(RegisterClassA(&wc))) return 0;
  TextWindow = KX_CHECK(CreateWindowExA(0, kTextClassName, "", WS_OVERLAPPEDWINDOW | WS_MAXIMIZE,
                                        0, 0, 400, 300, nullptr, nullptr, instance, nullptr));
  if (!TextWindow) return 0;
  RECT client;
  KX_CHECK(GetClientRect(TextWindow, &client));
  TextRichEdit = KX_CHECK(CreateWindowExA(
      0, "RichEdit", "", WS_CHILD | WS_VSCROLL | ES_NOHIDESEL | ES_AUTOVSCROLL | ES_MULTILINE,
      0, 0, client.right, client.bottom, TextWindow, (HMENU)(intptr_t)kRichEditId, instance,
      nullptr));
  if (!TextRichEdit) return 0;
  DrainMessages(TextWindow);
  DrainMessages(TextRichEdit);
  SendMessageA(TextRichEdit, WM_PASTE, 0, 0);
  return 1;
}

void CloseTextWindow(HINSTANCE instance, TextCharState* chars) {
  DeleteCharFont(chars);
  if (TextRichEdit) KX_CHECK(DestroyWindow(TextRichEdit));
  if (TextWindow) KX_CHECK(DestroyWindow(TextWindow));
  if (TextRichEditLibrary) KX_CHECK(FreeLibrary(TextRichEditLibrary));
  TextRichEdit = nullptr;
  TextWindow = nullptr;
  TextRichEditLibrary = nullptr;
  // not registered when the opening stopped before the class
  UnregisterClassA(kTextClassName, instance);
}

int NextRichChar(TextCharState* chars) {
  if (EndOfText || !TextRichEdit) return 0;
  char text[kSelTextBufferSize];
  for (;;) {
    if (NextLine) {
      NextLine = 0;
      ++LineIndex;
      Position = (int)SendMessageA(TextRichEdit, EM_LINEINDEX, (WPARAM)LineIndex, 0);
      if (Position < 0) {
        EndOfText = 1;
        return 0;
      }
    }
    CHARRANGE range = {Position, Position + 1};
    SendMessageA(TextRichEdit, EM_EXSETSEL, 0, (LPARAM)&range);
    ++Position;
    memset(text, 0, sizeof text);
    SendMessageA(TextRichEdit, EM_GETSELTEXT, 0, (LPARAM)text);
    if (text[0] != 0) break;
    // the line has ended
    if (SendMessageA(TextRichEdit, EM_LINEINDEX, (WPARAM)(LineIndex + 1), 0) < 0) {
      EndOfText = 1;
      return 0;
    }
    NextLine = 1;
    if (!FirstChar) return 10;
  }
  FirstChar = 0;
  chars->character = (uint8_t)text[0];
  CHARFORMATA cf;
  memset(&cf, 0, sizeof cf);
  cf.cbSize = kCharFormatSize;
  SendMessageA(TextRichEdit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
  chars->size = (int32_t)cf.yHeight;
  int effects = ((cf.dwEffects & CFE_BOLD) ? kTextEffectBold : 0) |
                ((cf.dwEffects & CFE_ITALIC) ? kTextEffectItalic : 0) |
                ((cf.dwEffects & CFE_UNDERLINE) ? kTextEffectUnderline : 0) |
                ((cf.dwEffects & CFE_STRIKEOUT) ? kTextEffectStrikeOut : 0);
  cf.szFaceName[sizeof cf.szFaceName - 1] = 0;
  if (!chars->font || chars->effects != effects || lstrcmpA(chars->faceName, cf.szFaceName) != 0)
    TakeFont(chars, cf.szFaceName, effects, cf.yHeight, cf.bCharSet);
  PARAFORMAT pf;
  memset(&pf, 0, sizeof pf);
  pf.cbSize = kParaFormatSize;
  SendMessageA(TextRichEdit, EM_GETPARAFORMAT, 0, (LPARAM)&pf);
  chars->alignment = pf.wAlignment == PFA_LEFT     ? kTextAlignLeft
                     : pf.wAlignment == PFA_RIGHT  ? kTextAlignRight
                     : pf.wAlignment == PFA_CENTER  ? kTextAlignCentre
                     : pf.wAlignment == PFA_JUSTIFY ? kTextAlignJustified
                                                    : 0;
  return chars->character;
}

void ResetPlainReader(TextCharState* chars) {
  memset(chars, 0, sizeof *chars);
  LineIndex = 0;
  Position = 0;
  NextLine = 0;
  EndOfText = 0;
  FirstChar = 1;
}

int NextPlainChar(TextCharState* chars) {
  if (EndOfText) return 0;
  char c = Position <= kTextPlainMax ? TextPlainBuffer[Position] : 0;
  ++Position;
  if (c == 0) {
    EndOfText = 1;
    chars->character = 0;
    return 0;
  }
  chars->size = 10;
  FirstChar = 0;
  if (!chars->font) {
    // the bold System face when it has TrueType outlines; where it has none (it is a bitmap
    // font there) a TrueType sans-serif face, since only outlines make letters
    const char* face = kPlainFaces[0];
    for (const char* f : kPlainFaces)
      if (LookUpFont(f, kTextEffectBold)) {
        face = f;
        break;
      }
    TakeFont(chars, face, kTextEffectBold, 192, ANSI_CHARSET);
  }
  chars->alignment = kTextAlignLeft;
  chars->character = (uint8_t)c;
  return chars->character;
}

// The Preferences property sheet: its five pages built from the program's templates with their
// page objects, the notifications the pages share (page shown, OK and Apply, Cancel, Help), the
// field-editing rule and the trackbar steps; and the General and Display pages.
#include "shell/preferences.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "colour/colour.h"
#include "core/sys_check.h"
#include "display/redraw_service.h"
#include "interaction/interaction.h"
#include "panels/panels.h"
#include "render/render.h"
#include "tools/tools.h"

GeneralTabParams GeneralTab;
DisplayTabParams DisplayTab;
ViewTabParams ViewTab;
OpenglTabParams OpenglTab;
PathTabParams PathTab;

// ---- the page objects' titles -------------------------------------------------------------------

void TabParams::LoadTitle() {
  FreeTitle();
  title = GetStringText(titleNumber);
  initialised = 0;
}

void TabParams::FreeTitle() {
  if (title) Free(title);
  title = nullptr;
}

// ---- what the pages share ----------------------------------------------------------------------

void PageChanged(HWND page) { PropSheet_Changed(GetParent(page), page); }

static LRESULT Answer(HWND page, LRESULT answer) {
  SetWindowLongPtrA(page, DWLP_MSGRESULT, answer);
  return answer;
}

LRESULT PageNotify(HWND page, const NMHDR* notification, TabParams* params) {
  switch (notification->code) {
    case PSN_SETACTIVE:
      if (params && params->initialised) params->ShowAllFields(page);
      return Answer(page, 0);
    case PSN_APPLY: {
      const PSHNOTIFY* apply = reinterpret_cast<const PSHNOTIFY*>(notification);
      HWND focus = GetFocus();
      int focusId = focus ? GetDlgCtrlID(focus) : 0;
      if (apply->lParam && focusId > 10 && IsChild(GetParent(page), focus)) {
        // Enter in a field: the field is read and the sheet stays open
        SetFocus(GetParent(page));
        SetFocus(focus);
        return Answer(page, PSNRET_INVALID_NOCHANGEPAGE);
      }
      if (!params) return Answer(page, PSNRET_NOERROR);
      return Answer(page, params->Exchange(page, 0) ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE);
    }
    case PSN_RESET:
      return Answer(page, 0);
    case PSN_HELP:
      HookShowPopupHelp(page, page, params ? params->titleNumber : kPreferencesBase, nullptr,
                        nullptr);
      return Answer(page, 0);
  }
  return 0;
}

void FieldLeft(HWND page, int id, TabParams* params) {
  char formatted[64] = "", shown[64] = "";
  if (!params || !params->FormatField(id, formatted)) return;
  GetDlgItemTextA(page, id, shown, sizeof shown);
  if (_stricmp(formatted, shown) != 0) {
    params->ReadField(page, id);
    params->FormatField(id, formatted);
    PageChanged(page);
  }
  KX_CHECK(SetDlgItemTextA(page, id, formatted));
}

int StepTrackbar(int code, HWND trackbar, int32_t* stored) {
  if (code > 7) return 0;
  int low = (int)SendMessageA(trackbar, TBM_GETRANGEMIN, 0, 0);
  int high = (int)SendMessageA(trackbar, TBM_GETRANGEMAX, 0, 0);
  int line = (int)SendMessageA(trackbar, TBM_GETLINESIZE, 0, 0);
  int pageSize = (int)SendMessageA(trackbar, TBM_GETPAGESIZE, 0, 0);
  int pos = *stored;
  switch (code) {
    case TB_LINEUP: pos -= line; break;
    case TB_LINEDOWN: pos += line; break;
    case TB_PAGEUP: pos -= pageSize; break;
    case TB_PAGEDOWN: pos += pageSize; break;
    case TB_TOP: pos = low; break;
    case TB_BOTTOM: pos = high; break;
    default: pos = (int)SendMessageA(trackbar, TBM_GETPOS, 0, 0); break;
  }
  if (pos < low) pos = low;
  if (pos > high) pos = high;
  SendMessageA(trackbar, TBM_SETPOS, TRUE, pos);
  if (pos == *stored) return -1;
  *stored = pos;
  return 1;
}

INT_PTR CommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                          TabParams** params) {
  if (StdDialogMessage(kPreferencesBase, page, message, wParam, lParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      const PROPSHEETPAGEA* sheetPage = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
      *params = reinterpret_cast<TabParams*>(sheetPage->lParam);
      SetWindowLongPtrA(page, GWLP_USERDATA, (LONG_PTR)*params);
      (*params)->Exchange(page, 1);
      return TRUE;
    }
    case WM_NOTIFY: {
      const NMHDR* n = reinterpret_cast<const NMHDR*>(lParam);
      if (n->hwndFrom != GetParent(page)) return FALSE;
      PageNotify(page, n, *params);
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_KILLFOCUS) {
        FieldLeft(page, LOWORD(wParam), *params);
        return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

static TabParams* PageObject(HWND page) {
  return reinterpret_cast<TabParams*>(GetWindowLongPtrA(page, GWLP_USERDATA));
}

// Draws a swatch or a chooser button of a page.
static void DrawColourItem(HWND page, const DRAWITEMSTRUCT* d, bool swatch) {
  if (swatch)
    DrawSwatchButton(d->hDC, &d->rcItem, SwatchColour(page, (int)d->CtlID), 0);
  else
    DrawTransparentButton(d->hDC, &d->rcItem, "OpenBtnBmp", ButtonDrawState(d, 0),
                          ItemHasFocus(d) ? kDrawFocus : 0);
}

// A chooser button: the swatch takes a different colour chosen and the page is marked changed.
static void ChooseForSwatch(HWND page, int swatch) {
  uint32_t old = SwatchColour(page, swatch);
  uint32_t chosen = ChooseColour(page, old, nullptr);
  if (chosen == old) return;
  SetSwatchColour(page, swatch, chosen);
  PageChanged(page);
}

// ---- the General page --------------------------------------------------------------------------

namespace {

const int kIdConvert = 3680, kIdStyleFirst = 3682, kIdStyleLast = 3685, kIdGammaPicture = 3688,
          kIdGamma = 3689, kIdBackups = 3692, kIdRecent = 3694, kIdTimeZone = 3697,
          kIdPlaneByBase = 3699, kIdRubberTolerance = 3701, kIdTextTolerance = 3704,
          kIdLengthUnit = 3711, kIdLengthFormat = 3713, kIdAngleUnit = 3717,
          kIdAngleFormat = 3719, kIdAreaUnit = 3723, kIdAreaFormat = 3725, kIdScalarFormat = 3729;
// The unit types of the panel configuration (panels/panel_config.txt) whose units and formats
// the combos list: length, angle, area and plain numbers.
const int16_t kUnitTypeLength = 6000, kUnitTypeAngle = 6030, kUnitTypeArea = 6060,
              kUnitTypeScalar = 6120;
const int kFirstStyle = 359, kFirstGammaPicture = 3920;
// The File menu holds nine recent-file commands; fewer than four makes no list.
const int kRecentLeast = 4, kRecentMost = 9;

double ClampReal(double v, double low, double high) { return v < low ? low : v > high ? high : v; }
int ClampInt(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

GeneralTabParams::~GeneralTabParams() {
  if (gammaPicture) KX_CHECK(DeleteObject(gammaPicture));
  gammaPicture = nullptr;
}

uint8_t GeneralTabParams::FormatField(int id, char* text) {
  switch (id) {
    case kIdRubberTolerance: sprintf(text, "%.1lf", rubberTolerance); return 1;
    case kIdTextTolerance: sprintf(text, "%.1lf", textTolerance); return 1;
    case kIdBackups: sprintf(text, "%d", (int)backups); return 1;
    case kIdRecent: sprintf(text, "%d", (int)recentFiles); return 1;
    case kIdTimeZone: sprintf(text, "%d", (int)timeZone); return 1;
  }
  return 0;
}

void GeneralTabParams::ShowField(HWND page, int id) {
  char text[64];
  if (FormatField(id, text)) KX_CHECK(SetDlgItemTextA(page, id, text));
}

void GeneralTabParams::ShowAllFields(HWND page) {
  for (int id : {kIdRubberTolerance, kIdTextTolerance, kIdBackups, kIdRecent, kIdTimeZone})
    ShowField(page, id);
}

void GeneralTabParams::ReadField(HWND page, int id) {
  char text[64] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  double real;
  int whole;
  bool isReal = sscanf(text, "%lf", &real) == 1;
  bool isWhole = sscanf(text, "%d", &whole) == 1;
  switch (id) {
    case kIdRubberTolerance:
      if (isReal) rubberTolerance = ClampReal(real, 0, 10);
      break;
    case kIdTextTolerance:
      if (isReal) textTolerance = ClampReal(real, 0, 25);
      break;
    case kIdBackups:
      if (isWhole) backups = ClampInt(whole, 0, 10);
      break;
    case kIdRecent:
      if (isWhole) recentFiles = ClampInt(whole, kRecentLeast, kRecentMost);
      break;
    case kIdTimeZone:
      if (isWhole) timeZone = ClampInt(whole, -720, 720);
      break;
  }
}

void GeneralTabParams::SetGammaPicture(HWND page) {
  HBITMAP picture =
      LoadButtonBitmap(nullptr, MAKEINTRESOURCEA((gammaPosition - 6) / 2 + kFirstGammaPicture));
  bool first = gammaPicture == nullptr;
  if (gammaPicture) KX_CHECK(DeleteObject(gammaPicture));
  gammaPicture = picture;
  if (!picture) return;
  if (first) {
    BITMAP info;
    if (KX_CHECK(GetObjectA(picture, sizeof info, &info))) {
      FitControl(page, kIdGammaPicture, info.bmWidth, info.bmHeight);  // as every picture
      FitControl(page, kIdGamma, info.bmWidth, 0);
    }
  }
  KX_CHECK(InvalidateRect(GetDlgItem(page, kIdGammaPicture), nullptr, FALSE));
}

uint8_t GeneralTabParams::Exchange(HWND page, int init) {
  if (init) {
    const char* conversion = ConversionSTK.Get();
    convert = conversion && _stricmp(conversion, "new") == 0 ? 1 : 0;
    gammaPosition = ClampInt((int)(Gamma.Get() * 10 + 0.5) & ~1, 6, 30);
    planeByObjectBase = SetPlaneByObjectBase(-1) ? 1 : 0;
    rubberTolerance = ObjectRubberTolerance.Get();
    styleButton = kIdStyleFirst + ClampInt(SetPolyDrawStyle(-1) - kFirstStyle, 0, 3);
    textTolerance = GetTextTolerance();
    timeZone = GetTimeZone();
    backups = RecentFiles.backups;
    recentFiles = RecentFiles.maxFiles;
    KX_CHECK(CheckDlgButton(page, kIdConvert, convert ? BST_CHECKED : BST_UNCHECKED));
    KX_CHECK(CheckDlgButton(page, kIdPlaneByBase, planeByObjectBase ? BST_CHECKED : BST_UNCHECKED));
    for (int id : {kIdRubberTolerance, kIdTextTolerance, kIdBackups, kIdRecent, kIdTimeZone})
      SendDlgItemMessageA(page, id, EM_LIMITTEXT, 20, 0);
    ShowAllFields(page);
    FillUnitCombo(page, kIdLengthUnit, kUnitTypeLength);
    FillPrecisionCombo(page, kIdLengthFormat, kUnitTypeLength, -1, 0);
    FillUnitCombo(page, kIdAngleUnit, kUnitTypeAngle);
    FillPrecisionCombo(page, kIdAngleFormat, kUnitTypeAngle, -1, 0);
    FillUnitCombo(page, kIdAreaUnit, kUnitTypeArea);
    FillPrecisionCombo(page, kIdAreaFormat, kUnitTypeArea, -1, 0);
    FillPrecisionCombo(page, kIdScalarFormat, kUnitTypeScalar, -1, 0);
    for (int id = kIdStyleFirst; id <= kIdStyleLast; ++id) FitBitmapButton(page, id);
    HWND gamma = GetDlgItem(page, kIdGamma);
    SendMessageA(gamma, TBM_SETRANGE, FALSE, MAKELPARAM(6, 30));
    SendMessageA(gamma, TBM_SETLINESIZE, 0, 2);
    SendMessageA(gamma, TBM_SETPAGESIZE, 0, 2);
    SendMessageA(gamma, TBM_CLEARTICS, FALSE, 0);
    for (int tick = 6; tick <= 28; tick += 2) SendMessageA(gamma, TBM_SETTIC, 0, tick);
    SendMessageA(gamma, TBM_SETPOS, TRUE, gammaPosition);
    // a new page: its picture and trackbar take the picture's width again
    if (gammaPicture) KX_CHECK(DeleteObject(gammaPicture));
    gammaPicture = nullptr;
    SetGammaPicture(page);
    initialised = 1;
    return 1;
  }
  ConversionSTK.Set(convert ? "new" : "old");
  ConversionSTK.Write();
  CurPlaneByObjectBase.Set(planeByObjectBase != 0);
  CurPlaneByObjectBase.Write();
  SetPlaneByObjectBase(planeByObjectBase);
  ObjectRubberTolerance.Set(rubberTolerance);
  ObjectRubberTolerance.Write();
  Gamma.Set(gammaPosition * 0.1);
  Gamma.Write();
  InitGammaTable();
  // one gamma for each of the three channels
  const double gamma[3] = {Gamma.Get(), Gamma.Get(), Gamma.Get()};
  InitColoroidSystem(nullptr, nullptr, gamma);
  oglFreeGammaTables();
  oglBuildGammaTables();
  SetTextTolerance(textTolerance);
  TextTolerance.Set(textTolerance);
  TextTolerance.Write();
  char zone[32];
  snprintf(zone, sizeof zone, "GMT%+d", (int)timeZone);
  TimeZone.Set(zone);
  TimeZone.Write();
  SetTimeZone(timeZone);
  SetPolyDrawStyle(kFirstStyle + styleButton - kIdStyleFirst);
  RefreshRecentFiles(kRecentOnlyRemove);
  RecentFiles.maxFiles = recentFiles;
  RefreshRecentFiles(0);
  RecentFiles.backups = backups;
  ApplyUnitCombos(page, kIdLengthUnit, kIdLengthFormat, kUnitTypeLength);
  ApplyUnitCombos(page, kIdAreaUnit, kIdAreaFormat, kUnitTypeArea);
  ApplyUnitCombos(page, kIdAngleUnit, kIdAngleFormat, kUnitTypeAngle);
  ApplyUnitCombos(page, 0, kIdScalarFormat, kUnitTypeScalar);
  return 1;
}

static void DrawGeneralItem(HWND page, const DRAWITEMSTRUCT* d) {
  int id = (int)d->CtlID;
  if (id >= kIdStyleFirst && id <= kIdStyleLast) {
    UINT state = ButtonDrawState(d, id == GeneralTab.styleButton);
    DrawTransparentButton(d->hDC, &d->rcItem, MAKEINTRESOURCEA(id), state,
                          ItemHasFocus(d) ? kDrawFocus : 0);
  } else if (id == kIdGammaPicture) {
    DrawPictureItem(d, MAKEINTRESOURCEA((GeneralTab.gammaPosition - 6) / 2 + kFirstGammaPicture));
  }
}

static void GeneralCommand(HWND page, int id, int code) {
  if (id >= kIdStyleFirst && id <= kIdStyleLast && code == BN_CLICKED) {
    int old = GeneralTab.styleButton;
    GeneralTab.styleButton = id;
    KX_CHECK(InvalidateRect(GetDlgItem(page, old), nullptr, FALSE));
    KX_CHECK(InvalidateRect(GetDlgItem(page, id), nullptr, FALSE));
    PageChanged(page);
  } else if ((id == kIdConvert || id == kIdPlaneByBase) && code == BN_CLICKED) {
    uint8_t& flag = id == kIdConvert ? GeneralTab.convert : GeneralTab.planeByObjectBase;
    flag = IsDlgButtonChecked(page, id) == BST_CHECKED ? 1 : 0;
    PageChanged(page);
  } else if (code == CBN_SELCHANGE) {
    int16_t type = id == kIdLengthUnit ? kUnitTypeLength
                   : id == kIdAngleUnit ? kUnitTypeAngle
                   : id == kIdAreaUnit  ? kUnitTypeArea
                                        : 0;
    if (type) {
      int unit = (int)SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0);
      FillPrecisionCombo(page, id + 2, type, unit, 1);
    }
    PageChanged(page);
  }
}

static INT_PTR CALLBACK GeneralPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  TabParams* params = PageObject(page);
  if (CommonPageMessage(page, message, wParam, lParam, &params)) return TRUE;
  switch (message) {
    case WM_COMMAND:
      GeneralCommand(page, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_DRAWITEM:
      DrawGeneralItem(page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_HSCROLL:
      if ((HWND)lParam == GetDlgItem(page, kIdGamma) &&
          StepTrackbar(LOWORD(wParam), (HWND)lParam, &GeneralTab.gammaPosition) == 1) {
        GeneralTab.SetGammaPicture(page);
        PageChanged(page);
      }
      return TRUE;
  }
  return FALSE;
}

// ---- the Display page --------------------------------------------------------------------------

namespace {

// A swatch of the Display page: a single palette entry with its colour option, the shaded-view
// contour colour, or one side of a highlight group of four entries with its pair option.
struct DisplaySwatch {
  int swatch, chooser;
  const int32_t* entry;  // null: the contour colour of the shaded view, or a highlight side
  ColorOption* option;
  TwoColorOption* pair;
  int hilightBase, second;
};
const DisplaySwatch kDisplaySwatches[kDisplayColourCount] = {
    {3813, 3814, &BgIndex, &BgColor, nullptr, 0, 0},
    {3817, 3818, &LineIndex, &LineColor, nullptr, 0, 0},
    {3821, 3822, nullptr, &LContourColor, nullptr, 0, 0},
    {3825, 3826, &TerrainContourIndex, &TerrainContourColor, nullptr, 0, 0},
    {3830, 3831, nullptr, nullptr, &Hi1Color, 12, 0},
    {3832, 3833, nullptr, nullptr, &Hi1Color, 12, 1},
    {3836, 3837, nullptr, nullptr, &Hi3Color, 20, 0},
    {3838, 3839, nullptr, nullptr, &Hi3Color, 20, 1},
    {3842, 3843, nullptr, nullptr, &Hi2Color, 16, 0},
    {3844, 3845, nullptr, nullptr, &Hi2Color, 16, 1},
    {3853, 3854, &ConstrIndex, &ConstrColor, nullptr, 0, 0},
    {3857, 3858, &Constr1Index, &Constr1Color, nullptr, 0, 0},
    {3862, 3863, &CursorIndex, &CursorColor, nullptr, 0, 0},
    {3866, 3867, &InvDrawIndex, &InvDrawColor, nullptr, 0, 0},
    {3871, 3872, &RubberIndex, &RubberColor, nullptr, 0, 0},
    {3875, 3876, &Rubber1Index, &Rubber1Color, nullptr, 0, 0}};
const int kDisplayPictures[15] = {3812, 3816, 3820, 3824, 3829, 3835, 3841, 3852,
                                  3856, 3861, 3865, 3870, 3874, 3847, 3848};
const int kIdOwnLineColors = 3891, kIdAnimSpeed = 3849;
const int32_t kAnimPeriods[7] = {0, 600, 300, 150, 100, 50, 25};

uint32_t SwatchRunningColour(const DisplaySwatch& s) {
  if (s.entry) return PaletteEntryRGB(*s.entry);
  if (s.pair) return PaletteEntryRGB(s.hilightBase + (s.second ? 3 : 0));
  return ContourColorRGB();
}

int AnimPosition(int period) {
  if (period <= 0) return 0;
  if (period <= 25) return 6;
  if (period <= 50) return 5;
  if (period <= 100) return 4;
  if (period <= 150) return 3;
  if (period <= 300) return 2;
  return 1;
}

}  // namespace

uint8_t DisplayTabParams::Exchange(HWND page, int init) {
  if (init) {
    for (int i = 0; i < kDisplayColourCount; ++i) {
      const DisplaySwatch& s = kDisplaySwatches[i];
      opening[i] = SwatchRunningColour(s);
      SetSwatchColour(page, s.swatch, opening[i]);
      FitOpenButton(page, s.chooser);
    }
    ownLineColors = OwnLineColors ? 1 : 0;
    KX_CHECK(CheckDlgButton(page, kIdOwnLineColors, ownLineColors ? BST_CHECKED : BST_UNCHECKED));
    for (int id : kDisplayPictures) FitBitmapButton(page, id);
    HWND speed = GetDlgItem(page, kIdAnimSpeed);
    SendMessageA(speed, TBM_SETRANGE, FALSE, MAKELPARAM(0, 6));
    SendMessageA(speed, TBM_SETLINESIZE, 0, 1);
    SendMessageA(speed, TBM_SETPAGESIZE, 0, 1);
    SendMessageA(speed, TBM_CLEARTICS, FALSE, 0);
    for (int tick = 0; tick <= 6; ++tick) SendMessageA(speed, TBM_SETTIC, 0, tick);
    animPosition = AnimPosition(AnimTime.Get());
    SendMessageA(speed, TBM_SETPOS, TRUE, animPosition);
    initialised = 1;
    return 1;
  }
  bool changed = false;
  int32_t period = kAnimPeriods[ClampInt(animPosition, 0, 6)];
  if (period != AnimTime.Get()) {
    AnimTime.Set(period);
    AnimTime.Write();
  }
  for (int i = 0; i < kDisplayColourCount; ++i) {
    const DisplaySwatch& s = kDisplaySwatches[i];
    uint32_t colour = SwatchColour(page, s.swatch);
    if (s.pair || colour == opening[i]) continue;
    if (s.entry)
      SetPaletteEntryRGB(*s.entry, colour, nullptr);
    else
      SetContourColor(&colour);
    s.option->color.Set(colour);
    s.option->Write();
    changed = true;
  }
  uint8_t own = IsDlgButtonChecked(page, kIdOwnLineColors) == BST_CHECKED ? 1 : 0;
  if (own != ownLineColors) {
    OwnLineColors = own;
    OrigLineColor.Set(own != 0);
    OrigLineColor.Write();
    changed = true;
  }
  for (int i = 0; i < kDisplayColourCount; i += 1) {
    const DisplaySwatch& s = kDisplaySwatches[i];
    if (!s.pair || s.second) continue;
    uint32_t main = SwatchColour(page, s.swatch), second = SwatchColour(page, s.swatch + 2);
    if (main == opening[i] && second == opening[i + 1]) continue;
    for (int k = 0; k < 3; ++k) SetPaletteEntryRGB(s.hilightBase + k, main, nullptr);
    SetPaletteEntryRGB(s.hilightBase + 3, second, nullptr);
    s.pair->first.Set(main);
    s.pair->second.Set(second);
    s.pair->Write();
    changed = true;
  }
  if (changed) RedrawCommand();
  return 1;
}

static void DrawDisplayItem(HWND page, const DRAWITEMSTRUCT* d) {
  int id = (int)d->CtlID;
  for (const DisplaySwatch& s : kDisplaySwatches) {
    if (id == s.swatch) return DrawColourItem(page, d, true);
    if (id == s.chooser) return DrawColourItem(page, d, false);
  }
  DrawPictureItem(d, MAKEINTRESOURCEA(id));
}

static INT_PTR CALLBACK DisplayPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  TabParams* params = PageObject(page);
  if (CommonPageMessage(page, message, wParam, lParam, &params)) return TRUE;
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      for (const DisplaySwatch& s : kDisplaySwatches)
        if (id == s.chooser) ChooseForSwatch(page, s.swatch);
      if (id == kIdOwnLineColors && HIWORD(wParam) == BN_CLICKED) PageChanged(page);
      return TRUE;
    }
    case WM_DRAWITEM:
      DrawDisplayItem(page, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_HSCROLL:
      if ((HWND)lParam == GetDlgItem(page, kIdAnimSpeed) &&
          StepTrackbar(LOWORD(wParam), (HWND)lParam, &DisplayTab.animPosition) == 1)
        PageChanged(page);
      return TRUE;
  }
  return FALSE;
}

// ---- the sheet ---------------------------------------------------------------------------------

int ShowPreferences() {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  MeasureOpenButton(instance);
  struct PageRow {
    const char* name;
    DLGPROC procedure;
    TabParams* params;
  };
  const PageRow rows[5] = {{"Prep_General", GeneralPageProc, &GeneralTab},
                           {"Prep_Display", DisplayPageProc, &DisplayTab},
                           {"Prep_View", ViewPageProc, &ViewTab},
                           {"Prep_Opengl", OpenglPageProc, &OpenglTab},
                           {"Prep_Path", PathPageProc, &PathTab}};
  PROPSHEETPAGEA pages[5];
  memset(pages, 0, sizeof pages);
  for (int i = 0; i < 5; ++i) {
    rows[i].params->LoadTitle();
    pages[i].dwSize = sizeof pages[i];
    pages[i].dwFlags = PSP_HASHELP | (rows[i].params->title ? PSP_USETITLE : 0);
    pages[i].hInstance = instance;
    pages[i].pszTemplate = rows[i].name;
    pages[i].pfnDlgProc = rows[i].procedure;
    pages[i].pszTitle = rows[i].params->title;
    pages[i].lParam = (LPARAM)rows[i].params;
  }
  char* caption = GetStringText(kPreferencesBase);
  PROPSHEETHEADERA header;
  memset(&header, 0, sizeof header);
  header.dwSize = sizeof header;
  header.dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP;
  header.hwndParent = MainFrameWindow;
  header.hInstance = instance;
  header.pszCaption = caption ? caption : "Preferences";
  header.nPages = 5;
  header.nStartPage = 0;
  header.ppsp = pages;
  INT_PTR result = PropertySheetA(&header);
  if (caption) Free(caption);
  for (const PageRow& row : rows) row.params->FreeTitle();
  return result > 0 ? 1 : 0;
}

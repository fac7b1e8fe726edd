// The View, OpenGL and Path pages of the Preferences sheet on the page-object protocol of
// preferences.cpp: the bird's-eye height, home position and navigation steps; the display
// options of the OpenGL window; the model, image and rendering folders and the switch to
// another texture library; and the folder browser of the Path page.
#include "shell/preferences.h"
#include "shell/setup_dialogs.h"
#include "shell/shell.h"

#include <commctrl.h>
#include <math.h>
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <string_view>

#include "core/sys_check.h"
#include "render/render.h"
#include "textures/textures.h"

FolderBrowserAnswer FolderBrowserAnswerHook = nullptr;

static TabParams* PageObjectOf(HWND page) {
  return reinterpret_cast<TabParams*>(GetWindowLongPtrA(page, GWLP_USERDATA));
}

static void DrawChooser(const DRAWITEMSTRUCT* d) {
  DrawTransparentButton(d->hDC, &d->rcItem, "OpenBtnBmp", ButtonDrawState(d, 0),
                        ItemHasFocus(d) ? kDrawFocus : 0);
}

// ---- the View page -----------------------------------------------------------------------------

namespace {

const int kIdBirdHeight = 3753, kIdHome[3] = {3757, 3759, 3761};
const int kIdSteps[10] = {3767, 3770, 3772, 3775, 3777, 3780, 3784, 3787, 3789, 3792};
const int kViewPictures[20] = {3752, 3755, 3763, 3765, 3766, 3768, 3769, 3771, 3773, 3774,
                               3776, 3778, 3779, 3782, 3783, 3785, 3786, 3788, 3790, 3791};
const int kZoomStep = 4, kSmallZoomStep = 5;
const double kViewLimit = 1e10, kSameValue = 1e-5;
Option* const kStepOptions[10] = {&RotateAngle,       &SmallRotateAngle,      &LiftAngle,
                                  &SmallLiftAngle,    &ZoomFactor,            &SmallZoomFactor,
                                  &TargetRotateAngle, &SmallTargetRotateAngle, &TargetLiftAngle,
                                  &SmallTargetLiftAngle};
// The upper bound of each step: its own, or for a small step the matching large step's value.
const double kStepHigh[10] = {90, -1, 30, -1, 2, -1, 90, -1, 30, -1};

double Clamp(double v, double low, double high) { return v < low ? low : v > high ? high : v; }

int StepIndex(int id) {
  for (int i = 0; i < 10; ++i)
    if (kIdSteps[i] == id) return i;
  return -1;
}

double* ViewField(ViewTabParams* p, int id, int* kind) {  // kind 0 length, 1 angle, 2 factor
  *kind = 0;
  if (id == kIdBirdHeight) return &p->birdHeight;
  for (int i = 0; i < 3; ++i)
    if (id == kIdHome[i]) return &p->home[i];
  int step = StepIndex(id);
  if (step < 0) return nullptr;
  *kind = step == kZoomStep || step == kSmallZoomStep ? 2 : 1;
  return &p->steps[step];
}

void SetStepOption(int i, double value) {
  if (i == kZoomStep || i == kSmallZoomStep)
    static_cast<RealOption*>(kStepOptions[i])->Set(value);
  else
    static_cast<AngleOption*>(kStepOptions[i])->Set(value);
  kStepOptions[i]->Write();
}

void StepsFromBlock(const NavSteps& n, double steps[10]) {
  const double values[10] = {n.rotate,     n.smallRotate,       n.lift,       n.smallLift,
                             n.zoomNearer, n.smallZoomNearer,   n.targetRotate,
                             n.smallTargetRotate, n.targetLift, n.smallTargetLift};
  memcpy(steps, values, sizeof values);
}

void StepsIntoBlock(const double steps[10], NavSteps* n) {
  n->rotate = steps[0];
  n->smallRotate = steps[1];
  n->lift = steps[2];
  n->smallLift = steps[3];
  n->zoomNearer = n->zoomFarther = steps[4];
  n->smallZoomNearer = n->smallZoomFarther = steps[5];
  n->targetRotate = steps[6];
  n->smallTargetRotate = steps[7];
  n->targetLift = steps[8];
  n->smallTargetLift = steps[9];
}

}  // namespace

uint8_t ViewTabParams::FormatField(int id, char* text) {
  int kind;
  double* value = ViewField(this, id, &kind);
  if (!value) return 0;
  text[0] = 0;
  if (kind == 0) {
    if (!FormatLength(text, *value) || !text[0]) sprintf(text, "%.3lf", *value);
  } else if (kind == 1) {
    if (!FormatAngle(text, *value) || !text[0]) sprintf(text, "%.2lfd", *value);
  } else {
    sprintf(text, "%.3lf", *value);
  }
  return 1;
}

void ViewTabParams::ShowField(HWND page, int id) {
  char text[64];
  if (FormatField(id, text)) KX_CHECK(SetDlgItemTextA(page, id, text));
}

void ViewTabParams::ShowAllFields(HWND page) {
  ShowField(page, kIdBirdHeight);
  for (int id : kIdHome) ShowField(page, id);
  for (int id : kIdSteps) ShowField(page, id);
}

void ViewTabParams::ReadField(HWND page, int id) {
  int kind;
  double* value = ViewField(this, id, &kind);
  if (!value) return;
  char text[64] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  double v = *value;
  int read = kind == 0 ? ParseLength(text, &v) : kind == 1 ? ParseAngle(text, &v) : 0;
  if (!read && sscanf(text, "%lf", &v) != 1) v = *value;
  int step = StepIndex(id);
  if (step < 0) {
    *value = Clamp(v, -kViewLimit, kViewLimit);
  } else {
    double low = kind == 2 ? 1.0 : 0.1;
    double high = kStepHigh[step] > 0 ? kStepHigh[step] : steps[step - 1];
    *value = Clamp(v, low, high);
  }
}

uint8_t ViewTabParams::Exchange(HWND page, int init) {
  if (init) {
    birdHeight = GetBirdHeight();
    ViewRecord home;
    GetHomeView(&home);
    this->home[0] = home.eye.x;
    this->home[1] = home.eye.y;
    this->home[2] = home.eye.z;
    NavSteps n;
    GetNavSteps(&n);
    StepsFromBlock(n, steps);
    for (int id : {kIdBirdHeight, kIdHome[0], kIdHome[1], kIdHome[2]})
      SendDlgItemMessageA(page, id, EM_LIMITTEXT, 32, 0);
    for (int id : kIdSteps) SendDlgItemMessageA(page, id, EM_LIMITTEXT, 32, 0);
    for (int id : kViewPictures) FitBitmapButton(page, id);
    ShowAllFields(page);
    initialised = 1;
    return 1;
  }
  if (fabs(birdHeight - GetBirdHeight()) >= kSameValue) {
    BirdHeight.Set(birdHeight);
    BirdHeight.Write();
    SetBirdHeight(birdHeight);
  }
  ViewRecord record;
  GetHomeView(&record);
  double dx = record.eye.x - home[0], dy = record.eye.y - home[1], dz = record.eye.z - home[2];
  if (sqrt(dx * dx + dy * dy + dz * dz) > kSameValue) {
    ViewPos.Set(home);
    ViewPos.Write();
    record.eye = Vec3{home[0], home[1], home[2]};
    SetHomeView(&record);
  }
  NavSteps n;
  GetNavSteps(&n);
  double running[10];
  StepsFromBlock(n, running);
  bool any = false;
  for (int i = 0; i < 10; ++i)
    if (fabs(steps[i] - running[i]) >= kSameValue) {
      SetStepOption(i, steps[i]);
      any = true;
    }
  if (any) {
    GetNavSteps(&n);
    StepsIntoBlock(steps, &n);
    SetNavSteps(&n);
  }
  return 1;
}

INT_PTR CALLBACK ViewPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  TabParams* params = PageObjectOf(page);
  if (CommonPageMessage(page, message, wParam, lParam, &params)) return TRUE;
  if (message == WM_DRAWITEM) {
    const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    DrawPictureItem(d, MAKEINTRESOURCEA(d->CtlID));
    return TRUE;
  }
  return FALSE;
}

// ---- the OpenGL page ---------------------------------------------------------------------------

namespace {

const int kIdGlOwnLines = 3891, kIdGlLineSwatch = 3893, kIdGlLineChooser = 3894,
          kIdGlTarget1 = 3896, kIdGlTarget1Chooser = 3897, kIdGlTarget2 = 3898,
          kIdGlTarget2Chooser = 3899, kIdGlMipmapping = 3901, kIdGlLinearTexel = 3902,
          kIdGlLinearMipmap = 3903, kIdGlEyes = 3906, kIdGlCache = 3909, kIdGlExactCheck = 3910;

struct GlSwitch {
  int id;
  YesNoOption* option;
  uint8_t OpenglTabParams::*field;
  uint8_t OglPrefs::*pref;
};
const GlSwitch kGlSwitches[5] = {
    {kIdGlOwnLines, &glOrigLineColor, &OpenglTabParams::ownLineColors, &OglPrefs::useorig},
    {kIdGlMipmapping, &glMipmapping, &OpenglTabParams::mipmapping, &OglPrefs::mipmapping},
    {kIdGlLinearTexel, &glLinearTexel, &OpenglTabParams::linearTexel, &OglPrefs::linearTexel},
    {kIdGlLinearMipmap, &glLinearMipmap, &OpenglTabParams::linearMipmap, &OglPrefs::linearMipmap},
    {kIdGlExactCheck, &glExactCacheCheck, &OpenglTabParams::exactCacheCheck,
     &OglPrefs::exactCacheCheck}};

}  // namespace

uint8_t OpenglTabParams::Exchange(HWND page, int init) {
  OglPrefs record;
  oglGetPref(&record);
  if (init) {
    for (const GlSwitch& s : kGlSwitches) {
      this->*(s.field) = record.*(s.pref) ? 1 : 0;
      KX_CHECK(CheckDlgButton(page, s.id, this->*(s.field) ? BST_CHECKED : BST_UNCHECKED));
    }
    cacheKilobytes = record.cacheSize / 1024;
    eyeDistance = record.eyeDistance;
    char text[64];
    sprintf(text, "%d", (int)cacheKilobytes);
    KX_CHECK(SetDlgItemTextA(page, kIdGlCache, text));
    sprintf(text, "%.3lf", eyeDistance);
    KX_CHECK(SetDlgItemTextA(page, kIdGlEyes, text));
    SendDlgItemMessageA(page, kIdGlCache, EM_LIMITTEXT, 20, 0);
    SendDlgItemMessageA(page, kIdGlEyes, EM_LIMITTEXT, 20, 0);
    lineColour = glLineColor.color.GetRGB();
    targetColours[0] = glTargetColor.first.GetRGB();
    targetColours[1] = glTargetColor.second.GetRGB();
    SetSwatchColour(page, kIdGlLineSwatch, lineColour);
    SetSwatchColour(page, kIdGlTarget1, targetColours[0]);
    SetSwatchColour(page, kIdGlTarget2, targetColours[1]);
    for (int id : {kIdGlLineChooser, kIdGlTarget1Chooser, kIdGlTarget2Chooser})
      FitOpenButton(page, id);
    initialised = 1;
    return 1;
  }
  bool changed = false;
  for (const GlSwitch& s : kGlSwitches) {
    uint8_t on = IsDlgButtonChecked(page, s.id) == BST_CHECKED ? 1 : 0;
    if (on == this->*(s.field)) continue;
    this->*(s.field) = on;
    record.*(s.pref) = on;
    s.option->Set(on != 0);
    s.option->Write();
    changed = true;
  }
  uint32_t line = SwatchColour(page, kIdGlLineSwatch);
  if (line != lineColour) {
    lineColour = line;
    RGBToFloats(line, record.lineColor);
    glLineColor.color.Set(line);
    glLineColor.Write();
    changed = true;
  }
  uint32_t t1 = SwatchColour(page, kIdGlTarget1), t2 = SwatchColour(page, kIdGlTarget2);
  if (t1 != targetColours[0] || t2 != targetColours[1]) {
    targetColours[0] = t1;
    targetColours[1] = t2;
    RGBToFloats(t1, record.targetColor1);
    RGBToFloats(t2, record.targetColor2);
    glTargetColor.first.Set(t1);
    glTargetColor.second.Set(t2);
    glTargetColor.Write();
    changed = true;
  }
  char text[64] = "";
  double eyes = eyeDistance;
  GetDlgItemTextA(page, kIdGlEyes, text, sizeof text);
  if (sscanf(text, "%lf", &eyes) == 1 && fabs(eyes - eyeDistance) > kSameValue) {
    eyeDistance = eyes;
    record.eyeDistance = eyes;
    glIOD.Set(eyes);
    glIOD.Write();
    changed = true;
  }
  int cache = cacheKilobytes;
  GetDlgItemTextA(page, kIdGlCache, text, sizeof text);
  if (sscanf(text, "%d", &cache) == 1 && cache != cacheKilobytes && cache >= 0) {
    cacheKilobytes = cache;
    char size[32];
    snprintf(size, sizeof size, "%dK", cache);
    // as the option is read at the next start: at most the cache's limit
    record.cacheSize = CacheSizeBytes(size);
    glCacheSize.Set(size);
    glCacheSize.Write();
    changed = true;
  }
  if (changed) oglSetPref(&record);
  return 1;
}

INT_PTR CALLBACK OpenglPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  TabParams* params = PageObjectOf(page);
  if (CommonPageMessage(page, message, wParam, lParam, &params)) return TRUE;
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      int swatch = id == kIdGlLineChooser      ? kIdGlLineSwatch
                   : id == kIdGlTarget1Chooser ? kIdGlTarget1
                   : id == kIdGlTarget2Chooser ? kIdGlTarget2
                                               : 0;
      if (swatch) {
        uint32_t old = SwatchColour(page, swatch);
        uint32_t chosen = ChooseColour(page, old, nullptr);
        if (chosen != old) {
          SetSwatchColour(page, swatch, chosen);
          PageChanged(page);
        }
      } else if (HIWORD(wParam) == BN_CLICKED) {
        PageChanged(page);
      }
      return TRUE;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      int id = (int)d->CtlID;
      if (id == kIdGlLineSwatch || id == kIdGlTarget1 || id == kIdGlTarget2)
        DrawSwatchButton(d->hDC, &d->rcItem, SwatchColour(page, id), 0);
      else
        DrawChooser(d);
      return TRUE;
    }
  }
  return FALSE;
}

// ---- the folder browser ------------------------------------------------------------------------

void ShortenPath(const char* path, char* out, int size) {
  int n = (int)strlen(path);
  if (n >= 40)
    snprintf(out, (size_t)size, "...%s", path + n - 40);
  else
    snprintf(out, (size_t)size, "%s", path);
}

FolderDlg::FolderDlg(HWND owner, const char* title, UINT flags, const char* startFolder)
    : owner(owner), title(title), flags(flags) {
  chosen[0] = 0;
  lstrcpynA(start, startFolder ? startFolder : "", sizeof start);
}

static int CALLBACK BrowseCallback(HWND browser, UINT message, LPARAM lParam, LPARAM data) {
  return reinterpret_cast<FolderDlg*>(data)->OnBrowseMessage(browser, message, lParam);
}

int FolderDlg::OnBrowseMessage(HWND window, UINT message, LPARAM lParam) {
  browser = window;
  if (message == BFFM_INITIALIZED) {
    OnInit(window);
  } else if (message == BFFM_SELCHANGED) {
    char folder[MAX_PATH] = "";
    if (SHGetPathFromIDListA(reinterpret_cast<LPCITEMIDLIST>(lParam), folder))
      OnSelChanged(window, folder);
  }
  return 0;
}

void FolderDlg::OnInit(HWND window) {
  SendMessageA(window, BFFM_SETSELECTIONA, TRUE, (LPARAM)start);
  char shown[64];
  ShortenPath(start, shown, sizeof shown);
  SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, (LPARAM)shown);
  if (x || y)
    KX_CHECK(SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
  if (FolderBrowserAnswerHook) FolderBrowserAnswerHook(window, this);
}

void FolderDlg::OnSelChanged(HWND window, const char* folder) {
  char shown[64];
  ShortenPath(folder, shown, sizeof shown);
  SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, (LPARAM)shown);
}

int FolderDlg::Run(int atX, int atY) {
  x = atX;
  y = atY;
  char display[MAX_PATH] = "";
  BROWSEINFOA info;
  memset(&info, 0, sizeof info);
  info.hwndOwner = nullptr;
  info.pszDisplayName = display;
  info.lpszTitle = title;
  info.ulFlags = flags;
  info.lpfn = BrowseCallback;
  info.lParam = (LPARAM)this;
  LPITEMIDLIST list = SHBrowseForFolderA(&info);
  browser = nullptr;
  int result = 2;
  if (list) {
    if (SHGetPathFromIDListA(list, chosen) && chosen[0]) result = 1;
    CoTaskMemFree(list);
  }
  if (result == 2) lstrcpynA(chosen, start, sizeof chosen);
  return result;
}

// ---- the Path page -----------------------------------------------------------------------------

namespace {

const int kIdModels = 3651, kIdImages = 3654, kIdRendering = 3657, kIdLibrary = 3660,
          kIdImport = 3663;
const int kPathFields[5] = {kIdModels, kIdImages, kIdRendering, kIdLibrary, kIdImport};
PathOption* const kPathOptions[5] = {&ModelPath, &ImagePath, &RenderingPath, &TexturePath,
                                     &DefaultImport};
const int kTitleLibrary = 3659, kTitleImport = 3662;
const int kMsgLibCaption = 9712, kMsgLibQuestion = 9713, kMsgImportCaption = 9714,
          kMsgLibMissingAsk = 9715, kMsgLibReplaceAsk = 9716, kMsgReopened = 9717,
          kMsgLibMissing = 9718, kMsgOldReopened = 9719, kMsgNotReopened = 9720,
          kMsgImportMissing = 9721;

bool FileExists(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string_view RawPath(PathOption& option) {
  const char* raw = option.GetRawPath();
  return raw ? raw : "";
}

// The chosen folder as the field shows it: relative to the program folder when it lies inside.
void ShowChosenFolder(HWND page, int field, const char* folder) {
  const char* program = GetProgramFolder();
  size_t n = strlen(program);
  const char* shown = folder;
  if (n && _strnicmp(folder, program, n) == 0) shown = folder + n;  // ".\" and the rest, less ".\"
  KX_CHECK(SetDlgItemTextA(page, field, shown));
}

void BrowseFolderField(HWND page, int field) {
  char text[kPathFieldChars] = "", start[MAX_PATH] = "";
  GetDlgItemTextA(page, field, text, sizeof text);
  char* resolved = ResolvePathTo(text, start, sizeof start);
  if (resolved && resolved != start) {
    lstrcpynA(start, resolved, sizeof start);
    Free(resolved);
  }
  RECT r;
  KX_CHECK(GetWindowRect(GetDlgItem(page, field), &r));
  FolderDlg browser(nullptr, "Selected Folder", BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT, start);
  if (browser.Run(r.left, r.bottom + 10) != 1) return;
  if (_stricmp(browser.chosen, browser.start) == 0) return;
  ShowChosenFolder(page, field, browser.chosen);
  PageChanged(page);
}

// A changed library or import: the texture library opened again; 1 accepts the page.
uint8_t SwitchTextureLibrary(const char* library, bool libraryChanged, const char* import,
                             bool importChanged) {
  int access = 0;  // no access code of the privileged mode is configured
  int save = SaveTextures.Get() ? 1 : 0;
  char* libraryPath = library[0] ? ResolvePath(library) : nullptr;
  const char* libraryShown = libraryPath ? libraryPath : library;
  uint8_t accept = 1;
  bool write = false;
  if (importChanged && import[0]) {
    char* importPath = ResolvePath(import);
    if (!importPath) {
      Free(libraryPath);
      return 1;
    }
    if (!FileExists(importPath)) {
      MessageByIdf(kMsgWarning, kMsgImportCaption, kMsgImportMissing, 's', import);
      accept = 0;
    } else {
      bool go = true;
      if (libraryChanged && !FileExists(libraryShown)) {
        go = MessageByIdf(kMsgYesNo | kMsgIconQuestion, kMsgImportCaption, kMsgLibMissingAsk,
                          's', library) == IDYES;
      } else {
        int answer = MessageByIdf(kMsgYesNoCancel | kMsgIconWarning, kMsgImportCaption,
                                  kMsgLibReplaceAsk, 's', library);
        if (answer == IDNO) accept = 0;
        go = answer == IDYES;
      }
      if (go) {
        char previous[MAX_PATH];
        const char* old = GetTextureLibraryPath(nullptr);
        lstrcpynA(previous, old ? old : "", sizeof previous);
        if (InitTextureLibrary(GetModuleHandleA(nullptr), libraryPath, importPath, save,
                               access) > 0) {
          write = true;
        } else {
          bool reopened =
              InitTextureLibrary(GetModuleHandleA(nullptr), previous, nullptr, save, access) > 0;
          MessageById(kMsgWarning, kMsgImportCaption, reopened ? kMsgReopened : kMsgNotReopened);
          accept = 0;
        }
      }
    }
    Free(importPath);
  } else if (libraryChanged) {
    if (MessageById(kMsgYesNo | kMsgIconQuestion, kMsgLibCaption, kMsgLibQuestion) == IDYES) {
      const char* old = GetTextureLibraryPath(nullptr);
      char previous[MAX_PATH];
      lstrcpynA(previous, old ? old : "", sizeof previous);
      if (!FileExists(libraryShown)) {
        MessageByIdf(kMsgWarning, kMsgLibCaption, kMsgLibMissing, 's', library);
        accept = 0;
      } else if (!previous[0]) {
        accept = 0;
      } else if (InitTextureLibrary(GetModuleHandleA(nullptr), libraryPath, nullptr, save,
                                    access) > 0) {
        write = true;
      } else if (InitTextureLibrary(GetModuleHandleA(nullptr), previous, nullptr, save, access) >
                 0) {
        MessageById(kMsgWarning, kMsgLibCaption, kMsgOldReopened);
        accept = 0;
      } else {
        MessageById(kMsgWarning, kMsgLibCaption, kMsgNotReopened);
      }
    }
  }
  if (write) {
    if (libraryChanged) {
      TexturePath.Set(library);
      TexturePath.Write();
    }
    if (importChanged) {
      DefaultImport.Set(import);
      DefaultImport.Write();
    }
  }
  Free(libraryPath);
  return accept;
}

}  // namespace

PathTabParams::PathTabParams() : TabParams(3640) {}

uint8_t PathTabParams::Exchange(HWND page, int init) {
  if (init) {
    for (int i = 0; i < 5; ++i) {
      std::string_view raw = RawPath(*kPathOptions[i]);
      lstrcpynA(Field(i), std::string(raw).c_str(), kPathFieldChars);
      SendDlgItemMessageA(page, kPathFields[i], EM_LIMITTEXT, kPathFieldChars - 1, 0);
      KX_CHECK(SetDlgItemTextA(page, kPathFields[i], Field(i)));
      FitOpenButton(page, kPathFields[i] + 1);
    }
    initialised = 1;
    return 1;
  }
  char text[5][kPathFieldChars];
  for (int i = 0; i < 5; ++i) GetDlgItemTextA(page, kPathFields[i], text[i], kPathFieldChars);
  for (int i = 0; i < 3; ++i) {
    if (_stricmp(text[i], std::string(RawPath(*kPathOptions[i])).c_str()) == 0) continue;
    kPathOptions[i]->Set(text[i]);
    kPathOptions[i]->Write();
    if (i == 1) PrepareImageFolder(ImagePath.GetPath());  // resolved against the program
    if (i == 2) RefreshRenderFolder();
  }
  bool libraryChanged = _stricmp(text[3], Field(3)) != 0;
  bool importChanged = _stricmp(text[4], Field(4)) != 0;
  if (!libraryChanged && !importChanged) return 1;
  uint8_t accept = SwitchTextureLibrary(text[3], libraryChanged, text[4], importChanged);
  if (accept) {
    lstrcpynA(Field(3), text[3], kPathFieldChars);
    lstrcpynA(Field(4), text[4], kPathFieldChars);
  }
  return accept;
}

INT_PTR CALLBACK PathPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  TabParams* params = PageObjectOf(page);
  if (CommonPageMessage(page, message, wParam, lParam, &params)) return TRUE;
  switch (message) {
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if ((id == kIdModels + 1 || id == kIdImages + 1 || id == kIdRendering + 1) &&
          code == BN_CLICKED) {
        BrowseFolderField(page, id - 1);
      } else if (id == kIdLibrary + 1 && code == BN_CLICKED) {
        if (BrowseFileField(page, kIdLibrary, kTitleLibrary, 1, "TLB", "SRF")) PageChanged(page);
      } else if (id == kIdImport + 1 && code == BN_CLICKED) {
        if (BrowseFileField(page, kIdImport, kTitleImport, 0, "SRF", "TLB")) PageChanged(page);
      } else if (code == EN_CHANGE && GetFocus() == GetDlgItem(page, id)) {
        PageChanged(page);
      }
      return TRUE;
    }
    case WM_DRAWITEM:
      DrawChooser(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
  }
  return FALSE;
}

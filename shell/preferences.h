// The page objects of the Preferences sheet: each page copies the running settings into its
// fields when it is first shown in an opening of the sheet, lets the page edit them, and writes
// back what changed (into the running program and the ini file) when the user presses OK or
// Apply. The sheet's common notifications, the field-editing rule and the trackbar steps.
#pragma once

#include <windows.h>
#include <stdint.h>

class TabParams {
 public:
  explicit TabParams(int32_t titleNumber) : titleNumber(titleNumber) {}
  virtual ~TabParams() { FreeTitle(); }
  TabParams(const TabParams&) = delete;
  TabParams& operator=(const TabParams&) = delete;

  // With init set: fills the page from the settings; with init clear: applies the page and
  // answers 1 to accept or 0 to keep the sheet open.
  virtual uint8_t Exchange(HWND page, int init) = 0;
  virtual bool Validate() { return true; }
  virtual void ShowAllFields(HWND page) {}
  virtual void ShowField(HWND page, int id) {}
  virtual void ReadField(HWND page, int id) {}
  // 1 with the field's value formatted into text (64 characters), 0 for no field of the page.
  virtual uint8_t FormatField(int id, char* text) { return 0; }
  void LoadTitle();
  void FreeTitle();

  uint8_t initialised = 0;
  int32_t titleNumber;
  char* title = nullptr;  // owned, from the string file; null when it has none
};

class GeneralTabParams : public TabParams {
 public:
  GeneralTabParams() : TabParams(3670) {}
  ~GeneralTabParams() override;
  uint8_t Exchange(HWND page, int init) override;
  void ShowAllFields(HWND page) override;
  void ShowField(HWND page, int id) override;
  void ReadField(HWND page, int id) override;
  uint8_t FormatField(int id, char* text) override;
  void SetGammaPicture(HWND page);

  uint8_t convert = 0;
  uint8_t planeByObjectBase = 0;
  int32_t styleButton = 3682;
  int32_t gammaPosition = 10;
  int32_t backups = 0;
  int32_t recentFiles = 4;
  double rubberTolerance = 0;
  double textTolerance = 0;
  int32_t timeZone = 0;
  HBITMAP gammaPicture = nullptr;
};

const int kDisplayColourCount = 16;
class DisplayTabParams : public TabParams {
 public:
  DisplayTabParams() : TabParams(3800) {}
  uint8_t Exchange(HWND page, int init) override;

  int32_t animPosition = 0;
  uint8_t ownLineColors = 0;
  uint32_t opening[kDisplayColourCount] = {};  // the colours at opening, in the swatch order
};

class ViewTabParams : public TabParams {
 public:
  ViewTabParams() : TabParams(3740) {}
  uint8_t Exchange(HWND page, int init) override;
  void ShowAllFields(HWND page) override;
  void ShowField(HWND page, int id) override;
  void ReadField(HWND page, int id) override;
  uint8_t FormatField(int id, char* text) override;

  double birdHeight = 0;
  double home[3] = {0, 0, 0};
  double steps[10] = {};  // observer rotate, small rotate, lift, small lift, zoom, small zoom,
                          // target rotate, small rotate, lift, small lift
};

class OpenglTabParams : public TabParams {
 public:
  OpenglTabParams() : TabParams(3880) {}
  uint8_t Exchange(HWND page, int init) override;

  uint8_t ownLineColors = 0, mipmapping = 0, linearTexel = 0, linearMipmap = 0;
  uint32_t lineColour = 0, targetColours[2] = {0, 0};
  int32_t cacheKilobytes = 0;
  uint8_t exactCacheCheck = 0;
  double eyeDistance = 0;
};

const int kPathFieldChars = 260;
class PathTabParams : public TabParams {
 public:
  PathTabParams();
  uint8_t Exchange(HWND page, int init) override;
  char* Field(int index) { return block + index * kPathFieldChars; }

  char block[5 * kPathFieldChars] = {};  // five fields: models, images, rendering, library, import
};

extern GeneralTabParams GeneralTab;
extern DisplayTabParams DisplayTab;
extern ViewTabParams ViewTab;
extern OpenglTabParams OpenglTab;
extern PathTabParams PathTab;

// The sheet's notifications common to the pages (the answer goes to DWLP_MSGRESULT too).
LRESULT PageNotify(HWND page, const NMHDR* notification, TabParams* params);
// The field-editing rule: a field that lost the focus is read when its text differs from the
// field's value formatted, and shows the value formatted again.
void FieldLeft(HWND page, int id, TabParams* params);
// A trackbar scroll code from the stored position: 1 when the position changed (stored), -1
// when not, 0 for the end of tracking.
int StepTrackbar(int code, HWND trackbar, int32_t* stored);
// The messages every page procedure hands on first: the dialog texts, the page object kept at
// WM_INITDIALOG and filled, the notifications and the field-editing rule. TRUE when handled.
INT_PTR CommonPageMessage(HWND page, UINT message, WPARAM wParam, LPARAM lParam,
                          TabParams** params);
// Marks the page changed (Apply becomes available).
void PageChanged(HWND page);
const int kPreferencesBase = 3630;

// ---- the pages of preferences_pages.cpp ---------------------------------------------------------

INT_PTR CALLBACK ViewPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK OpenglPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK PathPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// The folder browser of the Path page.
class FolderDlg {
 public:
  FolderDlg(HWND owner, const char* title, UINT flags, const char* start);
  virtual ~FolderDlg() {}
  // 1 with the chosen folder in chosen, 2 with the starting folder copied back when the user
  // cancelled or the choice has no file-system path.
  virtual int Run(int x, int y);
  virtual void OnInit(HWND browser);
  virtual void OnSelChanged(HWND browser, const char* folder);
  virtual int OnBrowseMessage(HWND browser, UINT message, LPARAM lParam);

  HWND owner;
  const char* title;
  UINT flags;
  char chosen[MAX_PATH];
  char start[MAX_PATH];
  int x = 0, y = 0;
  HWND browser = nullptr;
};
// "..." and the last 40 characters of a path of 40 characters or more.
void ShortenPath(const char* path, char* out, int size);
// Who answers the folder browser without a user (tests): called with the browser's window once
// it is set up.
typedef void (*FolderBrowserAnswer)(HWND browser, FolderDlg* dialog);
extern FolderBrowserAnswer FolderBrowserAnswerHook;

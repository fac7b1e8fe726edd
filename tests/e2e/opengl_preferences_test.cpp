// The OpenGL preferences as a user meets them: the Opengl options of the ini file are read at
// start-up, Options > Preferences shows them on its OpenGL page, a cache size typed there and a
// switch clicked (through the system's mouse and keys) reach the OpenGL layer and the ini file,
// and the program ends without writing the navigator's window options it never opened.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include <gtest/gtest.h>
#include <commctrl.h>

#include <stdio.h>

#include "render/render.h"

namespace {

const int kCommandPreferences = 354;
const int kOpenglPage = 3, kIdCache = 3909, kIdEyes = 3906, kIdMipmapping = 3901;

struct SheetVisit {
  DWORD programThread;
  std::string shown;  // what the OpenGL page showed before the typing
  bool done = false;
};

std::string FieldText(HWND page, int id) {
  char text[64] = "";
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

POINT CentreOnScreen(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A thread of the test: the sheet that comes to the front gets a click on the OpenGL tab, its
// fields are read, the cache size field is clicked and typed into, the mipmapping switch is
// clicked, and OK is clicked.
DWORD WINAPI UseTheOpenglPage(LPVOID param) {
  SheetVisit* visit = static_cast<SheetVisit*>(param);
  HWND sheet = nullptr;
  for (int i = 0; i < 800 && !sheet; ++i) {
    sheet = FindWindowExA(nullptr, nullptr, "#32770", nullptr);
    while (sheet && !(IsWindowVisible(sheet) &&
                      GetWindowThreadProcessId(sheet, nullptr) == visit->programThread))
      sheet = FindWindowExA(nullptr, sheet, "#32770", nullptr);
    if (!sheet) Sleep(10);
  }
  if (!sheet) {
    visit->shown = "no sheet";
    return 0;
  }
  Sleep(300);
  HWND tabs = FindWindowExA(sheet, nullptr, "SysTabControl32", nullptr);
  RECT tab = {};
  if (!tabs || !SendMessageA(tabs, TCM_GETITEMRECT, kOpenglPage, (LPARAM)&tab)) {
    visit->shown = "no tabs";
    PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  MapWindowPoints(tabs, nullptr, (POINT*)&tab, 2);
  e2e::RealClickOnScreen(POINT{(tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2});
  Sleep(300);
  HWND page = (HWND)SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0);
  if (!page || !GetDlgItem(page, kIdCache)) {
    visit->shown = "the OpenGL page did not come up";
    PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
    return 0;
  }
  visit->shown = "cache " + FieldText(page, kIdCache) + " eyes " + FieldText(page, kIdEyes) +
                 " mipmapping " + std::to_string(IsDlgButtonChecked(page, kIdMipmapping));
  e2e::RealClickOnScreen(CentreOnScreen(GetDlgItem(page, kIdCache)));
  Sleep(100);
  e2e::SendKeyEvent(VK_HOME, false, true);
  e2e::SendKeyEvent(VK_HOME, true, true);
  e2e::SendKeyEvent(VK_SHIFT, false);
  e2e::SendKeyEvent(VK_END, false, true);
  e2e::SendKeyEvent(VK_END, true, true);
  e2e::SendKeyEvent(VK_SHIFT, true);
  for (char c : std::string("2048")) {
    e2e::SendKeyEvent((WORD)c, false);
    e2e::SendKeyEvent((WORD)c, true);
    Sleep(20);
  }
  e2e::RealClickOnScreen(CentreOnScreen(GetDlgItem(page, kIdMipmapping)));
  Sleep(200);
  visit->shown += ", typed " + FieldText(page, kIdCache) + " mipmapping " +
                  std::to_string(IsDlgButtonChecked(page, kIdMipmapping));
  e2e::RealClickOnScreen(CentreOnScreen(GetDlgItem(sheet, IDOK)));
  Sleep(500);
  visit->done = !IsWindow(sheet);
  if (!visit->done) PostMessageA(sheet, WM_COMMAND, IDCANCEL, 0);
  return 0;
}

// The place of the menu bar's menu that holds the command.
std::string Prefs() {
  OglPrefs p;
  oglGetPref(&p);
  char text[128];
  snprintf(text, sizeof text, "cache %d mipmapping %d eyes %.3f gamma %d", (int)p.cacheSize,
           p.mipmapping, p.eyeDistance, OglScene.gammaMode);
  return text;
}

void ChangeThePreferences() {
  ChildReport("running " + Prefs());
  SheetVisit visit;
  visit.programThread = GetCurrentThreadId();
  HANDLE user = CreateThread(nullptr, 0, UseTheOpenglPage, &visit, 0, nullptr);
  const bool chosen = e2e::ChooseInMenu(e2e::MenuPlaceOf(kCommandPreferences), kCommandPreferences);
  WaitForSingleObject(user, 20000);
  CloseHandle(user);
  e2e::SettleInput();
  ChildReport("chosen " + std::to_string(chosen) + ", page shown " + visit.shown + ", closed " +
              std::to_string(visit.done));
  ChildReport("running " + Prefs());
  ChildReport("OpenGL view drew the depth list " + std::to_string(oglDrawDepthList()) +
              ", attached " + std::to_string(OglLayer.mainViewActive));
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(OpenglPreferences) {
  std::string ini = e2e::WriteProgramIni(
      e2e::FolderOfRun(),
      "[Opengl]\r\nglCacheSize=300K\r\nglIOD=0.05\r\nglMipmapping=no\r\nglGammaCorrection=fast\r\n");
  e2e::StartDriven(ChangeThePreferences, ini);
}

std::string IniValue(const std::string& ini, const char* key) {
  char value[128];
  GetPrivateProfileStringA("Opengl", key, "-", value, sizeof value, ini.c_str());
  return value;
}

TEST(OpenglPreferences, StartUpOptionsShowOnThePageAndTheChangesReachTheLayerAndTheIniFile) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "OpenglPreferences");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("running cache 307200 mipmapping 0 eyes 0.050 gamma 2\n"
            "chosen 1, page shown cache 300 eyes 0.050 mipmapping 0, typed 2048 mipmapping 1, "
            "closed 1\n"
            "running cache 2097152 mipmapping 1 eyes 0.050 gamma 2\n"
            "OpenGL view drew the depth list 0, attached 0\n"
            "boxes \n"
            "exit 0\n",
            r.report);
  const std::string ini = folder.File("Kormanex.ini");
  EXPECT_EQ("2048K", IniValue(ini, "glCacheSize"));
  EXPECT_EQ("yes", IniValue(ini, "glMipmapping"));
  EXPECT_EQ("fast", IniValue(ini, "glGammaCorrection"));
  EXPECT_EQ("-", IniValue(ini, "glWindowSize")) << "the navigator was never opened";
  EXPECT_EQ("-", IniValue(ini, "glFullScreen"));
}

}  // namespace

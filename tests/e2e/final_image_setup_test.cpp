// The Final Image Setup dialog chosen with the mouse in the Display menu: a user clicks
// "Defined Size", types a width of 640 into its field, pushes the clouds scroll bar up to five,
// turns shadows off and presses Enter; the render settings hold what was typed and clicked. A
// second time the width 9000 is typed and the dialog is left with Cancel: nothing changes. The
// dialog is kept as a screenshot. While the program runs, the video services have their version.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"

#include "render/render.h"
#include "tests/render/render_setup_fields.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

namespace {

using namespace render_fields;

const int kDisplayMenu = 5, kCommandRenderSetup = 378;
const char kCaption[] = "Final Image Setup";

HWND WaitForDialog() {
  for (int i = 0; i < 500; ++i) {
    HWND d = FindWindowA("#32770", kCaption);
    if (d && IsWindowVisible(d) && GetForegroundWindow() == d) return d;
    Sleep(10);
  }
  return nullptr;
}

POINT MiddleOf(HWND dialog, int id) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ScreenToClient(dialog, &at);
  return at;
}

// What a user does in the open dialog, from a thread of the test while the program's thread
// runs the dialog's loop.
struct Actions {
  const char* width;
  bool ok;
};

DWORD WINAPI UseTheDialog(LPVOID param) {
  const Actions* a = static_cast<const Actions*>(param);
  HWND d = WaitForDialog();
  if (!d) return 1;
  Sleep(300);
  e2e::RealClick(d, MiddleOf(d, kItemRenderDefinedSize));
  e2e::RealClick(d, MiddleOf(d, kItemRenderWidth));
  e2e::RealKey(VK_HOME);
  e2e::RealKey(VK_END, e2e::kShift);
  e2e::RealType(a->width);
  if (a->ok) {
    // the scroll bar's upper arrow, five times; the shadows switch
    RECT bar;
    GetWindowRect(GetDlgItem(d, kItemRenderCloudBar), &bar);
    POINT up = {(bar.left + bar.right) / 2, bar.top + 3};
    for (int i = 0; i < 5; ++i) e2e::RealClickOnScreen(up);
    e2e::RealClick(d, MiddleOf(d, kItemRenderShadows));
    WriteWindowShot(d, KX_ARTEFACT_DIR, "e2e_final_image_setup.bmp");
    e2e::RealClick(d, MiddleOf(d, kItemRenderHeight));  // the width field loses the focus
    e2e::RealKey(VK_RETURN);
  } else {
    e2e::RealKey(VK_ESCAPE);
  }
  return 0;
}

std::string Settings() {
  return "width " + std::to_string(Main32(0)) + ", defined " +
         std::to_string(Extra32(6)) + ", size mode " +
         std::to_string(RenderSetup.extra[5]) + ", clouds " + std::to_string(Main32(416)) +
         ", shadows " + std::to_string(Main32(396));
}

void Choose(const Actions& a) {
  HANDLE user = CreateThread(nullptr, 0, UseTheDialog, const_cast<Actions*>(&a), 0, nullptr);
  ChildReport("chosen " + std::to_string(e2e::ChooseInMenu(kDisplayMenu, kCommandRenderSetup)));
  WaitForSingleObject(user, 20000);
  CloseHandle(user);
  e2e::Pump();
}

void SetUpThePicture() {
  char version[32];
  snprintf(version, sizeof version, "video services %#x", (unsigned)VideoServicesVersion());
  ChildReport(version);
  ChildReport("before: " + Settings());
  Choose(Actions{"640", true});
  ChildReport("after OK: " + Settings());
  Choose(Actions{"9000", false});
  ChildReport("after Cancel: " + Settings());
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(FinalImageSetup) { e2e::StartDriven(SetUpThePicture); }

TEST(FinalImageSetup, ClickedAndTypedSettingsAreTakenWithOkAndCancelLeavesThem) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "FinalImageSetup");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("video services 0x10a0000\n"
            "before: width 480, defined 480, size mode 0, clouds 3, shadows 1\n"
            "chosen 1\n"
            "after OK: width 640, defined 640, size mode 0, clouds 5, shadows 0\n"
            "chosen 1\n"
            "after Cancel: width 640, defined 640, size mode 0, clouds 5, shadows 0\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace

// Rendering through the ray tracer in the running program, with a render folder whose path has
// a blank. A slab drawn with the slab tool, F9 pressed in the view: raytrace.exe runs in the
// background and, when it reports success, the picture viewer shows image.bmp titled
// "Raytracing Result"; the picture shows the slab (its middle, where the view draws it, differs
// from the ground around it, and it covers a share of the picture) and the viewer shows the
// picture's pixels. Then the waited ray trace (command 328) with a large picture: "Please Wait" comes up,
// its bar moves, Esc stops the ray tracer and no picture is left or shown. The viewer is kept
// as a screenshot.
// KX_TEST_USES_DISPLAY
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"
#include "tests/render/render_setup_fields.h"

#include "display/display.h"
#include "render/render.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

namespace {

using namespace render_fields;

std::string RenderFolderOfRun() { return e2e::FolderOfRun() + "render folder\\"; }

std::string Ini() {
  const std::string folder = e2e::RenderFolderWithPrograms("render folder\\");
  return e2e::WriteProgramIni(e2e::FolderOfRun(), "[Config]\r\nRenderingPath=" + folder + "\r\n");
}

struct Titled {
  const char* title;
  HWND window;
};
BOOL CALLBACK FindTitled(HWND window, LPARAM param) {
  Titled* t = reinterpret_cast<Titled*>(param);
  char title[128] = "";
  GetWindowTextA(window, title, sizeof title);
  if (strcmp(title, t->title) == 0 && IsWindowVisible(window)) {
    t->window = window;
    return FALSE;
  }
  return TRUE;
}

// The program's messages taken meanwhile, as its own loop would.
HWND WaitForWindow(const char* title, int seconds) {
  Titled t = {title, nullptr};
  for (int i = 0; i < seconds * 20 && !t.window; ++i) {
    e2e::Pump();
    EnumWindows(FindTitled, (LPARAM)&t);
    if (!t.window) Sleep(50);
  }
  return t.window;
}

void CloseViewer(HWND viewer) {
  DWORD process = 0;
  GetWindowThreadProcessId(viewer, &process);
  HANDLE handle = OpenProcess(SYNCHRONIZE, FALSE, process);
  PostMessageA(viewer, WM_KEYDOWN, VK_ESCAPE, 0);
  if (handle) {
    if (WaitForSingleObject(handle, 10000) != WAIT_OBJECT_0) {
      ADD_FAILURE() << "the viewer did not close with Esc";
      HANDLE end = OpenProcess(PROCESS_TERMINATE, FALSE, process);
      if (end) TerminateProcess(end, 1), CloseHandle(end);
    }
    CloseHandle(handle);
  }
}

uint32_t PictureAt(const RgbImage* p, int x, int y) {
  const uint8_t* c = p->pixels + ((size_t)(p->height - 1 - y) * p->width + x) * 3;
  return (uint32_t)c[2] << 16 | (uint32_t)c[1] << 8 | c[0];
}

int Differ(uint32_t a, uint32_t b) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d += abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF));
  return d;
}

void RenderInTheBackground() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  e2e::BringFrameForward();
  SetFocus(ViewWindow);
  e2e::RealKey(VK_F9);
  HWND viewer = WaitForWindow("Raytracing Result", 60);
  ChildReport("viewer shown " + std::to_string(viewer != nullptr) + ", background runs left " +
              std::to_string(GetBackgroundRunCount()));
  const std::string picture = RenderFolderOfRun() + "image.bmp";
  RgbImage* p = ReadBmpImage(picture.c_str());
  if (p && viewer) {
    // the slab in the middle of the view against the ground around it: more than a hundredth
    // of the picture, less than half
    const uint32_t ground = PictureAt(p, 0, 0), middle = PictureAt(p, p->width / 2, p->height / 2);
    int differing = 0;
    for (int y = 0; y < p->height; ++y)
      for (int x = 0; x < p->width; ++x) differing += Differ(PictureAt(p, x, y), ground) > 30;
    const int all = p->width * p->height;
    char line[160];
    snprintf(line, sizeof line, "picture %dx%d, the slab's middle unlike the ground %d, the slab's share %d",
             p->width, p->height, Differ(middle, ground) > 30,
             differing > all / 100 && differing < all / 2);
    ChildReport(line);
    Sleep(300);
    RECT client;
    GetClientRect(viewer, &client);
    std::vector<uint32_t> shown = ClientPixels(viewer, client.right, client.bottom);
    int same = 0;
    for (int k = 1; k < 10; ++k) {
      int x = p->width * k / 10, y = p->height * k / 10;
      same += x < client.right && y < client.bottom &&
              Differ(shown[(size_t)y * client.right + x], PictureAt(p, x, y)) < 12;
    }
    ChildReport("viewer " + std::to_string(client.right) + "x" + std::to_string(client.bottom) +
                ", shows the picture " + std::to_string(same == 9));
    WriteWindowShot(viewer, KX_ARTEFACT_DIR, "e2e_rendering_viewer.bmp");
    CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
    CopyFileA(picture.c_str(), KX_ARTEFACT_DIR "\\e2e_rendering_picture.bmp", FALSE);
  }
  FreeImage(p);
  if (viewer) CloseViewer(viewer);
}

// Esc from a thread of the test once the wait dialog shows progress.
DWORD WINAPI StopOnceRunning(LPVOID) {
  for (int i = 0; i < 600; ++i) {
    HWND wait = FindWindowA("#32770", "Please Wait");
    if (wait && IsWindowEnabled(GetDlgItem(wait, IDCANCEL))) {
      e2e::SendKeyEvent(VK_ESCAPE, false);
      e2e::SendKeyEvent(VK_ESCAPE, true);
      return 1;
    }
    Sleep(50);
  }
  return 0;
}

void StopTheWaitedRun() {
  // a large picture with 4 x 4 samples a pixel: long enough to be stopped
  const int32_t big = 4000, level = 3;
  memcpy(RenderSetup.main + 0, &big, 4);
  memcpy(RenderSetup.main + 4, &big, 4);
  memcpy(RenderSetup.main + 400, &level, 4);
  RenderSetup.extra[5] = 0;
  HANDLE stopper = CreateThread(nullptr, 0, StopOnceRunning, nullptr, 0, nullptr);
  e2e::BringFrameForward();
  SendMessageA(MainFrameWindow, WM_COMMAND, 328, 0);  // returns when the run has ended
  DWORD pressed = 0;
  WaitForSingleObject(stopper, 30000);
  GetExitCodeThread(stopper, &pressed);
  CloseHandle(stopper);
  HWND viewer = WaitForWindow("RayTrace Result", 2);
  ChildReport("dialog seen and Esc pressed " + std::to_string(pressed) + ", picture left " +
              std::to_string(GetFileAttributesA((RenderFolderOfRun() + "image.bmp").c_str()) !=
                             INVALID_FILE_ATTRIBUTES) +
              ", viewer " + std::to_string(viewer != nullptr) + ", dialog gone " +
              std::to_string(FindWindowA("#32770", "Please Wait") == nullptr));
  if (viewer) CloseViewer(viewer);
}

void Render() {
  RenderInTheBackground();
  StopTheWaitedRun();
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(RenderWithTheRayTracer) { e2e::StartDriven(Render, Ini(), 200); }

TEST(Rendering, F9ShowsTheRayTracedPictureAndEscStopsAWaitedRun) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "RenderWithTheRayTracer");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("viewer shown 1, background runs left 0\n"
            "picture 480x360, the slab's middle unlike the ground 1, the slab's share 1\n"
            "viewer 480x360, shows the picture 1\n"
            "dialog seen and Esc pressed 1, picture left 0, viewer 0, dialog gone 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace

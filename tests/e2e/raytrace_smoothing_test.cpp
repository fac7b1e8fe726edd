// The smoothing angle reaches the ray tracer from the user's hand: a slab drawn with the slab
// tool, the Final Image Setup dialog chosen in the Display menu, 30 typed into the smoothing
// angle's field and its Render button clicked. The ray tracer runs in the background in the
// render folder and the viewer shows its picture; the tracer's log (asked for through its
// environment switch) tells the crease angle it smoothed with, in radians, and no stereo (the
// dialog hides that switch outside the animation settings).
// KX_TEST_USES_DISPLAY
#include "tests/e2e/dialog_hand.h"
#include "tests/e2e/e2e_driver.h"
#include "tests/e2e/slab_view.h"

#include "render/render.h"
#include "tests/render/render_setup_fields.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

namespace {

using namespace render_fields;

const int kDisplayMenu = 5, kCommandRenderSetup = 378;

std::string RenderFolderOfRun() { return e2e::FolderOfRun() + "render\\"; }

DWORD WINAPI TypeTheAngleAndRender(LPVOID) {
  HWND d = e2e::WaitForDialog("Final Image Setup");
  if (!d) return 1;
  e2e::ClickControl(d, kItemRenderAngle);
  e2e::RealKey(VK_HOME);
  e2e::RealKey(VK_END, e2e::kShift);
  e2e::RealType("30");
  e2e::ClickControl(d, kItemRenderWidth);  // the angle's field loses the focus
  e2e::ClickControl(d, kItemRenderRender);
  return 0;
}

void SmoothAndRender() {
  e2e::DrawSlab(Vec3{-3, -2, 0}, Vec3{3, 2, 0});
  HANDLE hand = CreateThread(nullptr, 0, TypeTheAngleAndRender, nullptr, 0, nullptr);
  ChildReport("chosen " + std::to_string(e2e::ChooseInMenu(kDisplayMenu, kCommandRenderSetup)));
  WaitForSingleObject(hand, 30000);
  CloseHandle(hand);
  char line[120];
  snprintf(line, sizeof line, "smoothing %d, crease angle %.4f", RenderSetup.extra[4],
           MainFloat(516));
  ChildReport(line);
  HWND viewer = e2e::WaitForTitledWindow("Raytracing Result", 60);
  ChildReport("viewer shown " + std::to_string(viewer != nullptr));
  std::string log = ReadWholeFile(RenderFolderOfRun() + "raytrace.log");
  const char* wanted = "stereo 0, smoothing angle 0.5236\n";
  ChildReport("the tracer smoothed at 30 degrees " +
              std::to_string(log.find(wanted) != std::string::npos) + ", result 1 " +
              std::to_string(log.find("result 1\n") != std::string::npos));
  if (viewer) e2e::CloseViewer(viewer);
  ChildReport("boxes " + e2e::TakeBoxNotes());
  PostMessageA(MainFrameWindow, WM_CLOSE, 0, 0);
}

CHILD_SCENARIO(SmoothingAngleToTheRayTracer) {
  SetEnvironmentVariableA("KX_RAYTRACE_LOG", "1");  // the ray tracer inherits it
  const std::string folder = e2e::RenderFolderWithPrograms("render\\");
  e2e::StartDriven(SmoothAndRender, e2e::WriteProgramIni(e2e::FolderOfRun(),
                                                         "[Config]\r\nRenderingPath=" + folder +
                                                             "\r\n"));
}

TEST(RaytraceSmoothing, TheAngleTypedInTheSetupReachesTheRayTracer) {
  ScratchFolder folder;
  ChildResult r = e2e::RunChildIn(folder, "SmoothingAngleToTheRayTracer");
  EXPECT_EQ(0u, r.exitCode);
  EXPECT_EQ("chosen 1\n"
            "smoothing 1, crease angle 0.5236\n"
            "viewer shown 1\n"
            "the tracer smoothed at 30 degrees 1, result 1 1\n"
            "boxes \n"
            "exit 0\n",
            r.report);
}

}  // namespace

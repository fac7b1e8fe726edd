// KX_TEST_USES_DISPLAY (the wait dialog and a frame window that takes the tracer's messages)
// The previews of a batch rendered by raytrace.exe one after the other under one wait dialog:
// each picture of the asked size in the colour asked, the dialog titled by the surface's name
// and kept until the last picture, the progress running over the whole batch; a picture the ray
// tracer cannot make ends the batch, the rest of it does nothing, and the folder comes back.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/render/render_folder_test.h"

#include <stdlib.h>

#include <string>

using namespace model_test;

namespace {

::testing::Environment* const kEnv = ::testing::AddGlobalTestEnvironment(new Environment(
    StringSource() + "2200 \"Please Wait\"\n2215 \"Starting the previews...\"\n"
                     "2216 \"Rendering the preview.\"\n2217 \"Preview of %1\"\n"));

// What the frame window does with the tracer's messages; the captions the wait dialog showed;
// the other messages the frame was handed.
std::vector<std::string>* Captions = nullptr;
std::vector<UINT>* FrameHeard = nullptr;

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (FrameHeard && ((message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
                     (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_APP + 5))
    FrameHeard->push_back(message);
  if (message >= 1227 && message <= 1230) {
    LRESULT answer = HandleRenderMessage(message, wParam);
    char text[128] = "";
    if (RenderRun.waitDialog) GetWindowTextA(RenderRun.waitDialog, text, sizeof text);
    if (Captions && (Captions->empty() || Captions->back() != text)) Captions->push_back(text);
    return answer;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class PreviewBatch : public render_test::RenderFolderTest {
 protected:
  void SetUp() override {
    SetUpFolder(4, 10, 0, 6);
    std::string tracer = std::string(KX_PROGRAM_DIR) + "\\Render\\raytrace.exe";
    ASSERT_TRUE(CopyFileA(tracer.c_str(), folder.File("raytrace.exe").c_str(), FALSE));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "PreviewBatchFrame";
    RegisterClassA(&wc);
    frame = CreateWindowA("PreviewBatchFrame", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                          nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(frame, SW_SHOWNOACTIVATE);
    savedFrame = MainFrameWindow;
    MainFrameWindow = frame;
    Captions = &captions;
    GetCurrentDirectoryA(sizeof before, before);
  }
  void TearDown() override {
    EndPreviewBatch();
    Captions = nullptr;
    FrameHeard = nullptr;
    MainFrameWindow = savedFrame;
    DestroyWindow(frame);
    RenderFolderTest::TearDown();
  }
  // The mean of red less blue over a picture of size pixels (-999 when it cannot be read).
  static double RedOverBlue(const std::string& path, int size) {
    RgbImage* p = ReadBmpImage(path.c_str());
    if (!p) return -999;
    EXPECT_EQ(size, p->width);
    EXPECT_EQ(size, p->height);
    EXPECT_EQ(3, p->bytesPerPixel);
    double sum = 0;
    for (int i = 0; i < p->width * p->height; ++i)  // blue, green, red
      sum += (double)p->pixels[i * 3 + 2] - p->pixels[i * 3];
    FreeImage(p);
    return sum / (size * size);
  }
  std::string Current() {
    char now[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof now, now);
    return now;
  }

  HWND frame = nullptr, savedFrame = nullptr;
  std::vector<std::string> captions;
  char before[MAX_PATH] = "";
};

// The first colour code whose colour has one channel above the other by more than the margin
// (red over blue or blue over red).
int CodeLeaning(bool red) {
  for (int hue = 0; hue < 48; ++hue)
    for (int light = 8; light < 12; ++light)
      for (int saturation = 19; saturation > 4; --saturation) {
        int code = hue * 400 + light * 20 + saturation;
        double rgb[3];
        if (!ColoroidToRGB(code, rgb)) continue;
        if ((red ? rgb[0] - rgb[2] : rgb[2] - rgb[0]) > 0.3) return code;
      }
  return -1;
}

TEST_F(PreviewBatch, EachPictureIsRenderedInItsColourUnderOneDialog) {
  const int surface = GetDefSurfaceIndex();
  const int codes[3] = {CodeLeaning(true), CodeLeaning(false), -1};
  ASSERT_GE(codes[0], 0);
  ASSERT_GE(codes[1], 0);
  BeginPreviewBatch(3);
  EXPECT_EQ(300, ProgressMaximum);
  HWND dialog = nullptr;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    std::string picture = folder.path + "preview" + std::to_string(i) + ".bmp";
    ASSERT_EQ(1, RenderBatchPreview(picture.c_str(), 40, surface, codes[i], i, "stone"));
    EXPECT_TRUE(FileExists(picture.c_str()));
    if (i == 0) dialog = RenderRun.waitDialog;
    if (i < 2) {
      EXPECT_TRUE(dialog && IsWindow(dialog)) << "the dialog stays for the next picture";
      EXPECT_EQ(dialog, RenderRun.waitDialog);
    } else {
      EXPECT_FALSE(IsWindow(dialog)) << "the last picture closes it";
      EXPECT_EQ(0, RenderRun.batchCount);
    }
  }
  EndPreviewBatch();
  EXPECT_EQ(100, ProgressMaximum);
  EXPECT_EQ(std::string(before), Current());
  ASSERT_FALSE(captions.empty());
  EXPECT_EQ("Preview of stone", captions.back());
  // the red picture is redder than the one of the surface's own colour, the blue one bluer
  const double red = RedOverBlue(folder.File("preview0.bmp"), 40);
  const double blue = RedOverBlue(folder.File("preview1.bmp"), 40);
  const double own = RedOverBlue(folder.File("preview2.bmp"), 40);
  EXPECT_GT(red, own + 5) << red << " " << own;
  EXPECT_LT(blue, own - 5) << blue << " " << own;
}

TEST_F(PreviewBatch, APictureThatCannotBeMadeEndsTheBatch) {
  const int surface = GetDefSurfaceIndex();
  BeginPreviewBatch(3);
  std::string first = folder.File("first.bmp");
  ASSERT_EQ(1, RenderBatchPreview(first.c_str(), 32, surface, -1, 0, "stone"));
  HWND dialog = RenderRun.waitDialog;
  ASSERT_TRUE(IsWindow(dialog));
  // a folder that is not there: the ray tracer cannot write the picture and says so
  std::string lost = folder.File("no such folder\\second.bmp");
  EXPECT_EQ(0, RenderBatchPreview(lost.c_str(), 32, surface, -1, 1, "stone"));
  EXPECT_FALSE(IsWindow(dialog)) << "a failure closes the dialog";
  EXPECT_EQ(0, RenderRun.batchCount);
  std::string third = folder.File("third.bmp");
  EXPECT_EQ(0, RenderBatchPreview(third.c_str(), 32, surface, -1, 2, "stone"));
  EXPECT_FALSE(FileExists(third.c_str())) << "the rest of the batch does nothing";
  EndPreviewBatch();
  EXPECT_EQ(100, ProgressMaximum);
  EXPECT_EQ(std::string(before), Current());
  // and a later batch runs again
  BeginPreviewBatch(1);
  EXPECT_EQ(1, RenderBatchPreview(third.c_str(), 32, surface, -1, 0, nullptr));
  EndPreviewBatch();
  EXPECT_TRUE(FileExists(third.c_str()));
}

// A ray tracer that ends without a word (here our converter in its place, which refuses the
// arguments and ends) ends the wait as a failure rather than waiting for ever.
TEST_F(PreviewBatch, ARayTracerThatEndsWithoutReportingEndsTheWaitAsAFailure) {
  std::string stranger = std::string(KX_PROGRAM_DIR) + "\\Render\\Alchlong.exe";
  ASSERT_TRUE(CopyFileA(stranger.c_str(), folder.File("raytrace.exe").c_str(), FALSE));
  const int surface = GetDefSurfaceIndex();
  std::string picture = folder.File("preview.bmp");
  BeginPreviewBatch(2);
  EXPECT_EQ(0, RenderBatchPreview(picture.c_str(), 32, surface, -1, 0, "stone"));
  EXPECT_EQ(0, RenderRun.batchCount) << "the batch is over";
  EXPECT_EQ(nullptr, RenderRun.waitDialog);
  EndPreviewBatch();
  EXPECT_EQ(std::string(before), Current());
  // a single preview behind the wait dialog the same way
  SurfaceRecord* record = ReadSurfaceRecords(1, &surface);
  ASSERT_TRUE(record);
  EXPECT_EQ(0, RenderSurfacePreview(picture.c_str(), 32, record, frame));
  Free(record);
  EXPECT_EQ(nullptr, RenderRun.waitDialog);
  EXPECT_EQ(0, RenderRun.counter);
  EXPECT_FALSE(FileExists(picture.c_str()));
}

// Quitting while a preview renders: the wait ends, the quit is posted again for the main loop
// (with its exit code), and the ray tracer is told to stop at its next question.
TEST_F(PreviewBatch, AQuitDuringTheWaitIsPostedAgainAndStopsTheRayTracer) {
  const int surface = GetDefSurfaceIndex();
  SurfaceRecord* record = ReadSurfaceRecords(1, &surface);
  ASSERT_TRUE(record);
  std::string picture = folder.File("quit.bmp");
  PostQuitMessage(7);
  EXPECT_EQ(0, RenderSurfacePreview(picture.c_str(), 200, record, frame));
  Free(record);
  EXPECT_EQ(nullptr, RenderRun.waitDialog);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is there again";
  EXPECT_EQ(7u, m.wParam);
  // the ray tracer's next question is answered with stop, and it ends without a picture
  const DWORD start = GetTickCount();
  while (RenderRun.counter != 0 && GetTickCount() - start < 60000) {
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    Sleep(10);
  }
  EXPECT_EQ(0, RenderRun.counter) << "the stop was answered";
  Sleep(500);
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  EXPECT_FALSE(FileExists(picture.c_str()));
}

// While the user waits for a preview, the clicks and keys meant for the main window are
// dropped (they would start tools under the dialog), and its other messages are handled.
TEST_F(PreviewBatch, ClicksAndKeysForTheFrameAreDroppedWhileAPreviewRenders) {
  const int surface = GetDefSurfaceIndex();
  SurfaceRecord* record = ReadSurfaceRecords(1, &surface);
  ASSERT_TRUE(record);
  std::vector<UINT> heard;
  FrameHeard = &heard;
  const UINT input[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE,
                        WM_KEYDOWN,     WM_CHAR,      WM_KEYUP};
  for (UINT m : input) PostMessageA(frame, m, m == WM_KEYDOWN || m == WM_KEYUP ? 'U' : 0, 0);
  PostMessageA(frame, WM_APP + 5, 0, 0);
  std::string picture = folder.File("waited.bmp");
  EXPECT_EQ(1, RenderSurfacePreview(picture.c_str(), 32, record, frame));
  Free(record);
  EXPECT_TRUE(FileExists(picture.c_str()));
  EXPECT_EQ(std::vector<UINT>{WM_APP + 5}, heard) << "only the message that is no input";
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, frame, WM_KEYFIRST, WM_MOUSELAST, PM_NOREMOVE))
      << "nothing of the input is left for later either";
}

}  // namespace

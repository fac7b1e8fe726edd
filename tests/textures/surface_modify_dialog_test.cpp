// KX_TEST_USES_DISPLAY
// The Surface Modification dialog on a user texture of a copy of the seed library, driven
// through real messages while its modal loop runs: OK waits for a Draw after an edit (or for
// the edit to be undone), a standard surface never gets OK, percent pairs add up to 100, spin
// arrows speed up, the triangle takes a drag, bitmaps chosen through the file dialog are
// copied into the texture folder and removed again on Cancel; the texture dialogs' filter on
// the shared hook skips linked fields on Tab, turns Enter into OK while a field is edited and
// keeps the system from painting the dialog's own fields. The painters fill, frame and scale.
#include "textures/textures.h"

#include "colour/colour.h"
#include "core/core.h"
#include "shell/file_dialog_service.h"
#include "tests/shell/dialog_driver.h"
#include "tests/textures/texture_test_env.h"

#include <string>
#include <vector>

using namespace dialog_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new texture_test::Environment);

const char kCaption[] = "Surface Modification";
const double kGammaOne[3] = {1, 1, 1};
const int kRedBrick = 1;

SurfaceRecord PlainRecord() {
  SurfaceRecord r;
  memset(&r, 0, sizeof r);
  r.bumpHeight = 0.2f;
  lstrcpyA(r.bumpBitmap, "brickbmp.bmp");
  r.bumpSizeX = r.bumpSizeY = 0.5f;
  r.reflectShare = 0.7f;
  r.diffuse = 0.2f;
  r.plasticity = 0.3f;
  r.highT = 0.4f;
  r.reflectColorShare = 0.5f;
  r.reflectColor = 380;
  lstrcpyA(r.reflectBitmap, "brickred.bmp");
  r.reflectSizeX = r.reflectSizeY = 1.0f;
  r.transpRatio = 0.5f;
  r.transpColorShare = 0.5f;
  r.transpColor = 380;
  lstrcpyA(r.transpBitmap, "default.bmp");
  r.transpSizeX = r.transpSizeY = 1.0f;
  return r;
}

// The file dialog of the bitmap choice answered with a path, as a user types it.
std::string& ChosenFile() {
  static std::string path;
  return path;
}
void TypeChosenFile(HWND dialog, int round) {
  AnswerFileDialog(dialog, round == 0 ? ChosenFile().c_str() : nullptr);
}

// The renderer's part, played by the test: the working record's preview is a copy of a picture
// of the seed library (the ray tracer's pictures are checked in the rendering tests).
int RenderRecordByCopy(const char* path, int size, const SurfaceRecord* record, HWND) {
  EXPECT_TRUE(size == 128 || size == 300) << size;
  return record && CopyFileA(KX_PROGRAM_DIR "\\Texture\\marble.bmp", path, FALSE) ? 1 : 0;
}

class SurfaceModify : public texture_test::TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    SurfacePreviewHooks = SurfacePreviewHookTable{};
    SurfacePreviewHooks.renderRecord = RenderRecordByCopy;
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, KX_PROGRAM_DIR "\\Texture", nullptr, 0, 0), 0);
    ASSERT_EQ(1, SaveTextureLibraryCopy(folder.File(kTextureLibraryName).c_str()));
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, folder.File(kTextureLibraryName).c_str(), nullptr, 0, 0), 0);
    InitDialogGdi(GetModuleHandleA(nullptr));
    ASSERT_NE(nullptr, LoadTextureTree());
    // a texture of the user's own with an example picture of its own
    userId = std::max(GetTextureIdCount(), GetFirstUserId());
    user = texture_test::Surface(userId, "MINE");
    *user->surface = PlainRecord();
    AppendTreeChild(TextureLibrary.tree, user);
    TextureLibrary.idCount = userId + 1;
    CopyFileA(folder.File("brickred.bmp").c_str(), folder.File(user->exampleFile).c_str(), FALSE);
    ActiveEdit = ActiveEditState{};
  }
  void TearDown() override {
    FileDialogAnswerHook = nullptr;
    SurfacePreviewHooks = SurfacePreviewHookTable{};
    Free(TakeModifiedRecord());
    FreeDialogGdi();
    TextureTest::TearDown();
  }
  int Run(TextureGroupNode* node, std::function<void(HWND)> driver) {
    return RunDialog(kCaption, std::move(driver),
                     [node] { return OpenTextureModify(node, node ? node->surface : nullptr); });
  }
  int userId = 0;
  TextureGroupNode* user = nullptr;
};

TEST_F(SurfaceModify, OkWaitsForADrawAfterAnEditOrForTheEditUndone) {
  int result = Run(user, [&](HWND d) {
    EXPECT_EQ("70%", Text(d, kItemModReflect));
    EXPECT_EQ("30%", Text(d, kItemModTransp));
    EXPECT_TRUE(Enabled(d, IDOK)) << "the example picture is a current preview";
    EXPECT_FALSE(Enabled(d, kItemModDraw));
    Type(d, kItemModReflect, "40 %", IDCANCEL);
    EXPECT_EQ("40%", Text(d, kItemModReflect));
    EXPECT_EQ("60%", Text(d, kItemModTransp)) << "the pair's other field follows";
    EXPECT_FALSE(Enabled(d, IDOK));
    EXPECT_TRUE(Enabled(d, kItemModDraw));
    Click(d, IDOK);
    EXPECT_TRUE(IsWindow(d)) << "OK does nothing while the preview is stale";
    Type(d, kItemModReflect, "70", IDCANCEL);
    EXPECT_TRUE(Enabled(d, IDOK)) << "the value set back is the drawn one";
    Type(d, kItemModTransp, "75", IDCANCEL);
    EXPECT_EQ("25%", Text(d, kItemModReflect));
    Type(d, kItemModTransp, "abc", IDCANCEL);
    EXPECT_EQ("75%", Text(d, kItemModTransp)) << "a text that is no number shows the value again";
    Click(d, kItemModDraw);
    EXPECT_TRUE(Enabled(d, IDOK)) << "a successful Draw makes the preview current";
    EXPECT_FALSE(Enabled(d, kItemModDraw));
    Shoot(d, "surface_modify_dialog.bmp");
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  SurfaceRecord* r = TakeModifiedRecord();
  ASSERT_NE(nullptr, r);
  EXPECT_FLOAT_EQ(0.25f, r->reflectShare);
  EXPECT_FLOAT_EQ(0.2f, r->diffuse) << "the other fields are carried";
  Free(r);
  EXPECT_EQ(ReadWholeFile(folder.File("example.bmp")), ReadWholeFile(folder.File(user->exampleFile)))
      << "the drawn preview became the texture's example picture";
}

TEST_F(SurfaceModify, AStandardSurfaceNeverGetsOkOutsidePrivilegedMode) {
  TextureGroupNode* brick = FindSurfaceNode(TextureLibrary.tree, kRedBrick);
  ASSERT_NE(nullptr, brick);
  SurfaceRecord before = *brick->surface;
  int result = Run(brick, [](HWND d) {
    EXPECT_FALSE(Enabled(d, IDOK));
    Type(d, kItemModHighT, "10", IDCANCEL);
    Click(d, kItemModDraw);
    EXPECT_FALSE(Enabled(d, kItemModDraw)) << "drawn";
    EXPECT_FALSE(Enabled(d, IDOK)) << "still no OK for a standard surface";
    SendMessageA(d, WM_COMMAND, IDOK, 0);  // Enter reaches the dialog as OK
  });
  EXPECT_EQ(0, result) << "OK by the keyboard ends without storing";
  EXPECT_EQ(nullptr, TakeModifiedRecord());
  EXPECT_EQ(0, memcmp(&before, brick->surface, sizeof before));
}

TEST_F(SurfaceModify, PercentPairsAddUpAndSpinArrowsSpeedUp) {
  user->surface->reflectShare = 0.333f;
  Run(user, [](HWND d) {
    EXPECT_EQ("33%", Text(d, kItemModReflect));
    EXPECT_EQ("67%", Text(d, kItemModTransp));
    HWND bar = GetDlgItem(d, 2090);  // High.t, 40 %
    for (int i = 0; i < 7; ++i) SendMessageA(d, WM_VSCROLL, SB_LINEUP, (LPARAM)bar);
    EXPECT_EQ("55%", Text(d, kItemModHighT)) << "five steps of 1, then steps of 5";
    SendMessageA(d, WM_VSCROLL, SB_ENDSCROLL, (LPARAM)bar);
    SendMessageA(d, WM_VSCROLL, SB_LINEDOWN, (LPARAM)bar);
    EXPECT_EQ("54%", Text(d, kItemModHighT)) << "the count starts again";
    SendMessageA(d, WM_VSCROLL, SB_TOP, (LPARAM)bar);
    EXPECT_EQ("100%", Text(d, kItemModHighT));
  });
}

TEST_F(SurfaceModify, EnablingFollowsMaskMetalAndTheSplit) {
  user->surface->reflectShare = 1.0f;
  Run(user, [](HWND d) {
    EXPECT_FALSE(Enabled(d, kItemModRatio)) << "all reflection: no transparency group";
    EXPECT_TRUE(Enabled(d, kItemModDiffuse));
    Click(d, kItemModMask);
    EXPECT_TRUE(Enabled(d, kItemModRatio)) << "Mask enables both groups";
    EXPECT_FALSE(Enabled(d, kItemModReflect)) << "and disables the split";
    Click(d, kItemModMetal);
    EXPECT_FALSE(Enabled(d, kItemModDiffuse)) << "metal: no triangle";
    EXPECT_FALSE(Enabled(d, kItemModSpecular));
  });
}

TEST_F(SurfaceModify, TheTriangleTakesADragAndTheSharesFollow) {
  Run(user, [](HWND d) {
    RECT box;
    GetWindowRect(GetDlgItem(d, kItemModTriangle), &box);
    MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&box), 2);
    int x = (box.left + box.right) / 2;
    SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, box.top));
    EXPECT_EQ("100%", Text(d, kItemModDiffuse)) << "above the apex: all diffuse";
    EXPECT_EQ("0%", Text(d, kItemModSpecular));
    SendMessageA(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(box.left, box.bottom - 1));
    EXPECT_EQ("0%", Text(d, kItemModDiffuse)) << "below the base: no diffuse";
    EXPECT_EQ("100%", Text(d, kItemModPlasticity)) << "the left corner";
    SendMessageA(d, WM_LBUTTONUP, 0, MAKELPARAM(box.left, box.bottom - 1));
    SendMessageA(d, WM_MOUSEMOVE, 0, MAKELPARAM(x, box.top));
    EXPECT_EQ("100%", Text(d, kItemModPlasticity)) << "no drag after the button is up";
    EXPECT_FALSE(Enabled(d, IDOK));
    Type(d, kItemModDiffuse, "50", IDCANCEL);
    EXPECT_EQ("50%", Text(d, kItemModDiffuse));
    EXPECT_EQ("0%", Text(d, kItemModSpecular));
    EXPECT_EQ("50%", Text(d, kItemModPlasticity)) << "the kept share gives way";
  });
}

TEST_F(SurfaceModify, CancelRemovesTheCopiedBitmapsAndOkKeepsThem) {
  std::string outside = folder.File("outside\\");
  CreateDirectoryA(outside.c_str(), nullptr);
  CopyFileA(folder.File("brickred.bmp").c_str(), (outside + "wall.bmp").c_str(), FALSE);
  CopyFileA(folder.File("stone.bmp").c_str(), (outside + "brickred.bmp").c_str(), FALSE);
  FileDialogAnswerHook = TypeChosenFile;
  for (int accept = 0; accept < 2; ++accept) {
    int result = Run(user, [&](HWND d) {
      ChosenFile() = outside + "wall.bmp";
      Click(d, kItemModTranspButton);
      EXPECT_STREQ("default.bmp", user->surface->transpBitmap) << "the stored record is untouched";
      ChosenFile() = outside + "brickred.bmp";  // a different file of a name the folder has
      Click(d, kItemModBumpButton);
      ChosenFile() = folder.File("stone.bmp");  // one of the folder: nothing copied
      Click(d, kItemModReflButton);
      EXPECT_EQ(2, CountCopiedBitmaps());
      EXPECT_TRUE(FileExists(folder.File("wall.bmp").c_str()));
      EXPECT_TRUE(FileExists(folder.File("brickr~1.bmp").c_str()));
      Click(d, kItemModDraw);
      Click(d, accept ? IDOK : IDCANCEL);
    });
    EXPECT_EQ(accept, result);
    EXPECT_EQ(accept != 0, FileExists(folder.File("wall.bmp").c_str())) << accept;
    EXPECT_EQ(accept != 0, FileExists(folder.File("brickr~1.bmp").c_str())) << accept;
    EXPECT_TRUE(FileExists(folder.File("stone.bmp").c_str())) << "files of the folder stay";
    SurfaceRecord* r = TakeModifiedRecord();
    if (accept) {
      ASSERT_NE(nullptr, r);
      EXPECT_STREQ("wall.bmp", r->transpBitmap);
      EXPECT_STREQ("brickr~1.bmp", r->bumpBitmap);
      EXPECT_STREQ("stone.bmp", r->reflectBitmap);
    }
    Free(r);
    EXPECT_EQ(0, CountCopiedBitmaps());
  }
}

// The filter on the shared hook, as the dialog's modal loop calls it for each message.
bool Filtered(HWND window, UINT message, WPARAM wParam) {
  MSG m = {};
  m.hwnd = window;
  m.message = message;
  m.wParam = wParam;
  return CallMsgFilterA(&m, MSGF_DIALOGBOX) != 0;
}

TEST_F(SurfaceModify, TheFilterSkipsLinkedFieldsTurnsEnterIntoOkAndKeepsOwnFieldsUnpainted) {
  EXPECT_EQ(0, TextureDlgFilterUsers());
  Run(user, [](HWND d) {
    EXPECT_EQ(1, TextureDlgFilterUsers());
    HWND reflect = GetDlgItem(d, kItemModReflect), transp = GetDlgItem(d, kItemModTransp);
    SetFocus(reflect);
    EXPECT_TRUE(Filtered(reflect, WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(GetDlgItem(d, kItemModRatio), GetFocus()) << "Tab goes past Transparency";
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = 0x80;
    SetKeyboardState(keys);
    EXPECT_FALSE(Filtered(GetFocus(), WM_KEYDOWN, VK_TAB)) << "Shift+Tab from Ratio lands on 2085";
    SetFocus(transp);
    EXPECT_TRUE(Filtered(transp, WM_KEYDOWN, VK_TAB));
    EXPECT_EQ(GetDlgItem(d, kItemModMask), GetFocus()) << "Shift+Tab goes past Reflectivity";
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    // paint: the dialog's own fields are validated, the others painted by the system
    EXPECT_TRUE(Filtered(GetDlgItem(d, kItemModHighT), WM_PAINT, 0));
    EXPECT_FALSE(Filtered(GetDlgItem(d, 2130), WM_PAINT, 0));
    EXPECT_FALSE(Filtered(GetDlgItem(d, kItemModDraw), WM_PAINT, 0));
    // Enter while a field is edited commits it and leaves the dialog open
    SetFocus(GetDlgItem(d, kItemModHighT));
    EXPECT_EQ(kItemModHighT, ActiveEdit.id);
    EXPECT_FALSE(Filtered(GetDlgItem(d, kItemModHighT), WM_PAINT, 0)) << "the edited field paints";
    SetDlgItemTextA(d, kItemModHighT, "12 %");
    EXPECT_TRUE(Filtered(GetDlgItem(d, kItemModHighT), WM_KEYDOWN, VK_RETURN));
    EXPECT_TRUE(IsWindow(d));
    EXPECT_EQ(0, ActiveEdit.id);
    EXPECT_EQ("12%", Text(d, kItemModHighT));
    EXPECT_FALSE(Filtered(GetDlgItem(d, kItemModHighT), WM_KEYDOWN, VK_RETURN))
        << "Enter with no field edited is the dialog's own";
    EXPECT_FALSE(Filtered(d, WM_CHAR, 5)) << "no manager: Ctrl keys pass";
  });
  EXPECT_EQ(0, TextureDlgFilterUsers()) << "released with the dialog";
}

TEST_F(SurfaceModify, TheDialogPaintsItsOwnFields) {
  Run(user, [](HWND d) {
    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    SendMessageA(d, kMsgPaintFields, 0, 0);
    auto middle = [&](int id) {
      HWND c = GetDlgItem(d, id);
      RECT r;
      GetClientRect(c, &r);
      HDC dc = GetDC(c);
      COLORREF colour = GetPixel(dc, r.right / 2, r.bottom / 2);
      ReleaseDC(c, dc);
      return colour;
    };
    EXPECT_EQ(RGB(255, 255, 255), middle(kItemModLegendWhite));
    EXPECT_EQ(RGB(0, 0, 0), middle(kItemModLegendBlack));
    EXPECT_NE(middle(kItemModLegendWhite), middle(kItemModLegendGrey));
    HWND title = GetDlgItem(d, kItemModTitle);
    HDC dc = GetWindowDC(title);
    EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 0, 0)) << "the title's sunken frame";
    ReleaseDC(title, dc);
  });
}

// ---- the painters ----------------------------------------------------------------------------------

class Painters : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDialogGdi(GetModuleHandleA(nullptr));
    window = CreateWindowA("STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                           nullptr, nullptr, nullptr);
    child = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 10, 20, 60, 30, window,
                          (HMENU)77, nullptr, nullptr);
    other = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 80, 5, 20, 40, window,
                          (HMENU)78, nullptr, nullptr);
    UpdateWindow(window);
  }
  void TearDown() override {
    DestroyWindow(window);
    FreeDialogGdi();
  }
  RECT Place(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  HWND window = nullptr, child = nullptr, other = nullptr;
};

TEST_F(Painters, NoTextWithMenuBackFillsTheBoxAndFramesItSunken) {
  DrawDlgItemText(window, 77, nullptr, kDlgTextSunken | kDlgTextMenuBack);
  HDC dc = GetWindowDC(child);
  EXPECT_EQ(RGB(128, 128, 128), GetPixel(dc, 0, 0)) << "dark grey top left";
  EXPECT_EQ(RGB(255, 255, 255), GetPixel(dc, 59, 29)) << "white bottom right";
  EXPECT_EQ(RGB(0, 0, 0), GetPixel(dc, 1, 1)) << "black inside the top left";
  EXPECT_EQ(GetSysColor(COLOR_MENU), GetPixel(dc, 30, 15)) << "menu colour inside";
  ReleaseDC(child, dc);
  EXPECT_EQ(16, ButtonBitmapWidth) << "the chooser picture's size";
  EXPECT_EQ(16, ButtonBitmapHeight);
}

TEST_F(Painters, ScaleDialogStretchesXAndKeepsY) {
  RECT before = Place(child), beforeOther = Place(other);
  RECT whole;
  GetWindowRect(window, &whole);
  ASSERT_EQ(1, ScaleDialog(window, 2.0, 1.0));
  RECT after = Place(child), afterOther = Place(other);
  EXPECT_EQ(before.left * 2, after.left);
  EXPECT_EQ(before.right * 2, after.right);
  EXPECT_EQ(before.top, after.top);
  EXPECT_EQ(before.bottom, after.bottom);
  EXPECT_EQ(beforeOther.left * 2, afterOther.left);
  RECT grown;
  GetWindowRect(window, &grown);
  EXPECT_EQ((whole.right - whole.left) * 2, grown.right - grown.left);
  EXPECT_EQ(whole.bottom - whole.top, grown.bottom - grown.top);
  EXPECT_EQ(whole.left, grown.left) << "the dialog keeps its place";
}

}  // namespace

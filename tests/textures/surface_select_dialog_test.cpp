// KX_TEST_USES_DISPLAY
// The Surface Texture Selection dialog on a copy of the seed library, driven through real
// messages while its modal loop runs: it opens at the level of the caller's texture with its
// row selected and the path line above; groups are listed before textures, each sorted by
// name; "[..]" and double clicks walk the tree; OK on a group opens it, OK on a texture
// accepts it; Cancel gives back the place the dialog opened at; a texture without a colour
// share turns "Use Color" off; the chooser button opens the colour dialog and the chosen code
// is the answer's; "Update" renders a missing preview through the renderer's hook. The dialog
// is kept as a screenshot artefact and its controls fit without overlapping.
#include "textures/textures.h"

#include "colour/colour.h"
#include "core/core.h"
#include "tests/shell/dialog_driver.h"
#include "tests/textures/texture_test_env.h"

#include <string>
#include <vector>

using namespace dialog_test;

namespace {

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new texture_test::Environment);

const char kCaption[] = "Surface Texture Selection";
const double kGammaOne[3] = {1, 1, 1};
const int kRedBrick = 1, kMarble = 5, kGrass = 13;

std::vector<std::string> Rows(HWND dialog) {
  return ListBoxRows(GetDlgItem(dialog, kItemSurfList));
}

std::string SelectedRow(HWND dialog) {
  int row = (int)SendDlgItemMessageA(dialog, kItemSurfList, LB_GETCURSEL, 0, 0);
  std::vector<std::string> rows = Rows(dialog);
  return row >= 0 && row < (int)rows.size() ? rows[(size_t)row] : "";
}

// A row chosen as the user does: the selection and the list's notification.
void ChooseRow(HWND dialog, const std::string& text, WORD notify = LBN_SELCHANGE) {
  HWND list = GetDlgItem(dialog, kItemSurfList);
  int row = (int)SendMessageA(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)text.c_str());
  ASSERT_GE(row, 0) << text;
  SendMessageA(list, LB_SETCURSEL, (WPARAM)row, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kItemSurfList, LBN_SELCHANGE), (LPARAM)list);
  if (notify == LBN_DBLCLK)
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kItemSurfList, LBN_DBLCLK), (LPARAM)list);
}

class SurfaceSelection : public texture_test::TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    UseTestIniFile();
    InitColoroidSystem(nullptr, nullptr, kGammaOne);
    // a copy of the seed library with its pictures, so that the dialog's files stay ours
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, KX_PROGRAM_DIR "\\Texture", nullptr, 0, 0), 0);
    ASSERT_EQ(1, SaveTextureLibraryCopy(folder.File(kTextureLibraryName).c_str()));
    texture_test::ForgetTextureLibrary();
    ASSERT_GT(InitTextureLibrary(nullptr, folder.File(kTextureLibraryName).c_str(), nullptr, 0, 0), 0);
    FreeTextureTree();
    ResetSurfSelState();
    SurfacePreviewHooks = SurfacePreviewHookTable{};
  }
  void TearDown() override {
    SurfacePreviewHooks = SurfacePreviewHookTable{};
    ResetSurfSelState();
    TextureTest::TearDown();
  }
  int Run(std::function<void(HWND)> driver) {
    return RunDialog(kCaption, std::move(driver), [] {
      return SelectSurfaceTexture(GetModuleHandleA(nullptr), nullptr, nullptr);
    });
  }
};

TEST_F(SurfaceSelection, OpensAtTheTexturesLevelAndWalksTheTree) {
  SetSurfSelState(380, kRedBrick, kSurfUseColour | kSurfColourable);
  int result = Run([](HWND d) {
    EXPECT_EQ((std::vector<std::string>{"[..]", "Cobblestones", "Concrete", "Plaster", "Red brick",
                                        "Rubble stone", "White marble", "Yellow brick"}),
              Rows(d))
        << "standard textures sorted by name, first letter upper case";
    EXPECT_EQ("Red brick", SelectedRow(d));
    EXPECT_EQ("\\MASONRY AND STONE", std::string(ShownPathLine()));
    EXPECT_TRUE(ControlsFit(d));
    Shoot(d, "surface_select_dialog.bmp");
    // up: the groups first in brackets, then the textures of the top level
    ChooseRow(d, "[..]", LBN_DBLCLK);
    std::vector<std::string> top = Rows(d);
    top.resize(6);
    EXPECT_EQ((std::vector<std::string>{"[GLASS AND METAL]", "[GROUND AND WATER]",
                                        "[MASONRY AND STONE]", "[ROOFS]", "[WOOD]",
                                        "Default surface"}),
              top);
    EXPECT_EQ("[MASONRY AND STONE]", SelectedRow(d)) << "the group left is selected";
    EXPECT_EQ("\\", std::string(ShownPathLine()));
    EXPECT_EQ(LB_ERR, (int)SendDlgItemMessageA(d, kItemSurfList, LB_FINDSTRINGEXACT, (WPARAM)-1,
                                               (LPARAM) "[..]"))
        << "no [..] row at the top level";
    // OK on a group opens it, with its first row selected
    ChooseRow(d, "[GROUND AND WATER]");
    Click(d, IDOK);
    EXPECT_TRUE(IsWindow(d));
    EXPECT_EQ("\\GROUND AND WATER", std::string(ShownPathLine()));
    ChooseRow(d, "Grass");
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  int colour = -1, id = -1, flags = -1;
  GetSurfSelResult(&colour, &id, &flags);
  EXPECT_EQ(380, colour);
  EXPECT_EQ(kGrass, id);
  EXPECT_EQ(kSurfUseColour, flags) << "the seed textures have no colour share";
}

TEST_F(SurfaceSelection, CancelGivesBackThePlaceItOpenedAt) {
  SetSurfSelState(380, kMarble, 0);
  int before = Cur.libIndex, textureBefore = Cur.textureIndex;
  EXPECT_EQ(0, Run([&](HWND d) {
    EXPECT_GT(Cur.libIndex, 0) << "the dialog found the texture's place";
    ChooseRow(d, "[..]", LBN_DBLCLK);
    ChooseRow(d, "[GROUND AND WATER]", LBN_DBLCLK);
    ChooseRow(d, "Grass");
    EXPECT_EQ(kGrass, Cur.surfaceId);
    Click(d, IDCANCEL);
  }));
  EXPECT_EQ(kMarble, Cur.surfaceId);
  EXPECT_EQ(before, Cur.libIndex);
  EXPECT_EQ(textureBefore, Cur.textureIndex);
  EXPECT_GE(Cur.textureIndex, 0);
  // a second opening starts where the first one started
  EXPECT_EQ(0, Run([](HWND d) { EXPECT_EQ("White marble", SelectedRow(d)); }));
}

TEST_F(SurfaceSelection, ATextureWithoutColourShareTurnsUseColourOff) {
  SetSurfSelState(380, kRedBrick, kSurfUseColour | kSurfColourable);
  Run([](HWND d) {
    EXPECT_FALSE(Enabled(d, kItemSurfUseColour));
    EXPECT_FALSE(Checked(d, kItemSurfUseColour));
    Click(d, IDOK);
  });
  int flags = -1;
  GetSurfSelResult(nullptr, nullptr, &flags);
  EXPECT_EQ(0, flags & kSurfColourable);
}

// The colour dialog opened from the chooser button: one hue on, then OK.
void CALLBACK AnswerColourDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND colour = FindDialog("Color Selection Dialog");
  if (!colour) return;
  KillTimer(nullptr, id);
  MSG m = {GetDlgItem(colour, IDOK), WM_KEYDOWN, VK_NEXT, 1, 0, {0, 0}};
  CallMsgFilterA(&m, MSGF_DIALOGBOX);
  SendMessageA(colour, WM_COMMAND, IDOK, 0);
}

TEST_F(SurfaceSelection, TheChooserButtonTakesTheColourDialogsCode) {
  SetSurfSelState(380, kRedBrick, kSurfUseColour);
  Run([](HWND d) {
    SetTimer(nullptr, 0, 50, AnswerColourDialog);
    Click(d, kItemSurfColourButton);
    Click(d, IDOK);
  });
  int colour = -1;
  GetSurfSelResult(&colour, nullptr, nullptr);
  EXPECT_EQ(380 + 400, colour) << "the next hue, same lightness and saturation";
  EXPECT_EQ(0, TexManagerSetColor(kItemSurfSwatch, 5)) << "no dialog open";
}

int RenderCalls = 0;
std::string RenderedPath;
int RenderByCopy(const char* path, int size, HWND) {
  ++RenderCalls;
  RenderedPath = path;
  EXPECT_EQ(128, size);
  int colour = 0, id = 0;
  GetSurfSelResult(&colour, &id, nullptr);
  EXPECT_EQ(-1, colour) << "the colour does not apply";
  return CopyFileA(KX_PROGRAM_DIR "\\Texture\\marble.bmp", path, FALSE) ? 1 : 0;
}

TEST_F(SurfaceSelection, UpdateRendersAMissingPreview) {
  char own[kBitmapNameSize];
  MakeTextureFileName(kMarble, kMarble, own);
  SetSurfSelState(380, kMarble, 0);
  // the preview exists: nothing to update; without a renderer the button does nothing
  Run([](HWND d) {
    EXPECT_FALSE(Enabled(d, kItemSurfUpdate));
    EXPECT_TRUE(Enabled(d, kItemSurfZoom));
  });
  ASSERT_TRUE(DeleteFileA(folder.File(own).c_str()));
  Run([&](HWND d) {
    EXPECT_TRUE(Enabled(d, kItemSurfUpdate));
    Click(d, kItemSurfUpdate);
    EXPECT_TRUE(Enabled(d, kItemSurfUpdate)) << "no renderer: nothing rendered";
    SurfacePreviewHooks.render = RenderByCopy;
    Click(d, kItemSurfUpdate);
    EXPECT_FALSE(Enabled(d, kItemSurfUpdate));
  });
  EXPECT_EQ(1, RenderCalls);
  EXPECT_EQ(folder.File(own), RenderedPath);
  EXPECT_TRUE(FileExists(folder.File(own).c_str()));
}

}  // namespace

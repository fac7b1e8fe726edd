// The Layer dialog driven as a user would: row check boxes, column headers, cells, names typed
// into the fields, the scroll bar, OK and Cancel; the cell pictures read back from the screen.
// The dialog's picture is written as an artefact.
// KX_TEST_USES_DISPLAY
#include "tests/model/select_fixture.h"
#include "panels/panels.h"

#include <string.h>

#include <functional>
#include <string>

using namespace select_test;

namespace {

std::string DialogTexts() {
  return StringSource() +
         "3070 \"Layer\"\n3071 \"OK\"\n3072 \"Cancel\"\n3079 \"Help\"\n3081 \"Empty\"\n"
         "3082 \"Used\"\n3083 \"Hidden\"\n3084 \"Visible\"\n3085 \"Default\"\n";
}

::testing::Environment* const kEnv =
    ::testing::AddGlobalTestEnvironment(new Environment(DialogTexts()));

const int kRowCheck = 3094, kRowName = 3110, kHeader = 3087, kCell = 3132, kScroll = 3126;

std::function<void(HWND)> Driver;
HWND DialogSeen = nullptr;

BOOL CALLBACK FindLayerDialog(HWND window, LPARAM found) {
  char name[16] = "", caption[32] = "";
  GetClassNameA(window, name, sizeof name);
  GetWindowTextA(window, caption, sizeof caption);
  if (strcmp(name, "#32770") == 0 && strcmp(caption, "Layer") == 0) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// Runs the driver once the dialog is up; a dialog the driver left open is cancelled.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindLayerDialog, (LPARAM)&dialog);
  if (!dialog || !IsWindowVisible(dialog)) return;  // not yet: the next tick looks again
  KillTimer(nullptr, id);
  DialogSeen = dialog;
  Driver(dialog);
  if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

int RunDialog(std::function<void(HWND)> driver) {
  Driver = std::move(driver);
  DialogSeen = nullptr;
  SetTimer(nullptr, 0, 50, DriveDialog);
  return LayerSetup();
}

void Click(HWND dialog, int id) { SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

std::string Text(HWND dialog, int id) {
  char text[300] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Types a name into a row's field: the field takes the focus, gets the text and loses the
// focus to the next row's check box.
void TypeName(HWND dialog, int row, const char* name) {
  SetFocus(GetDlgItem(dialog, kRowName + row));
  SetDlgItemTextA(dialog, kRowName + row, name);
  SetFocus(GetDlgItem(dialog, kRowCheck + row + 1));
}

// The colour of a cell's top left pixel as the screen shows it: the cell picture's background
// (white for a visible kind, grey for a hidden one).
COLORREF CellBackground(HWND dialog, int column, int row) {
  HWND cell = GetDlgItem(dialog, kCell + 16 * column + row);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HDC dc = GetDC(cell);
  COLORREF c = GetPixel(dc, 1, 1);
  ReleaseDC(cell, dc);
  return c;
}

const COLORREF kVisibleCell = RGB(255, 255, 255), kHiddenCell = RGB(192, 192, 192);

class LayerDialog : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    InitLayers();
    LayerFirstRow = 0;
    m.w1->attr = 1;  // the walls w1 on layer 2 (shown), the rest on layer 1
  }
  void TearDown() override {
    ResetLayers();
    ApplyLayerHiding(nullptr);
    CurLayer = 0;
    SelectTest::TearDown();
  }
};

TEST_F(LayerDialog, RowsHeadersAndCellsChangeTheTableAndCancelBringsItBack) {
  int result = RunDialog([&](HWND d) {
    EXPECT_EQ("1", Text(d, kRowCheck));
    EXPECT_EQ("Layer1", Text(d, kRowName));
    EXPECT_EQ("Empty", Text(d, 3081));
    EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(d, kRowCheck + 1));
    EXPECT_EQ(kVisibleCell, CellBackground(d, kColumnWall, 1));

    // a row's check box hides every kind of its layer, and the view follows at once
    Click(d, kRowCheck + 1);
    EXPECT_EQ(0, LayerTable[1].state);
    for (uint8_t k : LayerTable[1].kinds) EXPECT_EQ(0, k);
    EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(d, kRowCheck + 1));
    EXPECT_NE(0, m.p1->drawFlags & kDrawLayerHidden) << "the walls on layer 2 are hidden";
    EXPECT_EQ(0, m.q1->drawFlags & kDrawLayerHidden);
    EXPECT_EQ(kHiddenCell, CellBackground(d, kColumnWall, 1));

    // a header switches its kind on every layer
    Click(d, kHeader + kColumnObject);
    EXPECT_EQ(0, LayerColumnSwitch[kColumnObject]);
    EXPECT_EQ(0, LayerTable[200].kinds[kColumnObject]);
    EXPECT_EQ(1, LayerTable[200].kinds[kColumnWall]);

    // a cell switches one kind of one layer; the view waits for OK or Cancel
    Click(d, kCell + 16 * kColumnWall + 0);
    EXPECT_EQ(0, LayerTable[0].kinds[kColumnWall]);
    EXPECT_EQ(0, m.q1->drawFlags & kDrawLayerHidden);
    EXPECT_EQ(kHiddenCell, CellBackground(d, kColumnWall, 0));

    TypeName(d, 3, "Roofs");
    EXPECT_STREQ("Roofs", LayerTable[3].name);
    TypeName(d, 5, "Stairs");

    // the scroll bar's bottom shows the layers 241 to 256
    SendMessageA(d, WM_VSCROLL, SB_BOTTOM, (LPARAM)GetDlgItem(d, kScroll));
    EXPECT_EQ(240, LayerFirstRow);
    EXPECT_EQ("241", Text(d, kRowCheck));
    EXPECT_EQ("256", Text(d, kRowCheck + 15));
    EXPECT_EQ("Layer256", Text(d, kRowName + 15));
    SendMessageA(d, WM_VSCROLL, SB_PAGEUP, (LPARAM)GetDlgItem(d, kScroll));
    EXPECT_EQ(224, LayerFirstRow);
    SendMessageA(d, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2), (LPARAM)GetDlgItem(d, kScroll));
    EXPECT_EQ(2, LayerFirstRow);
    EXPECT_EQ("Roofs", Text(d, kRowName + 1));
    SendMessageA(d, WM_VSCROLL, SB_LINEUP, (LPARAM)GetDlgItem(d, kScroll));
    SendMessageA(d, WM_VSCROLL, SB_LINEUP, (LPARAM)GetDlgItem(d, kScroll));
    SendMessageA(d, WM_VSCROLL, SB_LINEUP, (LPARAM)GetDlgItem(d, kScroll));
    EXPECT_EQ(0, LayerFirstRow) << "clamped at the top";

    RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    WriteWindowShot(d, KX_ARTEFACT_DIR, "shell_layer_dialog.bmp");
    Click(d, IDCANCEL);
  });
  ASSERT_NE(nullptr, DialogSeen);
  EXPECT_EQ(0, result);
  EXPECT_EQ(1, LayerTable[1].state);
  for (uint8_t k : LayerTable[1].kinds) EXPECT_EQ(1, k);
  EXPECT_EQ(1, LayerColumnSwitch[kColumnObject]);
  EXPECT_EQ(1, LayerTable[200].kinds[kColumnObject]);
  EXPECT_EQ(1, LayerTable[0].kinds[kColumnWall]);
  EXPECT_STREQ("Layer4", LayerTable[3].name);
  EXPECT_STREQ("Layer6", LayerTable[5].name);
  EXPECT_EQ(0, m.p1->drawFlags & kDrawLayerHidden) << "shown again";
  EXPECT_EQ(0, CurLayer);
}

TEST_F(LayerDialog, OkKeepsTheChangesAndTheFirstRenamedLayerBecomesCurrent) {
  int result = RunDialog([&](HWND d) {
    Click(d, kCell + 16 * kColumnWall + 1);  // walls of layer 2 off
    EXPECT_EQ(0, m.p1->drawFlags & kDrawLayerHidden) << "not before OK";
    TypeName(d, 3, "Roofs");
    TypeName(d, 5, "Stairs");
    Click(d, IDOK);
  });
  EXPECT_EQ(1, result);
  EXPECT_STREQ("Roofs", LayerTable[3].name);
  EXPECT_STREQ("Stairs", LayerTable[5].name);
  EXPECT_EQ(3, CurLayer) << "renames are applied newest first";
  EXPECT_EQ(3, LayerColumnLayer[LayerActiveColumn]);
  EXPECT_EQ(0, LayerTable[1].kinds[kColumnWall]);
  EXPECT_NE(0, m.p1->drawFlags & kDrawLayerHidden) << "hidden after OK";
  EXPECT_EQ(0, LayerFirstRow);
}

TEST_F(LayerDialog, TheFirstRowIsKeptBetweenOpenings) {
  RunDialog([&](HWND d) {
    SendMessageA(d, WM_VSCROLL, SB_PAGEDOWN, (LPARAM)GetDlgItem(d, kScroll));
    Click(d, IDOK);
  });
  EXPECT_EQ(16, LayerFirstRow);
  RunDialog([&](HWND d) {
    EXPECT_EQ("17", Text(d, kRowCheck));
    EXPECT_EQ(16, GetScrollPos(GetDlgItem(d, kScroll), SB_CTL));
    Click(d, IDCANCEL);
  });
}

}  // namespace

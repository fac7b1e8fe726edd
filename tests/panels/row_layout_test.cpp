// The row layout: rule placement at several scale factors (and with value fields as wide as a
// sample text in several fonts), one-line layout, wrapping into lines with separators and runs
// kept together, the shape list, and turning rows between their floating and docked forms.
#include "panels/row_layout.h"

#include "core/core.h"
#include "core/options.h"
#include "panels/panels.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

// A panel with one row of buttons built in the test, shown in a displayed set of its own.
class RowLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    set = PanelSet();
    set.look[0] = 12;  // title height
    set.look[1] = 0;   // bottom reserve
    set.look[3] = 2;   // set look byte 2: floating frame width
    set.look[4] = 1;   // set look byte 3: docked frame width
    savedDisplayed = Config.displayedSet;
    Config.displayedSet = &set;
    panel = PanelWindow();
    const uint8_t look[19] = {0, 1, 2, 2, 2, 2, 1, 1, 6, 6, 3, 3, 4, 4, 2, 2, 0, 8, 0x40};
    memcpy(panel.look, look, sizeof look);
    row = PanelRow();
    row.side = kSideBottom;
    panel.rows = &row;
    panel.currentRow = &row;
    Magnify.Set(1);
  }
  void TearDown() override {
    FreeRowShapes(&row);
    Config.displayedSet = savedDisplayed;
    Magnify.Set(1);
  }
  // Buttons of the given widths (height 22); flags per button: 'g' wide gap, 'k' kept with the
  // one before.
  void MakeButtons(const std::vector<int>& widths, const std::string& flags = "") {
    buttons.assign(widths.size(), PanelButton());
    items.assign(widths.size(), PanelItem());
    for (size_t i = 0; i < widths.size(); ++i) {
      items[i].id = 4100 + (int)i;
      items[i].width = (int16_t)widths[i];
      items[i].height = 22;
      buttons[i].item = &items[i];
      buttons[i].panel = &panel;
      buttons[i].width = (int16_t)widths[i];
      buttons[i].height = 22;
      buttons[i].widthRule = buttons[i].heightRule = -1;
      if (i < flags.size() && flags[i] == 'g') buttons[i].layout = kLayoutWideGap;
      if (i < flags.size() && flags[i] == 'k') buttons[i].layout = kLayoutKeepWithPrevious;
      buttons[i].next = i + 1 < widths.size() ? &buttons[i + 1] : nullptr;
    }
    row.buttons = buttons.empty() ? nullptr : &buttons[0];
  }
  std::string Lefts() {
    std::string s;
    for (auto& b : buttons) s += std::to_string(b.left) + "," + std::to_string(b.top) + " ";
    return s;
  }
  PanelSet set;
  PanelSet* savedDisplayed = nullptr;
  PanelWindow panel;
  PanelRow row;
  std::vector<PanelButton> buttons;
  std::vector<PanelItem> items;
};

// ---- one line ---------------------------------------------------------------------------------

TEST_F(RowLayout, OneLineWithSeparatorAndMargins) {
  MakeButtons({24, 24, 24}, "--g");
  EXPECT_EQ(3, LayoutOneLine(&panel, &row));
  // margin 14 (2) + docked frame (1) + 1 = 4; narrow gap 1, wide gap 6
  EXPECT_EQ("4,4 29,4 59,4 ", Lefts());
  EXPECT_EQ(82, buttons[2].right);
  EXPECT_EQ(25, buttons[2].bottom);
  EXPECT_EQ(79, row.lineLayout[2]);  // total width
  EXPECT_EQ(22, row.lineLayout[1]);  // tallest
  EXPECT_EQ(24, row.lineLayout[0]);  // widest run: single buttons
  EXPECT_EQ(86, row.sizes[0]);       // 79 + 2 x 3 + 1
  EXPECT_EQ(29, row.sizes[1]);       // 22 + 2 x 3 + 1
  EXPECT_EQ(86, row.right);
  EXPECT_EQ(0, row.left);
}

TEST_F(RowLayout, OneLineWidestRunCountsKeptButtonsAndGaps) {
  MakeButtons({10, 10, 10, 30}, "-kk-");
  EXPECT_EQ(4, LayoutOneLine(&panel, &row));
  EXPECT_EQ(32, row.lineLayout[0]);  // 10 + 1 + 10 + 1 + 10
}

TEST_F(RowLayout, EmptyRowHasNoLineCount) {
  MakeButtons({});
  EXPECT_EQ(-1, LayoutOneLine(&panel, &row));
  EXPECT_EQ(-1, LayoutInLines(&panel, &row, 2, 100, 4, nullptr));
}

// ---- several lines ----------------------------------------------------------------------------

struct WrapCase {
  const char* name;
  std::vector<int> widths;
  const char* flags;
  int lines, limit, most;
  int result;
  const char* places;  // left,top of each button after a successful layout
};

class RowWrap : public RowLayout, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(RowWrap, Table) {
  const WrapCase& c = GetParam();
  MakeButtons(c.widths, c.flags);
  ASSERT_EQ(c.result, LayoutInLines(&panel, &row, c.lines, c.limit, c.most, nullptr)) << c.name;
  if (c.result > 0) {
    EXPECT_EQ(c.places, Lefts()) << c.name;
  }
}

// Lines start at 4,4; the second line 23 lower (tallest 22 + vertical gap 1), the third 46.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowWrap,
    ::testing::Values(
        WrapCase{"six in two", {10, 10, 10, 10, 10, 10}, "", 2, 40, 2, 2,
                 "4,4 15,4 26,4 4,27 15,27 26,27 "},
        WrapCase{"two too wide, three fit", {10, 10, 10, 10, 10, 10}, "", 2, 25, 4, 3,
                 "4,4 15,4 4,27 15,27 4,50 15,50 "},
        WrapCase{"only the asked count", {10, 10, 10, 10, 10, 10}, "", 2, 25, -1, -1, ""},
        WrapCase{"kept run moves whole", {10, 10, 10, 10, 10}, "---k", 2, 45, 2, 2,
                 "4,4 15,4 26,4 37,4 4,27 "},
        WrapCase{"without the run", {10, 10, 10, 10, 10}, "", 2, 45, 2, 2,
                 "4,4 15,4 26,4 4,27 15,27 "},
        WrapCase{"run wider than the limit", {10, 10, 10, 10}, "--kk", 2, 25, 3, -1, ""},
        WrapCase{"run fits", {10, 10, 10, 10}, "--kk", 2, 35, 3, 2,
                 "4,4 4,27 15,27 26,27 "},
        WrapCase{"one button never wraps", {24}, "", 2, 100, 4, -1, ""},
        WrapCase{"button wider than the limit", {10, 50, 10}, "", 3, 30, 5, -1, ""},
        WrapCase{"separator gap on its line", {10, 10, 10, 10}, "--g-", 2, 30, 2, 2,
                 "4,4 15,4 4,32 15,32 "},
        WrapCase{"fewer than two lines is one line", {10, 10}, "", 1, 5, 1, 1,
                 "4,4 15,4 "}));

TEST_F(RowLayout, WrappedRowSize) {
  MakeButtons({10, 10, 10, 10, 10, 10});
  ASSERT_EQ(3, LayoutInLines(&panel, &row, 3, 25, 3, nullptr));
  EXPECT_EQ(21 + 2 * 3 + 1, row.sizes[0]);
  EXPECT_EQ(22 * 3 + 2 * 1 + 2 * 3 + 1, row.sizes[1]);
}

// ---- rule placement ---------------------------------------------------------------------------

struct ScaleCase {
  double magnify;
  int fixedWidth;  // rule 20
  int fieldWidth;  // value field of 23 pixels, rule 10 rounding up
  int plainField;  // value field of 23 pixels, rule 10 without rounding
};

class RulePlacement : public RowLayout, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RulePlacement, WidthRulesAtScale) {
  const ScaleCase& c = GetParam();
  Magnify.Set(c.magnify);
  MakeButtons({24, 24, 23, 23});
  buttons[1].widthRule = 20;
  items[2].type = items[3].type = kItemValue;
  buttons[2].widthRule = buttons[3].widthRule = 10;
  buttons[2].state = kButtonRoundWidth;
  int height = PlaceRowButtons(&panel);
  EXPECT_EQ(24, buttons[0].width);
  EXPECT_EQ(c.fixedWidth, buttons[1].width);
  EXPECT_EQ(c.fieldWidth, buttons[2].width);
  EXPECT_EQ(c.plainField, buttons[3].width);
  // flow left to right with gap 2, shifted by the docked frame (1) and margin 14 (2)
  EXPECT_EQ(3, buttons[0].left);
  EXPECT_EQ(3 + 24 + 2, buttons[1].left);
  EXPECT_EQ(3 + 24 + 2 + c.fixedWidth + 2, buttons[2].left);
  int width = 24 + 2 + c.fixedWidth + 2 + c.fieldWidth + 2 + c.plainField;
  EXPECT_EQ(width + 2 * 3, row.sizes[0]);
  EXPECT_EQ(22 + 2 * 3, height);
  EXPECT_EQ(height, row.sizes[1]);
}

INSTANTIATE_TEST_SUITE_P(Magnify, RulePlacement,
                         ::testing::Values(ScaleCase{1.0, 20, 30, 10}, ScaleCase{0.5, 10, 25, 5},
                                           ScaleCase{1.5, 30, 30, 15},
                                           ScaleCase{2.0, 40, 40, 20},
                                           ScaleCase{0.1, 5, 24, 3},     // kept at 0.25
                                           ScaleCase{-1.0, 20, 30, 10},  // negative: 1
                                           // 0.45 as a 32-bit float is below 0.45: 10 x 0.45
                                           // rounds to 4, not 5
                                           ScaleCase{0.45, 9, 24, 4},
                                           ScaleCase{10.0, 80, 40, 40}));  // kept at 4

TEST_F(RowLayout, ReferencePlacementBelowAndCentred) {
  MakeButtons({24, 24, 10});
  // button 1 under button 0 (reference anchor 6: left and bottom; own anchor 3: left and top)
  buttons[1].reference = MakeAttachCode(kAttachItem, 6, 4100);
  buttons[1].anchor = MakeAttachCode(kAttachItem, 3, 0);
  // button 2 centred under button 1 (reference anchor 8: centre bottom; own 5: centre top)
  buttons[2].reference = MakeAttachCode(kAttachItem, 8, 4101);
  buttons[2].anchor = MakeAttachCode(kAttachItem, 5, 0);
  PlaceRowButtons(&panel);
  EXPECT_EQ("3,3 3,27 10,51 ", Lefts());  // 22 + gap 2 below; 12 - 5 = 7 in from the left
  EXPECT_EQ(24 + 2 * 3, row.sizes[0]);
  EXPECT_EQ(22 * 3 + 2 * 2 + 2 * 3, row.sizes[1]);
}

TEST_F(RowLayout, ReferenceAtTheLeftSubtractsTheGap) {
  MakeButtons({24, 20});
  // button 1 with its right edge against the left edge of button 0
  buttons[1].reference = MakeAttachCode(kAttachItem, 3, 4100);
  buttons[1].anchor = MakeAttachCode(kAttachItem, 4, 0);
  PlaceRowButtons(&panel);
  EXPECT_EQ(-2 - 20, buttons[1].left - buttons[0].left);
}

TEST_F(RowLayout, FloatingRowHasTitleAndFloatingMargins) {
  MakeButtons({24, 24}, "-g");
  row.side = kSideFloating;
  PlaceRowButtons(&panel);
  // floating frame 2 + margin 12 (4); title 12 above; wide gap 6 instead of 2 before button 1
  EXPECT_EQ("6,18 36,18 ", Lefts());
  EXPECT_EQ(24 + 6 + 24 + 2 * 6, row.sizes[0]);
  EXPECT_EQ(22 + 2 * 6 + 12, row.sizes[1]);
}

TEST_F(RowLayout, TopToBottomFlow) {
  MakeButtons({24, 24});
  panel.look[18] = 0;
  PlaceRowButtons(&panel);
  EXPECT_EQ("3,3 3,27 ", Lefts());
}

// Value fields as wide as a sample text in several fonts, as the start-up sizes them: the
// one-line row grows by exactly the difference of the text widths.
TEST_F(RowLayout, ValueFieldsFromFontsOnOneLine) {
  struct FontCase {
    const char* face;
    int height;
  } fonts[] = {{"Arial", 10}, {"Arial", 14}, {"Times New Roman", 20}, {"Courier New", 16}};
  HDC dc = GetDC(nullptr);
  ASSERT_NE(nullptr, dc);
  int previousText = -1, previousRow = -1;
  for (const FontCase& f : fonts) {
    HFONT font = CreateFontA(f.height, 0, 0, 0, 400, 0, 0, 0, 0, 3, 0, 1, 48, f.face);
    ASSERT_NE(nullptr, font);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(dc, "-000000.000 m", 13, &size));
    SelectObject(dc, old);
    DeleteObject(font);
    MakeButtons({24, size.cx + 2, 24});
    buttons[1].height = (int16_t)(size.cy + 2);
    ASSERT_EQ(3, LayoutOneLine(&panel, &row)) << f.face;
    EXPECT_EQ(24 + 1 + size.cx + 2 + 1 + 24 + 7, row.sizes[0]) << f.face;
    int tallest = size.cy + 2 > 22 ? size.cy + 2 : 22;
    EXPECT_EQ(tallest + 7, row.sizes[1]) << f.face;
    if (previousText >= 0) {
      EXPECT_EQ(size.cx - previousText, row.sizes[0] - previousRow) << f.face;
    }
    previousText = size.cx;
    previousRow = row.sizes[0];
  }
  ReleaseDC(nullptr, dc);
}

// ---- shapes and turning -----------------------------------------------------------------------

TEST_F(RowLayout, TurnRowBetweenDockedAndFloating) {
  MakeButtons({24, 24});
  LayoutOneLine(&panel, &row);
  std::string docked = Lefts();
  int width = row.sizes[0], height = row.sizes[1];
  // F = 2 - 1, T = 12, first row: DX = 4 - 2, DY = 4 - 2
  EXPECT_EQ(5, RowGrowthX(&panel, &row));
  EXPECT_EQ(17, RowGrowthY(&panel, &row));
  EXPECT_EQ(2, RowSideOffsetX(&panel, &row));
  EXPECT_EQ(14, RowSideOffsetY(&panel, &row));
  TurnRow(&panel, &row, kSideFloating);
  EXPECT_EQ(kSideFloating, row.side);
  EXPECT_EQ(width + 5, row.sizes[0]);
  EXPECT_EQ(height + 17, row.sizes[1]);
  EXPECT_EQ(width + 5, row.right);
  EXPECT_EQ("6,18 31,18 ", Lefts());
  TurnRow(&panel, &row, kSideFloating);  // no change
  EXPECT_EQ("6,18 31,18 ", Lefts());
  TurnRow(&panel, &row, kSideLeft);
  EXPECT_EQ(docked, Lefts());
  EXPECT_EQ(width, row.sizes[0]);
  TurnRow(&panel, &row, kSideTop);  // between docked sides only the side byte
  EXPECT_EQ(kSideTop, row.side);
  EXPECT_EQ(docked, Lefts());
}

TEST_F(RowLayout, OtherRowsTurnWithoutFirstRowMargins) {
  PanelRow first = PanelRow();
  panel.rows = &first;
  MakeButtons({24});
  EXPECT_EQ(1, RowGrowthX(&panel, &row));   // 2 x 1 - 1
  EXPECT_EQ(13, RowGrowthY(&panel, &row));  // 2 + 12 - 1
  EXPECT_EQ(0, RowSideOffsetX(&panel, &row));
  EXPECT_EQ(12, RowSideOffsetY(&panel, &row));
}

TEST_F(RowLayout, ShapesAndApplyingOne) {
  MakeButtons({10, 10, 10, 10, 10, 10});
  ASSERT_EQ(6, LayoutOneLine(&panel, &row));
  ASSERT_TRUE(AddRowShape(&row, 1, 0));
  ASSERT_EQ(2, LayoutInLines(&panel, &row, 2, 40, 2, nullptr));
  ASSERT_TRUE(AddRowShape(&row, 2, 40));
  ASSERT_EQ(2, RowShapeCount(&row));
  RowShape* one = RowShapeAt(&row, 0);
  RowShape* two = RowShapeAt(&row, 1);
  EXPECT_EQ(nullptr, RowShapeAt(&row, 2));
  EXPECT_EQ(1, one->lines);
  EXPECT_EQ(0, one->spare);
  EXPECT_EQ(65 + 7, one->width);
  EXPECT_EQ(2, two->lines);
  EXPECT_EQ(40, two->limit);
  EXPECT_EQ(32 + 7, two->width);
  EXPECT_EQ(22 + 1 + 22 + 7, two->height);

  // floating with shape 1: laid out in two lines, then turned to floating
  row.side = kSideFloating;
  row.floatingShape = 1;
  row.dockedShape = 0;
  ApplyRowShape(&panel, &row);
  EXPECT_EQ(kSideFloating, row.side);
  EXPECT_EQ(two->width + 5, row.sizes[0]);
  EXPECT_EQ(two->height + 17, row.sizes[1]);
  EXPECT_EQ("6,18 17,18 28,18 6,41 17,41 28,41 ", Lefts());
  // docked at the left: the docked index, one line
  row.side = kSideLeft;
  ApplyRowShape(&panel, &row);
  EXPECT_EQ(one->width, row.sizes[0]);
  EXPECT_EQ("4,4 15,4 26,4 37,4 48,4 59,4 ", Lefts());
  // an index past the end takes the first shape
  row.dockedShape = 7;
  ApplyRowShape(&panel, &row);
  EXPECT_EQ(one->width, row.sizes[0]);
}

}  // namespace

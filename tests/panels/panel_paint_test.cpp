// KX_TEST_USES_DISPLAY
// Painting of panels and buttons: every button state (up, pressed, held, disabled) and value
// field state (enabled, focused, disabled in the three grey-text looks) drawn from the resource
// library and compared by hash with reference pictures beside the test (tests/panels/data);
// the fallbacks of missing library pictures with the stipple; the sub-panel opener whose
// sub-panel has no pressed button (a trace line, never a box); combo rings; the floating and
// docked frames; a panel window painted through its WM_PAINT; the border strips.
#include "panels/panel_paint.h"

#include "panels/button_pictures.h"
#include "panels/row_layout.h"
#include "reslib/reslib.h"
#include "tests/panels/panel_config_test.h"

#include <stdio.h>

#include <string>
#include <vector>

using namespace panel_test;

namespace {

::testing::Environment* const kTraceEnv =
    ::testing::AddGlobalTestEnvironment(new ScratchTraceEnvironment);

const char kSource[] = R"(config id 1
font value face "Arial" height 14 weight 400
item 4041 button proc Rec
item 4042 toggle proc Rec
item 4011 value look 0 state 0x0300 proc Val
item 4012 value look 0 state 0x0200 proc Val
item 4048 combo look 0 proc Rec
item 4050 button proc Rec
item 4167 toggle group 4167 proc Rec
item 4168 toggle group 4167 proc Rec
item 4169 toggle group 4167 proc Rec
set main style 0 0x00800000 style 1 0x00808080 style 4 0x00B0B0B0 style 5 0x00C8D0D4 style 7 0x00000000 style 12 0
  panel tools id 7000 title "Tools"
    row
      button 4041
      button 4042
      button 4011
      button 4048
      button 4050 sub methods
  panel methods id 7001 title "Methods"
    row
      button 4167
      button 4168
      button 4169
)";

std::string FieldText = "12.50 m";
int32_t Rec(int32_t, int32_t, intptr_t) { return 0; }
int32_t Val(int32_t, int32_t notification, intptr_t argument) {
  if (notification == kNotifyGetText) strcpy((char*)argument, FieldText.c_str());
  return 0;
}

// A 32-bit top-down surface with a memory device context, cleared to a colour no drawing uses.
struct Surface {
  Surface(int w, int h) : width(w), height(h) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < w * h; ++i) bits[i] = kBlank;
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  std::vector<uint32_t> Pixels() const {
    GdiFlush();
    std::vector<uint32_t> p(bits, bits + width * height);
    for (uint32_t& v : p) v &= 0xFFFFFF;
    return p;
  }
  uint32_t At(int x, int y) const { return Pixels()[(size_t)y * width + x]; }
  static constexpr uint32_t kBlank = 0x00FF00FF;
  int width, height;
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  uint32_t* bits = nullptr;
};

uint64_t Fnv1a(const std::vector<uint32_t>& pixels) {
  uint64_t h = 1469598103934665603ull;
  for (uint32_t p : pixels)
    for (int i = 0; i < 3; ++i) {
      h ^= (p >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  return h;
}

// A 24-bit bitmap file of the pixels (bottom-up rows), the form of the reference pictures.
std::string BitmapFileOf(const std::vector<uint32_t>& px, int w, int h) {
  int rowBytes = (w * 3 + 3) & ~3;
  std::string out(54 + (size_t)rowBytes * h, '\0');
  auto put32 = [&](size_t at, uint32_t v) { memcpy(&out[at], &v, 4); };
  auto put16 = [&](size_t at, uint16_t v) { memcpy(&out[at], &v, 2); };
  out[0] = 'B';
  out[1] = 'M';
  put32(2, (uint32_t)out.size());
  put32(10, 54);
  put32(14, 40);
  put32(18, (uint32_t)w);
  put32(22, (uint32_t)h);
  put16(26, 1);
  put16(28, 24);
  put32(34, (uint32_t)(rowBytes * h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = px[(size_t)y * w + x];
      size_t at = 54 + (size_t)(h - 1 - y) * rowBytes + 3 * (size_t)x;
      out[at] = (char)(p & 0xFF);
      out[at + 1] = (char)((p >> 8) & 0xFF);
      out[at + 2] = (char)((p >> 16) & 0xFF);
    }
  return out;
}

std::vector<uint32_t> PixelsOfBitmapFile(const std::string& bytes, int w, int h) {
  std::vector<uint32_t> px;
  int rowBytes = (w * 3 + 3) & ~3;
  if (bytes.size() != 54 + (size_t)rowBytes * h) return px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      size_t at = 54 + (size_t)(h - 1 - y) * rowBytes + 3 * (size_t)x;
      px.push_back((uint8_t)bytes[at] | (uint8_t)bytes[at + 1] << 8 |
                   (uint32_t)(uint8_t)bytes[at + 2] << 16);
    }
  return px;
}

// Compares the surface with tests/panels/data/paint_<name>.bmp by hash; the picture drawn is
// written to the build's artefacts for a reviewer either way.
void ExpectReference(const Surface& s, const std::string& name) {
  std::vector<uint32_t> got = s.Pixels();
  std::string bytes = BitmapFileOf(got, s.width, s.height);
  CreateDirectoryA(KX_ARTEFACT_DIR, nullptr);
  std::string shot = std::string(KX_ARTEFACT_DIR) + "/paint_" + name + ".bmp";
  WriteWholeFile(shot, bytes);
  std::string reference =
      ReadWholeFile(std::string(KX_TEST_DATA_DIR) + "/panels/data/paint_" + name + ".bmp");
  ASSERT_FALSE(reference.empty()) << "reference picture missing; see " << shot;
  EXPECT_EQ(Fnv1a(PixelsOfBitmapFile(reference, s.width, s.height)), Fnv1a(got))
      << name << ": see " << shot;
}

LRESULT CALLBACK TestPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PanelWindow* panel = (PanelWindow*)GetWindowLongPtrA(window, GWLP_USERDATA);
  if (message == WM_PAINT && panel) {
    PaintPanel(window, panel);
    return 0;
  }
  if (message == WM_ERASEBKGND) return 1;
  return DefWindowProcA(window, message, wParam, lParam);
}

class PanelPaintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kConfigLoaded, Load(Compile(kSource)));
    AssignItemProc("Rec", Rec);
    AssignItemProc("Val", Val);
    set = Config.currentSet;
    Config.displayedSet = set;
    set->look[0] = 16;  // caption height
    set->look[3] = 2;   // floating border rings
    set->look[4] = 2;   // docked border rings
    tools = &set->panels[0];
    methods = &set->panels[1];
    const uint8_t look[19] = {0, 1, 2, 2, 2, 2, 2, 2, 6, 6, 3, 3, 3, 3, 3, 3, 0, 8, 0x40};
    for (PanelWindow* p : {tools, methods}) {
      memcpy(p->look, look, sizeof look);
      p->currentRow->side = kSideTop;
      for (PanelButton* b = p->currentRow->buttons; b; b = b->next) {
        b->panel = p;
        b->width = b->item->type == kItemValue ? 80 : b->item->type == kItemCombo ? 60 : 24;
        b->height = b->item->type <= kItemToggle ? 22 : 20;
      }
      LayoutOneLine(p, p->currentRow);
    }
    font = CreateFontA(-12, 0, 0, 0, 400, 0, 0, 0, 0, 3, 0, 1, 48, "Arial");
    Config.fonts->font = font;
    MakePanelPaintObjects(set);
    LoadCloseBoxPictures();
    PanelPaint.greyText = kGreyTextShadowed;
    PanelPaint.panelsActive = 1;

    WNDCLASSA wc = {};
    wc.lpfnWndProc = TestPanelProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "kxPaintTestPanel";
    RegisterClassA(&wc);
    window = CreateWindowExA(0, "kxPaintTestPanel", "", WS_POPUP, 40, 40, 300, 80, nullptr,
                             nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);
    tools->window = methods->window = window;
    tools->flags |= kPanelVisible;
    methods->flags |= kPanelVisible;
    DrawLibraryPicture = dllResourceStretchDIBits;
  }
  void TearDown() override {
    DrawLibraryPicture = dllResourceStretchDIBits;
    Focus = FocusList();
    if (window) DestroyWindow(window);
    FreePanelPaintObjects();
    Config.fonts->font = nullptr;
    DeleteObject(font);
    InitPanelSystem();
  }
  PanelButton* Button(PanelWindow* p, int index) {
    PanelButton* b = p->currentRow->buttons;
    while (index-- > 0) b = b->next;
    return b;
  }
  // One button drawn alone on a surface with room for its rings, moved to (6, 6).
  void DrawAlone(Surface& s, PanelWindow* p, PanelButton* b) {
    int16_t left = b->left, top = b->top, right = b->right, bottom = b->bottom;
    b->left = 6;
    b->top = 6;
    b->right = (int16_t)(6 + right - left);
    b->bottom = (int16_t)(6 + bottom - top);
    PaintButton(s.dc, p, b);
    b->left = left;
    b->top = top;
    b->right = right;
    b->bottom = bottom;
  }
  PanelSet* set = nullptr;
  PanelWindow* tools = nullptr;
  PanelWindow* methods = nullptr;
  HWND window = nullptr;
  HFONT font = nullptr;
};

// ---- buttons ----------------------------------------------------------------------------------

TEST_F(PanelPaintTest, ButtonStatesMatchTheirReferences) {
  PanelButton* zoom = Button(tools, 0);
  PanelItem* item = zoom->item;
  struct {
    const char* name;
    uint16_t itemState, buttonState;
    int drawState;
  } states[] = {
      {"button_up", 0, 0, kDrawUp},
      {"button_pressed", kItemPressed, 0, kDrawPressed},
      {"button_held", 0, kButtonLatched, kDrawHeld},
      {"button_disabled", kItemDisabled, 0, kDrawDisabled},
  };
  std::vector<std::vector<uint32_t>> pictures;
  for (auto& st : states) {
    item->state = st.itemState;
    zoom->state = st.buttonState;
    EXPECT_EQ(st.drawState, ButtonDrawState(zoom)) << st.name;
    Surface s(36, 34);
    DrawAlone(s, tools, zoom);
    ExpectReference(s, st.name);
    pictures.push_back(s.Pixels());
    // the library picture of the state fills the button; one ring of the frame colour
    EXPECT_EQ(0x000000u, s.At(6, 5)) << st.name;
    EXPECT_EQ(Surface::kBlank, s.At(5, 5)) << st.name << ": ring corners stay undrawn";
  }
  for (size_t a = 0; a < pictures.size(); ++a)
    for (size_t b = a + 1; b < pictures.size(); ++b) EXPECT_NE(pictures[a], pictures[b]);
}

// A library without the disabled and held pictures: a disabled button shows its up picture with
// the stipple, a held one its pressed picture.
int32_t LibraryWithoutHeldOrDisabled(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h,
                                     int32_t usage, uint32_t rop, int32_t id) {
  int k = id % 4;  // groups start at multiples of 4
  if (k == kPictureHeld || k == kPictureDisabled) return 0;
  return dllResourceStretchDIBits(dc, x, y, w, h, usage, rop, id);
}

TEST_F(PanelPaintTest, MissingLibraryPicturesFallBack) {
  PanelButton* zoom = Button(tools, 0);
  PanelItem* item = zoom->item;
  Surface up(36, 34), pressed(36, 34);
  DrawAlone(up, tools, zoom);
  item->state = kItemPressed;
  DrawAlone(pressed, tools, zoom);

  DrawLibraryPicture = LibraryWithoutHeldOrDisabled;
  item->state = 0;
  zoom->state = kButtonLatched;
  Surface held(36, 34);
  DrawAlone(held, tools, zoom);
  EXPECT_EQ(pressed.Pixels(), held.Pixels());

  zoom->state = 0;
  item->state = kItemDisabled;
  Surface disabled(36, 34);
  DrawAlone(disabled, tools, zoom);
  ExpectReference(disabled, "button_disabled_fallback");
  // the oracle: the up picture with the stipple anded over it from (left + 2, top + 2)
  HGDIOBJ old = SelectObject(up.dc, PanelPaint.stipple);
  SetTextColor(up.dc, RGB(0, 0, 0));
  SetBkColor(up.dc, RGB(255, 255, 255));
  PatBlt(up.dc, 6 + 2, 6 + 2, 23 - 3, 21 - 3, kStippleRop);  // right - left - 3, bottom - top - 3
  SelectObject(up.dc, old);
  EXPECT_EQ(up.Pixels(), disabled.Pixels());

  // a missing picture without fallback leaves only the rings
  DrawLibraryPicture = [](HDC, int32_t, int32_t, int32_t, int32_t, int32_t, uint32_t,
                          int32_t) -> int32_t { return 0; };
  item->state = 0;
  Surface none(36, 34);
  DrawAlone(none, tools, zoom);
  EXPECT_EQ(Surface::kBlank, none.At(15, 15));
  EXPECT_EQ(0x000000u, none.At(10, 5));
}

TEST_F(PanelPaintTest, ToggleAndRangeItemPictures) {
  PanelButton* toggle = Button(tools, 1);
  toggle->item->state = kItemPressed;
  Surface s(36, 34);
  DrawAlone(s, tools, toggle);
  ExpectReference(s, "toggle_pressed");
  // an item of the configuration's own range without picture files shows the group 4000
  Surface own(36, 34), group(36, 34);
  int32_t id = toggle->item->id;
  toggle->item->id = 10007;
  toggle->item->state = 0;
  DrawAlone(own, tools, toggle);
  toggle->item->id = id;
  dllResourceStretchDIBits(group.dc, 6, 6, 24, 22, DIB_RGB_COLORS, SRCCOPY, kRangeItemGroup);
  std::vector<uint32_t> a = own.Pixels(), b = group.Pixels();
  for (int y = 6; y < 28; ++y)
    for (int x = 6; x < 30; ++x) ASSERT_EQ(b[y * 36 + x], a[y * 36 + x]) << x << "," << y;
}

TEST_F(PanelPaintTest, HiddenButtonsAndInvisiblePanelsDrawNothing) {
  PanelButton* zoom = Button(tools, 0);
  Surface s(36, 34);
  zoom->state = kButtonHidden;
  DrawAlone(s, tools, zoom);
  zoom->state = 0;
  zoom->item->state = kItemHidden;
  DrawAlone(s, tools, zoom);
  zoom->item->state = 0;
  tools->flags &= ~kPanelVisible;
  DrawAlone(s, tools, zoom);
  tools->flags |= kPanelVisible;
  HWND w = tools->window;
  tools->window = nullptr;
  DrawAlone(s, tools, zoom);
  tools->window = w;
  for (uint32_t p : s.Pixels()) ASSERT_EQ(Surface::kBlank, p);
}

// A value field whose procedure gave no text has no width (its right edge left of its left
// edge): nothing of it, not its sunken border, may fall on the button beside it.
TEST_F(PanelPaintTest, ButtonsWithoutAreaDrawNothing) {
  for (int index : {0, 2}) {  // a picture button and a value field
    PanelButton* b = Button(tools, index);
    Surface s(36, 34);
    int16_t right = b->right, bottom = b->bottom;
    struct {
      int16_t width, height;
    } sizes[] = {{0, 22}, {24, 0}, {0, 0}};
    for (auto& size : sizes) {
      b->right = (int16_t)(b->left + size.width - 1);
      b->bottom = (int16_t)(b->top + size.height - 1);
      DrawAlone(s, tools, b);
    }
    b->right = right;
    b->bottom = bottom;
    for (uint32_t p : s.Pixels()) ASSERT_EQ(Surface::kBlank, p) << "button " << index;
  }
}

// ---- the sub-panel opener ---------------------------------------------------------------------

TEST_F(PanelPaintTest, OpenerShowsThePressedButtonOfItsSubPanel) {
  PanelButton* opener = Button(tools, 4);
  ASSERT_EQ(methods, opener->subPanel);
  Surface first(36, 34), second(36, 34), shown(36, 34);
  DrawAlone(first, methods, Button(methods, 0));
  DrawAlone(second, methods, Button(methods, 1));

  Button(methods, 1)->item->state = kItemPressed;
  DrawAlone(shown, tools, opener);
  // the state is the opener's own (up): the picture is the sub-panel item's up picture
  EXPECT_EQ(shown.Pixels(), [&] {
    Button(methods, 1)->item->state = 0;
    Surface s(36, 34);
    DrawAlone(s, methods, Button(methods, 1));
    return s.Pixels();
  }());

  // with its own picture flag the opener shows its own item
  opener->state = kButtonOwnPicture;
  Surface own(36, 34);
  DrawAlone(own, tools, opener);
  EXPECT_NE(shown.Pixels(), own.Pixels());
}

TEST_F(PanelPaintTest, SubPanelWithoutAPressedButtonShowsNoBoxAndItsFirstButton) {
  PanelButton* opener = Button(tools, 4);
  Surface first(36, 34);
  DrawAlone(first, methods, Button(methods, 0));
  TakeTraceText();
  BoxRecorder boxes;
  Surface a(36, 34), b(36, 34);
  DrawAlone(a, tools, opener);
  DrawAlone(b, tools, opener);
  EXPECT_TRUE(boxes.boxes.empty()) << "painting showed a box: " << boxes.boxes[0].text;
  EXPECT_EQ(first.Pixels(), a.Pixels());
  EXPECT_EQ(first.Pixels(), b.Pixels());
  std::string trace = TakeTraceText();
  const std::string line = "No button is pressed in panel methods";
  size_t at = trace.find(line);
  ASSERT_NE(std::string::npos, at) << trace;
  EXPECT_EQ(std::string::npos, trace.find(line, at + 1)) << "traced more than once";
}

// ---- value fields and combo boxes -------------------------------------------------------------

TEST_F(PanelPaintTest, ValueFieldStatesMatchTheirReferences) {
  PanelButton* field = Button(tools, 2);
  PanelItem* item = field->item;
  COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  if (grey == 0) grey = RGB(128, 128, 128);
  struct {
    const char* name;
    uint16_t disabled;
    int greyText;
    bool focused;
    COLORREF text, back;  // the text's colour and the background behind it
  } states[] = {
      {"field_enabled", 0, kGreyTextShadowed, false, GetSysColor(COLOR_MENUTEXT),
       GetSysColor(COLOR_WINDOW)},
      {"field_focused", 0, kGreyTextShadowed, true, GetSysColor(COLOR_HIGHLIGHTTEXT),
       GetSysColor(COLOR_HIGHLIGHT)},
      {"field_disabled_shadowed", kItemDisabled, kGreyTextShadowed, false,
       GetSysColor(COLOR_MENUTEXT), GetSysColor(COLOR_MENU)},
      {"field_disabled_no", kItemDisabled, kGreyTextSystem, false, grey,
       GetSysColor(COLOR_WINDOW)},
      {"field_disabled_light", kItemDisabled, kGreyTextLight, false, RGB(192, 192, 192),
       GetSysColor(COLOR_WINDOW)},
  };
  auto rgb = [](COLORREF c) -> uint32_t {
    return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
  };
  for (auto& st : states) {
    item->state = (uint16_t)((item->state & ~kItemDisabled) | st.disabled);
    PanelPaint.greyText = st.greyText;
    Focus = FocusList();
    if (st.focused) {
      Focus.count = 1;
      Focus.current = item->id;  // the current field by identifier
      Focus.ids[0] = item->id;
      Focus.markShown = 1;
    }
    Surface s(92, 32);
    DrawAlone(s, tools, field);
    ExpectReference(s, st.name);
    // the sunken border: dark grey top left, white bottom right, black inside top left
    EXPECT_EQ(0x808080u, s.At(6, 6)) << st.name;
    EXPECT_EQ(0xFFFFFFu, s.At(85, 25)) << st.name;
    EXPECT_EQ(0x000000u, s.At(7, 7)) << st.name;
    EXPECT_EQ(0xC0C0C0u, s.At(84, 24)) << st.name;
    // inside the border: the text in its colour on its background, nothing else
    int text = 0, back = 0, other = 0;
    std::vector<uint32_t> px = s.Pixels();
    for (int y = 8; y < 24; ++y)
      for (int x = 8; x < 84; ++x) {
        uint32_t p = px[(size_t)y * 92 + x];
        if (p == rgb(st.text)) ++text;
        else if (p == rgb(st.back)) ++back;
        else if (!(st.greyText == kGreyTextShadowed && st.disabled && p == 0xFFFFFF)) ++other;
      }
    EXPECT_GT(text, 20) << st.name;
    EXPECT_GT(back, 200) << st.name;
    EXPECT_EQ(0, other) << st.name;
  }
  // an open field editor draws the field itself
  PanelPaint.editorButton = field;
  Surface s(92, 32);
  DrawAlone(s, tools, field);
  PanelPaint.editorButton = nullptr;
  for (uint32_t p : s.Pixels()) ASSERT_EQ(Surface::kBlank, p);
}

TEST(PanelPaintOptions, DisabledTextLookFromTheOption) {
  EXPECT_EQ(kGreyTextSystem, GreyTextLookOf("no"));
  EXPECT_EQ(kGreyTextSystem, GreyTextLookOf("No"));
  EXPECT_EQ(kGreyTextShadowed, GreyTextLookOf("shadowed"));
  EXPECT_EQ(kGreyTextShadowed, GreyTextLookOf("SHADOWED"));
  EXPECT_EQ(kGreyTextLight, GreyTextLookOf("yes"));
  EXPECT_EQ(kGreyTextLight, GreyTextLookOf(""));
  EXPECT_EQ(kGreyTextLight, GreyTextLookOf(nullptr));
  EXPECT_EQ(kGreyTextShadowed, PanelPaintState().greyText);  // the option's default
}

TEST_F(PanelPaintTest, CentredTextAsWideAsTheFieldStartsAtTheLeftOfItsBox) {
  PanelButton* field = Button(tools, 2);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent;
  GetTextExtentPoint32A(dc, FieldText.c_str(), (int)FieldText.size(), &extent);
  SelectObject(dc, old);
  DeleteDC(dc);
  // the text box is the button less 2 on the left and 1 on the right: as wide as the text
  field->right = (int16_t)(field->left + extent.cx + 3 - 1);
  Surface centred(extent.cx + 20, 32), left(extent.cx + 20, 32);
  field->item->state = 0x0300;  // centred
  DrawAlone(centred, tools, field);
  field->item->state = 0x0200;  // at the margin, which is 0
  DrawAlone(left, tools, field);
  EXPECT_EQ(left.Pixels(), centred.Pixels());
  // a wider field moves the centred text but not the left-aligned one
  field->right = (int16_t)(field->right + 20);
  Surface centredWide(extent.cx + 40, 32), leftWide(extent.cx + 40, 32);
  field->item->state = 0x0300;
  DrawAlone(centredWide, tools, field);
  field->item->state = 0x0200;
  DrawAlone(leftWide, tools, field);
  EXPECT_NE(leftWide.Pixels(), centredWide.Pixels());
}

TEST_F(PanelPaintTest, ComboRingsOnlyFromTwoButtonRings) {
  PanelButton* combo = Button(tools, 3);
  Surface one(76, 36);
  tools->look[1] = 1;
  DrawAlone(one, tools, combo);
  for (uint32_t p : one.Pixels()) ASSERT_EQ(Surface::kBlank, p);
  Surface three(76, 36);
  tools->look[1] = 3;
  DrawAlone(three, tools, combo);
  // two rings around the rectangle widened by one: at 2 and 3 pixels from the button
  EXPECT_EQ(Surface::kBlank, three.At(20, 5));
  EXPECT_EQ(0x000000u, three.At(20, 4));
  EXPECT_EQ(0x000000u, three.At(20, 3));
  EXPECT_EQ(Surface::kBlank, three.At(20, 2));
  EXPECT_EQ(0x000000u, three.At(6 + 60 + 1, 15));
  EXPECT_EQ(Surface::kBlank, three.At(20, 15));  // the control draws its inside
}

TEST_F(PanelPaintTest, ItemThatDrawsItselfGetsTheRecord) {
  static ItemDrawRecord seen;
  static int calls;
  calls = 0;
  AssignItemProc("Rec", [](int32_t, int32_t notification, intptr_t argument) -> int32_t {
    if (notification == kNotifyDraw) {
      seen = *(ItemDrawRecord*)argument;
      ++calls;
      RECT r = {seen.left, seen.top, seen.right, seen.bottom};
      FillRect(seen.dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    }
    return 0;
  });
  PanelButton* zoom = Button(tools, 0);
  zoom->item->state = kItemDrawsItself | kItemDisabled;
  Surface s(36, 34);
  DrawAlone(s, tools, zoom);
  ASSERT_EQ(1, calls);
  EXPECT_EQ(kDrawDisabled, seen.state);
  EXPECT_EQ(6, seen.left);
  EXPECT_EQ(6, seen.top);
  EXPECT_EQ(30, seen.right);
  EXPECT_EQ(28, seen.bottom);
  // white with the stipple: black where the pattern has zero bits, from (8, 8) on
  EXPECT_EQ(0xFFFFFFu, s.At(7, 7));
  int black = 0;
  for (int x = 8; x < 16; ++x) black += s.At(x, 8) == 0;
  EXPECT_EQ(2, black);  // 0xEE and 0xDD rows: two zero bits in each eight
}

// ---- frames and whole panels ------------------------------------------------------------------

TEST_F(PanelPaintTest, FloatingFrameWithCaptionTitleAndCloseBox) {
  ASSERT_NE(nullptr, PanelPaint.closeBox[0]);
  ASSERT_NE(nullptr, PanelPaint.closeBox[1]);
  tools->currentRow->side = kSideFloating;
  Surface s(120, 60);
  RECT rect = {0, 0, 120, 60};
  PaintPanelFrame(s.dc, &rect, tools);
  ExpectReference(s, "frame_floating");
  EXPECT_EQ(0xC0C0C0u, s.At(5, 0));     // outer top light grey
  EXPECT_EQ(0x000000u, s.At(119, 5));   // outer right black
  EXPECT_EQ(0xFFFFFFu, s.At(5, 1));     // inner top white
  EXPECT_EQ(0x808080u, s.At(118, 5));   // inner right dark grey
  EXPECT_EQ(0x000080u, s.At(60, 4));    // active caption (style word 0, 0x00BBGGRR)

  // pressed close box and inactive caption
  PanelPaint.closeBoxPanel = tools;
  PanelPaint.closeBoxPressed = 1;
  PanelPaint.panelsActive = 0;
  Surface p(120, 60);
  PaintPanelFrame(p.dc, &rect, tools);
  PanelPaint.closeBoxPanel = nullptr;
  ExpectReference(p, "frame_floating_inactive_pressed");
  EXPECT_EQ(0x808080u, p.At(60, 4));

  // an empty title leaves the caption bar plain
  tools->helpText = "";
  PanelPaint.panelsActive = 1;
  Surface e(120, 60);
  PaintPanelFrame(e.dc, &rect, tools);
  for (int y = 3; y < 3 + 16; ++y)
    for (int x = 3; x < 120 - 2 - 16; ++x) ASSERT_EQ(0x000080u, e.At(x, y)) << x << "," << y;
}

TEST_F(PanelPaintTest, DockedFrameAndMovingOutline) {
  Surface s(60, 30);
  RECT rect = {0, 0, 60, 30};
  PaintPanelFrame(s.dc, &rect, tools);
  ExpectReference(s, "frame_docked");
  EXPECT_EQ(0x808080u, s.At(0, 10));
  EXPECT_EQ(0xFFFFFFu, s.At(1, 10));
  EXPECT_EQ(0xFFFFFFu, s.At(0, 29));  // the one white pixel at the bottom left

  // the moving outline: as many outlines as the docked border rings, in the caller's pen
  Surface o(60, 30);
  PanelPaint.movingOutline = 1;
  HGDIOBJ old = SelectObject(o.dc, GetStockObject(BLACK_PEN));
  PaintPanelFrame(o.dc, &rect, tools);
  SelectObject(o.dc, old);
  PanelPaint.movingOutline = 0;
  EXPECT_EQ(0x000000u, o.At(30, 0));
  EXPECT_EQ(0x000000u, o.At(30, 1));
  EXPECT_EQ(Surface::kBlank, o.At(30, 2));
  EXPECT_EQ(0x000000u, o.At(59, 15));
  EXPECT_EQ(0x000000u, o.At(58, 15));
  EXPECT_EQ(Surface::kBlank, o.At(57, 15));
}

// The panel window paints itself through WM_PAINT: read back from the screen.
TEST_F(PanelPaintTest, PanelWindowPaintsThroughItsPaintMessage) {
  Button(tools, 1)->item->state = kItemPressed;
  Button(methods, 0)->item->state = kItemPressed;
  TurnRow(tools, tools->currentRow, kSideFloating);
  int w = tools->currentRow->sizes[0], h = tools->currentRow->sizes[1];
  SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)tools);
  SetWindowPos(window, HWND_TOP, 40, 40, w, h, SWP_SHOWWINDOW);
  UpdateWindow(window);
  GdiFlush();
  Surface s(w, h);
  HDC dc = GetDC(window);
  BitBlt(s.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
  ExpectReference(s, "panel_window");

  // redrawing an item draws its buttons through the hook, clipped to the inner area: the
  // window then shows the pressed picture where the up picture was
  PanelButton* zoom = Button(tools, 0);
  zoom->item->controls = zoom;
  Surface pressed(36, 34);
  zoom->item->state = kItemPressed;
  DrawAlone(pressed, tools, zoom);
  RedrawItem(zoom->item->id);
  GdiFlush();
  Surface after(w, h);
  dc = GetDC(window);
  BitBlt(after.dc, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  ReleaseDC(window, dc);
  std::vector<uint32_t> want = pressed.Pixels(), got = after.Pixels();
  for (int y = 0; y < 22; ++y)
    for (int x = 0; x < 24; ++x)
      ASSERT_EQ(want[(size_t)(6 + y) * 36 + 6 + x],
                got[(size_t)(zoom->top + y) * w + zoom->left + x])
          << x << "," << y;
  // the paint-skip mark skips one paint
  tools->paintSkip = 1;
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  EXPECT_EQ(0, tools->paintSkip);
}

TEST_F(PanelPaintTest, BorderStripsPaintTheirBackground) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = BorderStripProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "kxPaintTestStrip";
  RegisterClassA(&wc);
  struct {
    int side;
    int x;
    uint32_t colour;
  } cases[] = {{kSideLeft, 39, 0x808080}, {kSideRight, 2, 0xFFFFFF}, {kSideTop, -1, 0}};
  for (auto& c : cases) {
    HWND strip = CreateWindowExA(0, "kxPaintTestStrip", "", WS_POPUP, 0, 0, 40, 30, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, strip);
    SetWindowLongPtrA(strip, GWLP_USERDATA, c.side);
    Surface s(40, 30);
    EXPECT_EQ(1, SendMessageA(strip, WM_ERASEBKGND, (WPARAM)s.dc, 0));
    EXPECT_EQ(0x808080u, s.At(20, 0));
    EXPECT_EQ(0xFFFFFFu, s.At(20, 1));
    EXPECT_EQ(0x808080u, s.At(20, 27));
    EXPECT_EQ(0xFFFFFFu, s.At(20, 29));
    EXPECT_EQ(0xB0B0B0u, s.At(20, 15));  // style word 4
    if (c.x >= 0) {
      EXPECT_EQ(c.colour, s.At(c.x, 15)) << c.side;
    }
    DestroyWindow(strip);
  }
}

}  // namespace

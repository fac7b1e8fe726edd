// Picture files of the configuration's own button items: the files a bitmap ini names per item
// and state, loaded from the bitmap folder or the program's folder; the refusals of unsuitable
// files with their trace-window lines (bad pixel offset, compression, image size, a file shorter
// than its header, sizes no button has); old-style headers refused silently; pictures shared
// between loads; and the painting of a button from its own pictures.
#include "panels/button_pictures.h"

#include "panels/panel_paint.h"
#include "tests/panels/panel_config_test.h"

#include <stdio.h>

#include <string>
#include <vector>

using namespace panel_test;

namespace {

struct BitmapSpec {
  int width = 4, height = 3, bits = 8;
  uint32_t colours = 0;       // colours-used field
  int tableEntries = 256;     // entries actually written
  int32_t offsetDelta = 0;    // added to the correct pixel offset
  uint32_t compression = 0;
  int32_t imageSizeDelta = 0;
  bool imageSizeZero = false;
  int headerSize = 40;
  int cutPixels = 0;          // bytes left off the end
};

// An uncompressed bitmap file whose pixel bytes count up from 1 and whose colour table entries
// are (i, 255 - i, i / 2) with a reserved byte of 0x5A (which the loader clears).
std::string BitmapFile(const BitmapSpec& s) {
  int rowBytes = (s.width * s.bits + 31) / 32 * 4;
  uint32_t image = (uint32_t)(rowBytes * s.height);
  std::string out;
  auto put = [&](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out += (char)((v >> (8 * i)) & 0xFF);
  };
  uint32_t offset = 14 + s.headerSize + 4 * s.tableEntries + s.offsetDelta;
  out += "BM";
  put(offset + image, 4);
  put(0, 4);
  put(offset, 4);
  if (s.headerSize == 12) {
    put(12, 4);
    put((uint32_t)s.width, 2);
    put((uint32_t)s.height, 2);
    put(1, 2);
    put((uint32_t)s.bits, 2);
  } else {
    put(40, 4);
    put((uint32_t)s.width, 4);
    put((uint32_t)s.height, 4);
    put(1, 2);
    put((uint32_t)s.bits, 2);
    put(s.compression, 4);
    put(s.imageSizeZero ? 0 : image + s.imageSizeDelta, 4);
    put(2835, 4);
    put(2835, 4);
    put(s.colours, 4);
    put(0, 4);
  }
  for (int i = 0; i < s.tableEntries; ++i) {
    out += (char)i;
    out += (char)(255 - i);
    out += (char)(i / 2);
    out += (char)0x5A;
  }
  for (uint32_t i = 0; i < image; ++i) out += (char)(i + 1);
  out.resize(out.size() - (size_t)s.cutPixels);
  return out;
}

class PictureFiles : public TraceWindowSuite {
 protected:
  void SetUp() override {
    TraceWindowSuite::SetUp();
    ini = folder.File("kxbitmap.ini");
    SetButtonPictureSource(ini.c_str(), folder.path.c_str());
  }
  void TearDown() override {
    FreeButtonPictures();
    SetButtonPictureSource("", "");
  }
  std::string Write(const char* name, const BitmapSpec& spec) {
    WriteWholeFile(folder.File(name), BitmapFile(spec));
    return name;
  }
  // The trace-window lines written since the last call.
  std::string Lines() {
    std::vector<std::string> lines = TraceWindowLines();
    std::string fresh;
    for (size_t i = seenLines; i < lines.size(); ++i) fresh += lines[i] + "\n";
    seenLines = lines.size();
    return fresh;
  }
  size_t seenLines = 0;
  ScratchFolder folder;
  std::string ini;
};

TEST_F(PictureFiles, AcceptedFileBecomesADrawingBitmap) {
  BitmapSpec s;
  Write("ok.bmp", s);  // 8 bits, offset 54 + 1024 = 1078
  ButtonPicture* p = LoadBitmapFile("ok.bmp");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(p, ButtonPictures);
  EXPECT_EQ(4, p->bitmap->width);
  EXPECT_EQ(3, p->bitmap->height);
  EXPECT_EQ(8, p->bitmap->info->bmiHeader.biBitCount);
  EXPECT_EQ(256u, p->bitmap->info->bmiHeader.biClrUsed);
  RGBQUAD q = p->bitmap->info->bmiColors[10];
  EXPECT_EQ(10, q.rgbBlue);
  EXPECT_EQ(245, q.rgbGreen);
  EXPECT_EQ(5, q.rgbRed);
  EXPECT_EQ(0, q.rgbReserved);
  EXPECT_EQ(1, p->bitmap->pixels[0]);
  EXPECT_EQ(12, p->bitmap->pixels[11]);
  EXPECT_EQ("", Lines());
}

struct RefusalCase {
  const char* name;
  BitmapSpec spec;
  const char* line;  // the trace-window line, "" for none
};

TEST_F(PictureFiles, UnsuitableFilesAreRefused) {
  auto with = [](auto change) {
    BitmapSpec s;
    change(s);
    return s;
  };
  const RefusalCase cases[] = {
      {"offset.bmp", with([](BitmapSpec& s) { s.offsetDelta = -4; }),
       "bfOffBits error in bitmap offset.bmp"},
      {"old.bmp", with([](BitmapSpec& s) { s.headerSize = 12; }), ""},
      {"rle.bmp", with([](BitmapSpec& s) { s.compression = BI_RLE8; }),
       "Compressed bitmap (rle.bmp) can't be processed"},
      {"size.bmp", with([](BitmapSpec& s) { s.imageSizeDelta = 4; }),
       "biSizeImage error in bitmap size.bmp"},
      {"short.bmp", with([](BitmapSpec& s) { s.cutPixels = 3; }),
       "Bitmap short.bmp is shorter than its header says"},
      {"huge.bmp", with([](BitmapSpec& s) {
         s.width = 100000;
         s.height = 1;
         s.imageSizeZero = true;
         s.cutPixels = 100000;
       }),
       "No space for bitmap huge.bmp"},
      {"counted.bmp", with([](BitmapSpec& s) { s.colours = 16; }),  // table of 256 written
       "bfOffBits error in bitmap counted.bmp"},
  };
  for (const RefusalCase& c : cases) {
    Write(c.name, c.spec);
    Lines();
    EXPECT_EQ(nullptr, LoadBitmapFile(c.name)) << c.name;
    std::string lines = Lines();
    if (*c.line) {
      EXPECT_NE(std::string::npos, lines.find(c.line)) << c.name << ": " << lines;
    } else {
      EXPECT_EQ("", lines) << c.name;
    }
  }
  EXPECT_EQ(nullptr, ButtonPictures);
  EXPECT_EQ(nullptr, LoadBitmapFile("missing.bmp"));
}

TEST_F(PictureFiles, CountedTablesAndZeroImageSize) {
  BitmapSpec s;
  s.colours = 16;
  s.tableEntries = 16;
  Write("sixteen.bmp", s);
  ButtonPicture* p = LoadBitmapFile("sixteen.bmp");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(16u, p->bitmap->info->bmiHeader.biClrUsed);
  BitmapSpec z;
  z.imageSizeZero = true;
  Write("zero.bmp", z);  // an uncompressed file may leave its image size to be counted
  EXPECT_NE(nullptr, LoadBitmapFile("zero.bmp"));
  BitmapSpec deep;
  deep.bits = 24;
  deep.tableEntries = 0;
  Write("deep.bmp", deep);
  ButtonPicture* d = LoadBitmapFile("deep.bmp");
  ASSERT_NE(nullptr, d);
  EXPECT_EQ(24, d->bitmap->info->bmiHeader.biBitCount);
}

TEST_F(PictureFiles, TheProgramFolderIsTheSecondPlace) {
  std::string path = std::string(GetProgramFolder()) + "kx_button_picture_test.bmp";
  WriteWholeFile(path, BitmapFile(BitmapSpec()));
  ButtonPicture* p = LoadBitmapFile("kx_button_picture_test.bmp");
  DeleteFileA(path.c_str());
  EXPECT_NE(nullptr, p);
}

TEST_F(PictureFiles, ItemsTakeTheirPicturesFromTheIni) {
  BitmapSpec normal, pressed;
  normal.width = 20;
  normal.height = 18;
  pressed.width = 20;
  pressed.height = 18;
  Write("n.bmp", normal);
  Write("p.bmp", pressed);
  WriteWholeFile(ini,
                 "[bitmap]\r\nsurface_0=n.bmp\r\nsurface_1=p.bmp\r\nsurface_x=n.bmp\r\n"
                 "other_0=missing.bmp\r\n");
  PanelItem item = {};
  item.id = 10001;
  item.type = kItemToggle;
  item.key = "surface";
  LoadButtonPictures(&item);
  EXPECT_EQ(10001, item.look);
  EXPECT_TRUE(item.state & kItemOwnPictures);
  EXPECT_EQ(20, item.width);
  EXPECT_EQ(18, item.height);
  EXPECT_NE(nullptr, FindButtonPicture(10001, 0));
  EXPECT_NE(nullptr, FindButtonPicture(10001, 1));
  EXPECT_EQ(nullptr, FindButtonPicture(10001, 2));
  EXPECT_NE(nullptr, FindButtonPicture(10001, 3));
  int count = 0;
  for (ButtonPicture* p = ButtonPictures; p; p = p->next) ++count;
  EXPECT_EQ(3, count);
  // loading again (the same look) shares the loaded pictures
  PanelItem again = item;
  again.state = 0;
  again.width = 30;
  again.height = 0;
  LoadButtonPictures(&again);
  int after = 0;
  for (ButtonPicture* p = ButtonPictures; p; p = p->next) ++after;
  EXPECT_EQ(3, after);
  EXPECT_TRUE(again.state & kItemOwnPictures);
  EXPECT_EQ(30, again.width);
  EXPECT_EQ(18, again.height);

  // a key whose file is missing, and an item without key, get no pictures
  PanelItem other = {};
  other.id = 10002;
  other.type = kItemMomentary;
  other.key = "other";
  LoadButtonPictures(&other);
  EXPECT_FALSE(other.state & kItemOwnPictures);
  EXPECT_EQ(10002, other.look);
  PanelItem keyless = {};
  keyless.id = 10003;
  LoadButtonPictures(&keyless);
  EXPECT_EQ(10003, keyless.look);
  // program items and value fields are left alone
  PanelItem program = {};
  program.id = 4041;
  program.look = 4041;
  program.key = "surface";
  LoadButtonPictures(&program);
  EXPECT_FALSE(program.state & kItemOwnPictures);
  PanelItem field = {};
  field.id = 10004;
  field.type = kItemValue;
  field.look = 2;
  field.key = "surface";
  LoadButtonPictures(&field);
  EXPECT_EQ(2, field.look);
}

// A button with its own pictures is drawn from them: stretched over the button; a state without
// a picture shows the normal one; a disabled one its disabled picture when the files have one,
// else the normal picture with the stipple.
TEST_F(PictureFiles, PaintingFromOwnPictures) {
  BitmapSpec normal, pressed;
  normal.bits = pressed.bits = 24;
  normal.tableEntries = pressed.tableEntries = 0;
  normal.width = pressed.width = 2;
  normal.height = pressed.height = 2;
  Write("n.bmp", normal);
  pressed.imageSizeDelta = 0;
  std::string bytes = BitmapFile(pressed);
  for (size_t i = 54; i < bytes.size(); ++i) bytes[i] = (char)0x40;
  WriteWholeFile(folder.File("p.bmp"), bytes);
  WriteWholeFile(ini, "[bitmap]\r\nsurface_0=n.bmp\r\nsurface_1=p.bmp\r\n");

  PanelItem item = {};
  item.id = 10001;
  item.type = kItemToggle;
  item.key = "surface";
  LoadButtonPictures(&item);
  PanelWindow panel = {};
  panel.window = GetDesktopWindow();
  panel.flags = kPanelVisible;
  PanelButton button = {};
  button.item = &item;
  button.panel = &panel;
  button.left = 0;
  button.top = 0;
  button.right = 9;
  button.bottom = 9;
  MakePanelPaintObjects(nullptr);

  auto draw = [&](uint16_t state, uint16_t flags) {
    item.state = (uint16_t)(kItemOwnPictures | state);
    button.state = flags;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 10;
    info.bmiHeader.biHeight = -10;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    uint32_t* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bm = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bm);
    PaintButton(dc, &panel, &button);
    GdiFlush();
    std::vector<uint32_t> px(bits, bits + 100);
    for (uint32_t& p : px) p &= 0xFFFFFF;
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return px;
  };
  std::vector<uint32_t> up = draw(0, 0), down = draw(kItemPressed, 0),
                        held = draw(0, kButtonLatched), off = draw(kItemDisabled, 0);
  EXPECT_EQ(0x404040u, down[55]);
  EXPECT_NE(up, down);
  EXPECT_EQ(up, held);  // no picture for the held state: the normal one
  // disabled without a disabled picture: the normal one with the stipple from (2, 2)
  EXPECT_EQ(up[0], off[0]);
  int blackened = 0;
  for (int i = 0; i < 100; ++i) blackened += off[i] != up[i];
  EXPECT_GT(blackened, 0);
  for (int i = 0; i < 100; ++i) {
    if (off[i] != up[i]) {
      EXPECT_EQ(0u, off[i]) << i;
    }
  }
  // with a disabled picture that one is shown
  WriteWholeFile(ini, "[bitmap]\r\nsurface_0=n.bmp\r\nsurface_1=p.bmp\r\nsurface_x=p.bmp\r\n");
  LoadButtonPictures(&item);
  EXPECT_EQ(down, draw(kItemDisabled, 0));
  FreePanelPaintObjects();
}

}  // namespace

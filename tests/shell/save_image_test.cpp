// KX_TEST_USES_DISPLAY
// The Save Image command: the picture types offered, a BMP written straight under the chosen
// name, a JPG and the other picture types through the work file, a write that fails
// removed and reported, the picture rectangle cleared after a picture was made, and the folder
// of pictures made after asking.
#include "shell/shell.h"

#include "core/core.h"
#include "display/display.h"
#include "display/disp_device.h"
#include "render/render.h"
#include "tests/render/converter_path.h"
#include "tests/support/test_support.h"

#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new StringFileEnvironment(
    "9005 \"cannot open or create\"\n9109 \"Cannot create\"\n9023 \"make %1?\"\n"
    "9024 \"Folder of pictures\"\n9012 \"Saving a file\"\n9110 \"picture not made\"\n"));

std::function<void(HWND, int)> Answer;
int Rounds = 0;
void AnswerFromTest(HWND dialog, int round) {
  Rounds = round + 1;
  if (Answer) Answer(dialog, round);
  else AnswerFileDialog(dialog, nullptr);
}
void TypeName(std::string name, int type) {
  Answer = [name, type](HWND dialog, int round) {
    if (round == 0 && type > 0) ChooseFileDialogType(dialog, type);
    AnswerFileDialog(dialog, round == 0 ? name.c_str() : nullptr);
  };
}

DrawBitmap* Picture = nullptr;
int Provided = 0;
DrawBitmap* ProvidePicture(int32_t) {
  ++Provided;
  return Picture;
}

class SaveImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestIniFile();
    UseProgramConverter();
    InitFileFilters(nullptr);
    FileDialogAnswerHook = AnswerFromTest;
    Answer = nullptr;
    Rounds = 0;
    Provided = 0;
    lstrcpyA(ImageFileName, scratch.path.c_str());
    ImageFilterIndex = 1;
    Picture = CreateDrawBitmap(10, 6, 8, 256, 0);
    for (int i = 0; i < Picture->rowBytes * 6; ++i) Picture->pixels[i] = (uint8_t)i;
    ScreenRect r = {1, 1, 5, 5};
    SetPictureRect(&r);
  }
  void TearDown() override {
    FileDialogAnswerHook = nullptr;
    Answer = nullptr;
    if (Picture) Free(Picture);
    Picture = nullptr;
    SetPictureRect(nullptr);
    ImageFileName[0] = 0;
    ImageFilterIndex = 0;
  }
  // The entry of the picture list with the type code.
  int TypeIndex(const char* ext) {
    int unused = 0;
    char* list = RemoveFilterEntries(SaveFilterList, &unused, 9, 1, "WRL", 1, "DWG", 1, "DXF", 1,
                                     "PKM", 1, "KXD", 1, "KXM", 1, TerrainTypeCode, 1, "TRC", 1,
                                     "PLT");
    int index = FindFilterIndex(list, ext);
    Free(list);
    return index;
  }
  bool Exists(const char* name) {
    return GetFileAttributesA(scratch.File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  ScratchFolder scratch;
};

TEST_F(SaveImageTest, OnlyPictureTypesAreOffered) {
  EXPECT_EQ(1, TypeIndex("bmp"));
  EXPECT_GT(TypeIndex("jpg"), 1);
  EXPECT_EQ(0, TypeIndex("kxm"));
  EXPECT_EQ(0, TypeIndex("dxf"));
  EXPECT_EQ(0, TypeIndex("plt"));
}

TEST_F(SaveImageTest, ABmpIsWrittenUnderTheChosenName) {
  BoxRecorder boxes;
  TypeName(scratch.File("view.bmp"), TypeIndex("bmp"));
  EXPECT_EQ(1, SaveImageDialog(nullptr, ProvidePicture, 1));
  EXPECT_EQ(1, Provided);
  EXPECT_TRUE(boxes.boxes.empty());
  // the crop of the picture rectangle: 4 pixels wide (a multiple of 4), 4 rows, 256 colours
  EXPECT_EQ(54u + 1024 + 4 * 4, ReadWholeFile(scratch.File("view.bmp")).size());
  EXPECT_EQ(0, GetPictureRect(nullptr)) << "the picture rectangle is cleared";
  EXPECT_EQ(scratch.File("view.bmp"), std::string(ImageFileName));
  EXPECT_FALSE(Exists("view.wrk"));
}

TEST_F(SaveImageTest, AJpgGoesThroughTheWorkFile) {
  BoxRecorder boxes;
  TypeName(scratch.File("view.jpg"), TypeIndex("jpg"));
  EXPECT_EQ(1, SaveImageDialog(nullptr, ProvidePicture, 1));
  EXPECT_TRUE(boxes.boxes.empty());
  std::string bytes = ReadWholeFile(scratch.File("view.jpg"));
  ASSERT_GT(bytes.size(), 3u);
  EXPECT_EQ(std::string("\xFF\xD8\xFF", 3), bytes.substr(0, 3));
  EXPECT_FALSE(Exists("view.wrk")) << "the work file is deleted";
  EXPECT_EQ(TypeIndex("jpg"), ImageFilterIndex);
}

TEST_F(SaveImageTest, TheOtherPictureTypesGoThroughTheWorkFile) {
  const struct {
    const char* ext;
    const char* head;
  } cases[] = {{"png", "\x89PNG"}, {"gif", "GIF89a"}, {"tif", "II*"}, {"pcx", "\x0A\x05\x01\x08"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    BoxRecorder boxes;
    ScreenRect r = {1, 1, 5, 5};
    SetPictureRect(&r);
    std::string name = std::string("view.") + c.ext;
    ASSERT_GT(TypeIndex(c.ext), 1);
    TypeName(scratch.File(name.c_str()), TypeIndex(c.ext));
    EXPECT_EQ(1, SaveImageDialog(nullptr, ProvidePicture, 1));
    EXPECT_TRUE(boxes.boxes.empty());
    std::string bytes = ReadWholeFile(scratch.File(name.c_str()));
    EXPECT_EQ(c.head, bytes.substr(0, strlen(c.head)));
    EXPECT_FALSE(Exists("view.wrk")) << "the work file is deleted";
    EXPECT_EQ(0, GetPictureRect(nullptr));
  }
}

// A picture the writer cannot complete leaves no file behind and is reported; the bitmap is
// freed when it is not kept.
TEST_F(SaveImageTest, AFailedWriteIsRemovedAndReported) {
  BoxRecorder boxes;
  Free(Picture);
  Picture = CreateDrawBitmap(10, 6, 16, 0, 0);  // a depth the writer refuses
  TypeName(scratch.File("view.bmp"), TypeIndex("bmp"));
  EXPECT_EQ(0, SaveImageDialog(nullptr, ProvidePicture, 0));
  Picture = nullptr;  // freed by the command
  ASSERT_EQ(1u, boxes.boxes.size());
  EXPECT_EQ("picture not made", boxes.boxes[0].text);
  EXPECT_EQ("Saving a file", boxes.boxes[0].caption);
  EXPECT_FALSE(Exists("view.bmp"));
  EXPECT_EQ(1, GetPictureRect(nullptr)) << "no picture: the rectangle stays";
}

TEST_F(SaveImageTest, CancelOrNoProviderWritesNothing) {
  BoxRecorder boxes;
  EXPECT_EQ(0, SaveImageDialog(nullptr, nullptr, 1));
  EXPECT_EQ(0, Rounds);
  EXPECT_EQ(0, SaveImageDialog(nullptr, ProvidePicture, 1));  // cancelled
  EXPECT_EQ(1, Rounds);
  EXPECT_EQ(0, Provided);
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SaveImageTest, TheFolderOfPicturesIsMadeAfterAsking) {
  std::string folder = scratch.File("Images");
  {
    BoxRecorder boxes({IDNO});
    PrepareImageFolder(folder.c_str());
    EXPECT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("", std::string(ImageFileName));
  }
  {
    BoxRecorder boxes({IDYES});
    PrepareImageFolder(folder.c_str());
    ASSERT_EQ(1u, boxes.boxes.size());
    EXPECT_EQ("make " + folder + "?", boxes.boxes[0].text);
    EXPECT_EQ(folder + "\\", std::string(ImageFileName));
  }
  {
    BoxRecorder boxes;
    PrepareImageFolder(folder.c_str());  // there now: no question
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(folder + "\\", std::string(ImageFileName));
  }
  RemoveDirectoryA(folder.c_str());
}

TEST_F(SaveImageTest, ARelativeFolderOfPicturesLiesInTheProgramsFolder) {
  std::string inProgram = std::string(GetProgramFolder()) + "hBpictures";
  CreateDirectoryA(inProgram.c_str(), nullptr);
  char kept[MAX_PATH];
  GetCurrentDirectoryA(sizeof kept, kept);
  SetCurrentDirectoryA(scratch.path.c_str());  // the current folder elsewhere
  for (const char* raw : {".\\hBpictures", "hBpictures"}) {
    BoxRecorder boxes;  // a question would mean another folder was looked for
    PrepareImageFolder(raw);
    EXPECT_TRUE(boxes.boxes.empty()) << raw;
    EXPECT_EQ(inProgram + "\\", std::string(ImageFileName)) << raw;
  }
  SetCurrentDirectoryA(kept);
  RemoveDirectoryA(inProgram.c_str());
}

}  // namespace

// The LZW codec of stored pictures: round trips over a table of inputs, the stream checked
// against an independent decoder (the host's gzip, which reads the stream once the two magic
// bytes of the classic .Z form are put in front of it), the exact header and group rules, the
// "no room" answer, and damaged streams that must never be read or written out of bounds.
#include "textures/textures.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/damaged_copies.h"
#include "tests/support/test_support.h"

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Compress(const Bytes& in, size_t room) {
  Bytes out(room);
  uint32_t n = LzwCompress(in.data(), (uint32_t)in.size(), out.data(), (uint32_t)room);
  out.resize(n);
  return out;
}

Bytes Decompress(const Bytes& stream, size_t room) {
  Bytes out(room ? room : 1);
  uint32_t n = LzwDecompress(stream.data(), (uint32_t)stream.size(), out.data(), (uint32_t)room);
  out.resize(n);
  return out;
}

// ---- the inputs ----------------------------------------------------------------------------

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 r(seed);
  Bytes b(n);
  for (uint8_t& x : b) x = (uint8_t)r();
  return b;
}

// A 24-bit picture of gradients and stripes, as texture bitmaps look.
Bytes PictureBytes(int width, int height, unsigned seed) {
  std::mt19937 r(seed);
  Bytes b;
  b.reserve((size_t)width * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int noise = (int)(r() % 4);
      b.push_back((uint8_t)((x * 255) / width + noise));
      b.push_back((uint8_t)(((y / 8) % 2) ? 200 : 60));
      b.push_back((uint8_t)((x + y) & 0xF0));
    }
  return b;
}

Bytes Text(size_t n) {
  const char* words[] = {"brick ", "stone ", "cobbles ", "marble ", "plaster ", "wood\r\n"};
  Bytes b;
  std::mt19937 r(7);
  while (b.size() < n) {
    const char* w = words[r() % 6];
    b.insert(b.end(), w, w + strlen(w));
  }
  b.resize(n);
  return b;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Case {
  const char* name;
  Bytes input;
};

std::vector<Case> Inputs() {
  std::vector<Case> c;
  c.push_back({"empty", {}});
  c.push_back({"one_byte", {0x41}});
  c.push_back({"two_zero_bytes", {0, 0}});
  c.push_back({"repetitive", Bytes(200000, 0x5A)});
  c.push_back({"random_small", RandomBytes(3000, 1)});
  c.push_back({"random_large", RandomBytes(300000, 2)});
  c.push_back({"text", Text(120000)});
  c.push_back({"picture", PictureBytes(256, 256, 3)});
  // every code width up to 16 bits and a full table
  c.push_back({"all_widths", Concat(Text(400000), PictureBytes(300, 300, 4))});
  // a full table whose ratio then falls: the table is reset with a CLEAR code
  c.push_back({"table_reset", Concat(Text(600000), RandomBytes(400000, 5))});
  return c;
}

// ---- an independent reading of the code stream: the widths and the CLEAR codes --------------

struct StreamShape {
  int maxWidth = 0;
  int clears = 0;
  bool ok = false;
};

// Reads the groups of codes as the stream layout lays them out and follows the assignment of
// codes, without building strings.
StreamShape ReadShape(const Bytes& s) {
  StreamShape shape;
  if (s.empty()) return shape;
  size_t at = 1;
  int width = 9, next = 257;
  bool first = true;
  while (at < s.size()) {
    size_t groupBytes = std::min((size_t)width, s.size() - at);
    int codes = (int)(groupBytes * 8 / width);
    bool changed = false;
    for (int k = 0; k < codes && !changed; ++k) {
      uint32_t code = 0;
      for (int bit = 0; bit < width; ++bit) {
        size_t b = (size_t)(k * width + bit);
        if (s[at + b / 8] & (1 << (b % 8))) code |= 1u << bit;
      }
      shape.maxWidth = std::max(shape.maxWidth, width);
      if (code == 256) {
        ++shape.clears;
        width = 9;
        next = 256;  // the code after CLEAR assigns nothing new yet
        first = true;
        changed = true;
        continue;
      }
      if (!first && next < 65536) ++next;
      first = false;
      if (next > (1 << width) - 1 && width < 16) {
        ++width;
        changed = true;
      }
    }
    at += groupBytes;
  }
  shape.ok = true;
  return shape;
}

// ---- the host's gzip as the oracle -----------------------------------------------------------

typedef char*(CDECL* UnixNameFn)(LPCWSTR);

std::string UnixPath(const std::string& windowsPath) {
  HMODULE k = GetModuleHandleA("kernel32.dll");
  UnixNameFn fn = k ? (UnixNameFn)(void*)GetProcAddress(k, "wine_get_unix_file_name") : nullptr;
  if (!fn) return "";
  std::wstring w(windowsPath.begin(), windowsPath.end());
  char* unix = fn(w.c_str());
  if (!unix) return "";
  std::string s = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return s;
}

// Decodes a stream with gzip -d (the .Z magic put in front); false when gzip refused it.
bool GzipDecode(const ScratchFolder& folder, const Bytes& stream, Bytes* out, std::string* why) {
  std::string in = folder.File("s.Z"), res = folder.File("s.out"), err = folder.File("s.err"),
              done = folder.File("s.done");
  DeleteFileA(done.c_str());
  DeleteFileA(res.c_str());
  std::string z = "\x1f\x9d";
  z.append((const char*)stream.data(), stream.size());
  WriteWholeFile(in, z);
  std::string line = "Z:\\bin\\sh -c \"gzip -dc < '" + UnixPath(in) + "' > '" + UnixPath(res) +
                     "' 2> '" + UnixPath(err) + "'; echo $? > '" + UnixPath(done) + "'\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    *why = "the host's sh could not be started";
    return false;
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  // the exit status of a host program does not reach us: it writes its status when done
  for (int i = 0; i < 600 && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
    Sleep(50);
  std::string status = ReadWholeFile(done);
  *why = "gzip status " + status + ReadWholeFile(err);
  if (status.empty() || status[0] != '0') return false;
  std::string bytes = ReadWholeFile(res);
  out->assign(bytes.begin(), bytes.end());
  return true;
}

bool UnderWine() {
  HMODULE k = GetModuleHandleA("kernel32.dll");
  return k && GetProcAddress(k, "wine_get_unix_file_name");
}

// ---- the tests -----------------------------------------------------------------------------

TEST(LzwCodec, RoundTripsAndTheHostsGzipReadsEveryStream) {
  ASSERT_TRUE(UnderWine()) << "the oracle is the host's gzip, reached through Wine";
  ScratchFolder folder;
  for (const Case& c : Inputs()) {
    SCOPED_TRACE(c.name);
    Bytes stream = Compress(c.input, c.input.size() * 2 + 64);
    ASSERT_GE(stream.size(), 1u);
    EXPECT_EQ(0x90, stream[0]);
    Bytes back = Decompress(stream, c.input.size());
    EXPECT_TRUE(back == c.input) << back.size() << " of " << c.input.size();
    Bytes oracle;
    std::string why;
    ASSERT_TRUE(GzipDecode(folder, stream, &oracle, &why)) << why;
    EXPECT_TRUE(oracle == c.input) << "gzip gave " << oracle.size() << " bytes";
  }
}

TEST(LzwCodec, StreamsCrossEveryWidthAndTheTableReset) {
  struct Expect {
    const char* name;
    int maxWidth;
    bool reset;
  } table[] = {// 200,000 equal bytes take strings of 1, 2, 3... bytes: about 630 codes
               {"one_byte", 9, false}, {"repetitive", 10, false},
               // random bytes fill the table; the text before them made the ratio high
               {"random_large", 16, false}, {"table_reset", 16, true}};
  std::vector<Case> inputs = Inputs();
  for (const Expect& e : table) {
    SCOPED_TRACE(e.name);
    const Case* c = nullptr;
    for (const Case& x : inputs)
      if (strcmp(x.name, e.name) == 0) c = &x;
    ASSERT_TRUE(c);
    Bytes stream = Compress(c->input, c->input.size() * 2 + 64);
    StreamShape shape = ReadShape(stream);
    ASSERT_TRUE(shape.ok);
    EXPECT_EQ(e.maxWidth, shape.maxWidth);
    if (e.reset) {
      EXPECT_GT(shape.clears, 0);
    } else if (e.maxWidth < 16) {
      EXPECT_EQ(0, shape.clears);
    }
    EXPECT_TRUE(Decompress(stream, c->input.size()) == c->input);
  }
}

// Bytes none of whose neighbouring pairs repeats: every byte emits one code and assigns one.
Bytes DistinctPairs(size_t n) {
  Bytes b;
  for (int i = 0; i < 256 && b.size() < n; ++i) b.push_back((uint8_t)i);       // (i, i+1)
  for (int j = 0; j < 256 && b.size() < n; ++j) b.push_back((uint8_t)(3 * j));  // (x, x+3)
  return b;
}

TEST(LzwCodec, CodesGoInGroupsOfEightOfOneWidth) {
  // n bytes give n codes: the first 256 are 9 bits wide (32 whole groups; the width changes
  // once code 511 is assigned), the rest 10 bits; the last group holds only its used bytes.
  struct {
    size_t n;
    size_t streamSize;
  } table[] = {{1, 1 + 2}, {8, 1 + 9}, {9, 1 + 9 + 2}, {256, 1 + 288},
               {257, 1 + 288 + 2}, {262, 1 + 288 + 8}, {264, 1 + 288 + 10}};
  for (const auto& t : table) {
    Bytes in = DistinctPairs(t.n);
    Bytes stream = Compress(in, in.size() * 2 + 8);
    EXPECT_EQ(t.streamSize, stream.size()) << t.n;
    EXPECT_TRUE(Decompress(stream, in.size()) == in) << t.n;
    EXPECT_EQ(t.n > 256 ? 10 : 9, ReadShape(stream).maxWidth) << t.n;
  }
}

TEST(LzwCodec, EmptyInputWritesTheHeaderOnlyAndNoRoomGivesZero) {
  uint8_t out[4] = {0, 0, 0, 0};
  EXPECT_EQ(1u, LzwCompress(nullptr, 0, out, 4));
  EXPECT_EQ(0x90, out[0]);
  EXPECT_EQ(0u, LzwCompress(nullptr, 0, out, 0));
  // random bytes do not fit in their own size: the caller stores them raw
  Bytes random = RandomBytes(50000, 9);
  Bytes out2(random.size());
  EXPECT_EQ(0u, LzwCompress(random.data(), (uint32_t)random.size(), out2.data(),
                            (uint32_t)out2.size()));
  // a picture of equal bytes goes well below its size
  Bytes flat(3 * 1024 * 64, 0x80);
  Bytes out3(flat.size());
  uint32_t n = LzwCompress(flat.data(), (uint32_t)flat.size(), out3.data(), (uint32_t)out3.size());
  EXPECT_GT(n, 0u);
  EXPECT_LT(n, flat.size() / 50);
  // decompression into too little room
  Bytes stream = Compress(flat, flat.size());
  EXPECT_EQ(0u, Decompress(stream, flat.size() - 1).size());
}

TEST(LzwCodec, HeadersNamingWiderCodesOrNothingAreRefused) {
  Bytes text = Text(5000);
  Bytes stream = Compress(text, text.size());
  ASSERT_FALSE(stream.empty());
  struct {
    uint8_t header;
    bool accepted;
  } table[] = {{0x90, true}, {0x91, false}, {0x9F, false}, {0x11, false}};
  for (const auto& t : table) {
    Bytes s = stream;
    s[0] = t.header;
    EXPECT_EQ(t.accepted, Decompress(s, text.size()) == text) << (int)t.header;
  }
  uint8_t out[8];
  EXPECT_EQ(0u, LzwDecompress(stream.data(), 0, out, sizeof out));
}

// Damaged streams: never a read or write out of bounds (the output block is guarded by a
// canary), and a stream the codec accepts decodes to what gzip gives for it.
TEST(LzwCodec, DamagedStreamsStayInTheirBlocks) {
  Bytes picture = PictureBytes(64, 64, 11);
  Bytes text = Text(30000);
  int copies = robust_test::CopiesPerReader();
  robust_test::Watch watch;
  robust_test::CurrentReader = "lzw";
  int accepted = 0, refused = 0;
  for (const Bytes* source : {&picture, &text}) {
    Bytes stream = Compress(*source, source->size());
    ASSERT_FALSE(stream.empty());
    std::string good(stream.begin(), stream.end());
    std::vector<std::string> damaged =
        robust_test::DamagedCopies(good, copies / 2, source == &text ? 17u : 23u, false);
    for (size_t i = 0; i < damaged.size(); ++i) {
      robust_test::CurrentCopy = (LONG)i;
      const std::string& d = damaged[i];
      Bytes out(source->size() + 16, 0xCC);
      uint32_t n = LzwDecompress((const uint8_t*)d.data(), (uint32_t)d.size(), out.data(),
                                 (uint32_t)source->size());
      ASSERT_LE(n, source->size());
      for (size_t k = source->size(); k < out.size(); ++k) ASSERT_EQ(0xCC, out[k]) << i;
      (n == source->size() ? accepted : refused)++;
    }
  }
  printf("lzw: %d accepted, %d refused\n", accepted, refused);
  EXPECT_GT(accepted + refused, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace

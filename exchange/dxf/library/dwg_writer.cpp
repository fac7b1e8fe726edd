// Writing of R2000 DWG drawings (AC1015): the file header with its section locator, the header
// variables, an empty class section, the objects and the object map. The drawing holds what the
// DXF form holds: the tables a drawing needs (line types, the layers, one text style, empty
// view, UCS, viewport, application and dimension style tables), the model and paper space
// blocks, one block with every triangle as a 3DFACE and every 3D line as a LINE, and one insert
// of it in model space. Colours go out as the nearest standard number (the R2000 format has no
// true colours). Entities of one block get consecutive handles, so that the format's implicit
// links from one entity to the next hold.
#include "exchange/dxf/library/dxf_internal.h"
#include "exchange/dxf/library/dwg_format.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace dwg_format;

bool WriteAll(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  HANDLE file = CreateFileA(fileName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &put, nullptr) &&
            put == bytes.size();
  ok = CloseHandle(file) && ok;
  return ok;
}

}  // namespace

bool WriteDwgDrawing(const std::string& fileName, const double base[3], bool blockWritten,
                     const std::vector<std::string>& layers, const std::vector<WrittenItem>& items) {
  Drawing d;
  uint64_t next = hFirstFree;
  std::vector<uint64_t> layerHandles;
  for (size_t i = 0; i < layers.size(); ++i) layerHandles.push_back(next++);
  uint64_t blockHeader = next++, blockStart = next++;
  uint64_t firstItem = next;
  next += items.size();
  uint64_t blockEnd = next++, insert = next++;
  uint64_t seed = next;

  d.Tables(layerHandles, layers, std::vector<int>(layers.size(), 7),
           blockWritten ? std::vector<uint64_t>{blockHeader} : std::vector<uint64_t>{},
           blockWritten ? insert : 0, blockWritten ? insert : 0);

  double low[3] = {1e20, 1e20, 1e20}, high[3] = {-1e20, -1e20, -1e20};
  if (blockWritten) {
    bool any = !items.empty();
    d.Block(blockHeader, blockStart, blockEnd, "DRAWING", base, any ? firstItem : 0,
            any ? firstItem + items.size() - 1 : 0, insert);
    for (size_t i = 0; i < items.size(); ++i) {
      const WrittenItem& item = items[i];
      uint64_t handle = firstItem + i;
      int colour = NearestStandardColour(RgbOfColourCode(item.code));
      for (int k = 0; k < (item.triangle ? 3 : 2); ++k)
        for (int c = 0; c < 3; ++c) {
          double v = item.point[k][c];
          if (v < low[c]) low[c] = v;
          if (v > high[c]) high[c] = v;
        }
      const double(*p)[3] = item.point;
      if (item.triangle) {
        ObjectWriter o(kFace, handle);
        o.Entity(blockHeader, colour);
        bool flat = p[0][2] == 0;  // only the first corner's z may be left out
        o.w.B(1);  // no invisible edges
        o.w.B(flat);
        o.w.RD(p[0][0]);
        o.w.RD(p[0][1]);
        if (!flat) o.w.RD(p[0][2]);
        for (int k = 1; k < 4; ++k) {
          const double* q = p[k < 3 ? k : 2];
          const double* before = p[k - 1 < 3 ? k - 1 : 2];
          o.w.DD(q[0], before[0]);
          o.w.DD(q[1], before[1]);
          o.w.DD(q[2], before[2]);  // present for a flat face too
        }
        o.EntityHandles(layerHandles[item.layer]);
        d.Add(handle, o);
      } else {
        ObjectWriter o(kLine, handle);
        o.Entity(blockHeader, colour);
        bool flat = p[0][2] == 0 && p[1][2] == 0;
        o.w.B(flat);
        o.w.RD(p[0][0]);
        o.w.DD(p[1][0], p[0][0]);
        o.w.RD(p[0][1]);
        o.w.DD(p[1][1], p[0][1]);
        if (!flat) {
          o.w.RD(p[0][2]);
          o.w.DD(p[1][2], p[0][2]);
        }
        const double up[3] = {0, 0, 1};
        o.w.BT(0);
        o.w.BE(up);
        o.EntityHandles(layerHandles[item.layer]);
        d.Add(handle, o);
      }
    }
    ObjectWriter o(kInsert, insert);
    o.Entity(0, 256);
    o.w.B3D(base);
    o.w.BB(3);  // scale 1, 1, 1
    o.w.BD(0);  // rotation
    const double up[3] = {0, 0, 1};
    o.w.B3D(up);
    o.w.B(0);   // no attributes
    o.EntityHandles(layerHandles[0]);
    o.w.H(kHardPointer, blockHeader);
    d.Add(insert, o);
  }
  if (low[0] > high[0])
    for (int c = 0; c < 3; ++c) low[c] = high[c] = 0;

  std::vector<uint8_t> file = AssembleFile(d, seed, layerHandles[0], low, high);
  return WriteAll(fileName, file);
}

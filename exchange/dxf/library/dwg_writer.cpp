// Writing of R2000 DWG drawings (AC1015): the file header with its section locator, the header
// variables, an empty class section, the objects and the object map. The drawing holds what the
// DXF form holds: the tables a drawing needs (line types, the layers, one text style, empty
// view, UCS, viewport, application and dimension style tables), the model and paper space
// blocks, one block with every triangle as a 3DFACE and every 3D line as a LINE, and one insert
// of it in model space. Colours go out as the nearest standard number (the R2000 format has no
// true colours). Entities of one block get consecutive handles, so that the format's implicit
// links from one entity to the next hold.
#include "exchange/dxf/library/dxf_internal.h"
#include "exchange/dxf/library/dwg_bits.h"

#include <string.h>

#include <map>
#include <string>
#include <vector>

namespace {

enum : int {
  kBlockEntity = 4, kEndBlock = 5, kInsert = 7, kLine = 19, kFace = 28, kDictionary = 42,
  kBlockControl = 48, kBlockHeader = 49, kLayerControl = 50, kLayer = 51, kStyleControl = 52,
  kStyle = 53, kLinetypeControl = 56, kLinetype = 57, kViewControl = 60, kUcsControl = 62,
  kViewportControl = 64, kAppControl = 66, kDimStyleControl = 68, kViewportEntityControl = 70
};
// Handle reference codes.
enum : int { kSoftOwner = 2, kHardOwner = 3, kSoftPointer = 4, kHardPointer = 5 };
const int kByLayerWeight = 29;  // line weight "by layer"

// Fixed handles of the tables and spaces; layers, the block and its entities follow.
enum : uint64_t {
  hBlockControl = 1, hLayerControl, hStyleControl, hLinetypeControl, hViewControl, hUcsControl,
  hViewportControl, hAppControl, hDimStyleControl, hViewportEntityControl, hNamedObjects,
  hByLayer, hByBlock, hContinuous, hStandardStyle, hModelSpace, hModelBlock, hModelEnd,
  hPaperSpace, hPaperBlock, hPaperEnd, hFirstFree
};

// One object being written: its data, then its handle references.
class ObjectWriter {
 public:
  DwgBitWriter w;
  ObjectWriter(int type, uint64_t handle) {
    w.BS((int16_t)type);
    sizeAt = w.Position();
    w.RL(0);
    w.H(0, handle);
    w.BS(0);  // no extended data
  }
  // The common part of an entity; owner 0 puts it in model space.
  void Entity(uint64_t ownerBlock, int colour) {
    owner = ownerBlock;
    w.B(0);                  // no picture
    w.BB(owner ? 0 : 2);     // owned by a block, or in model space
    w.BL(0);                 // no reactors
    w.B(1);                  // entities follow each other by handle
    w.CMC(colour);
    w.BD(1.0);               // line type scale
    w.BB(0);                 // line type by layer
    w.BB(0);                 // plot style by layer
    w.BS(0);                 // visible
    w.RC(kByLayerWeight);
  }
  void Object() { w.BL(0); }  // no reactors
  // Ends the data: the handle stream follows.
  void Handles() { w.PatchRL(sizeAt, (uint32_t)w.Position()); }
  void EntityHandles(uint64_t layer) {
    Handles();
    if (owner) w.H(kSoftPointer, owner);
    w.H(kHardOwner, 0);  // no extension dictionary
    w.H(kHardPointer, layer);
  }
  void ObjectHandles(uint64_t ownerHandle) {
    Handles();
    w.H(kSoftPointer, ownerHandle);
    w.H(kHardOwner, 0);
  }
  // The object as it stands in the file: size, data, check sum.
  std::vector<uint8_t> Finish() {
    DwgBitWriter out;
    out.MS((uint32_t)w.bytes.size());
    out.Bytes(w.bytes.data(), w.bytes.size());
    uint16_t sum = DwgCheckSum(0xC0C1, out.bytes.data(), out.bytes.size());
    out.RS(sum);
    return out.bytes;
  }

 private:
  size_t sizeAt;
  uint64_t owner = 0;
};

void TableEntry(ObjectWriter& o, const std::string& name) {
  o.Object();
  o.w.TV(name);
  o.w.B(0);   // not referenced by an external block
  o.w.BS(0);  // no external reference index
  o.w.B(0);   // not dependent on an external reference
}

struct Drawing {
  std::map<uint64_t, std::vector<uint8_t>> objects;
  void Add(uint64_t handle, ObjectWriter& o) { objects[handle] = o.Finish(); }

  void Control(uint64_t handle, int type, const std::vector<uint64_t>& entries,
               const std::vector<uint64_t>& more) {
    ObjectWriter o(type, handle);
    o.Object();
    o.w.BL((int32_t)entries.size());
    if (type == kDimStyleControl) o.w.RC(0);  // no further handles
    o.ObjectHandles(0);
    for (uint64_t e : entries) o.w.H(kSoftOwner, e);
    for (uint64_t e : more) o.w.H(kHardOwner, e);
    Add(handle, o);
  }
  void Linetype(uint64_t handle, const std::string& name) {
    ObjectWriter o(kLinetype, handle);
    TableEntry(o, name);
    o.w.TV("");
    o.w.BD(0);         // pattern length
    o.w.RC('A');       // alignment
    o.w.RC(0);         // no dashes
    for (int i = 0; i < 256; ++i) o.w.RC(0);  // text area of the dashes
    o.ObjectHandles(hLinetypeControl);
    o.w.H(kHardPointer, 0);
    Add(handle, o);
  }
  void Layer(uint64_t handle, const std::string& name, int colour) {
    ObjectWriter o(kLayer, handle);
    TableEntry(o, name);
    o.w.BS(0x10);  // thawed, on, unlocked, plotted
    o.w.CMC(colour);
    o.ObjectHandles(hLayerControl);
    o.w.H(kHardPointer, 0);  // no external reference
    o.w.H(kHardPointer, 0);  // plot style
    o.w.H(kHardPointer, hContinuous);
    Add(handle, o);
  }
  void Style(uint64_t handle) {
    ObjectWriter o(kStyle, handle);
    TableEntry(o, "STANDARD");
    o.w.B(0);
    o.w.B(0);
    o.w.BD(0);    // fixed height
    o.w.BD(1);    // width factor
    o.w.BD(0);    // oblique angle
    o.w.RC(0);    // generation
    o.w.BD(2.5);  // last height
    o.w.TV("txt");
    o.w.TV("");
    o.ObjectHandles(hStyleControl);
    o.w.H(kHardPointer, 0);
    Add(handle, o);
  }
  void Dictionary(uint64_t handle) {
    ObjectWriter o(kDictionary, handle);
    o.Object();
    o.w.BL(0);  // no entries
    o.w.BS(1);  // cloning
    o.w.RC(0);
    o.ObjectHandles(0);
    Add(handle, o);
  }
  // A block: its header, its BLOCK and ENDBLK entities and the first and last of its entities.
  void Block(uint64_t header, uint64_t block, uint64_t end, const std::string& name,
             const double base[3], uint64_t first, uint64_t last, uint64_t insert) {
    ObjectWriter o(kBlockHeader, header);
    TableEntry(o, name);
    o.w.B(0);  // not anonymous
    o.w.B(0);  // no attributes
    o.w.B(0);  // not an external reference
    o.w.B(0);
    o.w.B(0);
    o.w.B3D(base);
    o.w.TV("");
    if (insert) o.w.RC(1);
    o.w.RC(0);
    o.w.TV("");
    o.w.BL(0);  // no preview
    o.ObjectHandles(hBlockControl);
    o.w.H(kHardPointer, 0);
    o.w.H(kHardOwner, block);
    o.w.H(kSoftPointer, first);
    o.w.H(kSoftPointer, last);
    o.w.H(kHardOwner, end);
    if (insert) o.w.H(kSoftPointer, insert);
    o.w.H(kHardPointer, 0);  // layout
    Add(header, o);

    ObjectWriter b(kBlockEntity, block);
    b.Entity(header, 256);
    b.w.TV(name);
    b.EntityHandles(firstLayer);
    Add(block, b);
    ObjectWriter e(kEndBlock, end);
    e.Entity(header, 256);
    e.EntityHandles(firstLayer);
    Add(end, e);
  }
  uint64_t firstLayer = 0;
};

void HeaderVariables(DwgBitWriter& w, uint64_t seed, uint64_t layer0, const double low[3],
                     const double high[3]) {
  const double zero[3] = {0, 0, 0}, xAxis[3] = {1, 0, 0}, yAxis[3] = {0, 1, 0};
  w.BD(412148564080.0);
  w.BD(1.0);
  w.BD(1.0);
  w.BD(1.0);
  for (int i = 0; i < 4; ++i) w.TV("");
  w.BL(24);
  w.BL(0);
  w.H(kHardPointer, 0);  // current viewport entity header
  // DIMASO DIMSHO PLINEGEN ORTHOMODE REGENMODE FILLMODE QTEXTMODE PSLTSCALE LIMCHECK USRTIMER
  // SKPOLY ANGDIR SPLFRAME MIRRTEXT WORLDVIEW TILEMODE PLIMCHECK VISRETAIN DISPSILH PELLIPSE
  const int flags[] = {1, 1, 0, 0, 1, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1, 0, 0};
  for (int f : flags) w.B(f);
  // PROXYGRAPHICS TREEDEPTH LUNITS LUPREC AUNITS AUPREC ATTMODE PDMODE USERI1..5 SPLINESEGS
  // SURFU SURFV SURFTYPE SURFTAB1 SURFTAB2 SPLINETYPE SHADEDGE SHADEDIF UNITMODE MAXACTVP
  // ISOLINES CMLJUST TEXTQLTY
  const int shorts[] = {1, 3020, 2, 4, 0, 0, 1, 0, 0, 0, 0, 0, 0, 8, 6, 6,
                        6, 6, 6, 6, 3, 70, 0, 64, 4, 0, 50};
  for (int s : shorts) w.BS((int16_t)s);
  // LTSCALE TEXTSIZE TRACEWID SKETCHINC FILLETRAD THICKNESS ANGBASE PDSIZE PLINEWID USERR1..5
  // CHAMFERA..D FACETRES CMLSCALE CELTSCALE
  const double reals[] = {1, 2.5, 0.05, 0.1, 0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          0, 0, 0, 0, 0.5, 1, 1};
  for (double r : reals) w.BD(r);
  w.TV("");  // MENUNAME
  for (int i = 0; i < 8; ++i) w.BL(0);  // TDCREATE TDUPDATE TDINDWG TDUSRTIMER
  w.CMC(256);                         // CECOLOR
  w.H(0, seed);                       // HANDSEED
  w.H(kHardPointer, layer0);          // CLAYER
  w.H(kHardPointer, hStandardStyle);  // TEXTSTYLE
  w.H(kHardPointer, hByLayer);        // CELTYPE
  w.H(kHardPointer, 0);               // DIMSTYLE
  w.H(kHardPointer, 0);               // CMLSTYLE
  w.BD(0);                            // PSVPSCALE
  for (int space = 0; space < 2; ++space) {  // paper space, then model space
    w.B3D(zero);                                 // INSBASE
    w.B3D(space ? low : zero);                   // EXTMIN
    w.B3D(space ? high : zero);                  // EXTMAX
    const double limMin[2] = {0, 0}, limMax[2] = {12, 9};
    w.R2D(limMin);
    w.R2D(limMax);
    w.BD(0);  // ELEVATION
    w.B3D(zero);
    w.B3D(xAxis);
    w.B3D(yAxis);
    w.H(kHardPointer, 0);  // UCSNAME
    w.H(kHardPointer, 0);  // UCSORTHOREF
    w.BS(0);               // UCSORTHOVIEW
    w.H(kHardPointer, 0);  // UCSBASE
    for (int i = 0; i < 6; ++i) w.B3D(zero);
  }
  w.TV("");  // DIMPOST
  w.TV("");  // DIMAPOST
  // DIMSCALE DIMASZ DIMEXO DIMDLI DIMEXE DIMRND DIMDLE DIMTP DIMTM
  const double dims[] = {1, 0.18, 0.0625, 0.38, 0.18, 0, 0, 0, 0};
  for (double d : dims) w.BD(d);
  for (int i = 0; i < 6; ++i) w.B(0);  // DIMTOL DIMLIM DIMTIH DIMTOH DIMSE1 DIMSE2
  w.BS(0);                             // DIMTAD
  w.BS(0);                             // DIMZIN
  w.BS(0);                             // DIMAZIN
  // DIMTXT DIMCEN DIMTSZ DIMALTF DIMLFAC DIMTVP DIMTFAC DIMGAP
  const double dims2[] = {0.18, 0.09, 0, 25.4, 1, 0, 1, 0.09};
  for (double d : dims2) w.BD(d);
  w.BD(0);    // DIMALTRND
  w.B(0);     // DIMALT
  w.BS(2);    // DIMALTD
  w.B(0);     // DIMTOFL
  w.B(0);     // DIMSAH
  w.B(0);     // DIMTIX
  w.B(0);     // DIMSOXD
  w.CMC(0);   // DIMCLRD
  w.CMC(0);   // DIMCLRE
  w.CMC(0);   // DIMCLRT
  // DIMADEC DIMDEC DIMTDEC DIMALTU DIMALTTD DIMAUNIT DIMFRAC DIMLUNIT DIMDSEP DIMTMOVE DIMJUST
  const int dimShorts[] = {0, 4, 4, 2, 2, 0, 0, 2, '.', 0, 0};
  for (int s : dimShorts) w.BS((int16_t)s);
  w.B(0);   // DIMSD1
  w.B(0);   // DIMSD2
  w.BS(1);  // DIMTOLJ
  w.BS(0);  // DIMTZIN
  w.BS(0);  // DIMALTZ
  w.BS(0);  // DIMALTTZ
  w.B(0);   // DIMUPT
  w.BS(3);  // DIMATFIT
  w.H(kHardPointer, hStandardStyle);  // DIMTXSTY
  for (int i = 0; i < 4; ++i) w.H(kHardPointer, 0);  // DIMLDRBLK DIMBLK DIMBLK1 DIMBLK2
  w.BS(-2);  // DIMLWD
  w.BS(-2);  // DIMLWE
  const uint64_t controls[] = {hBlockControl, hLayerControl, hStyleControl, hLinetypeControl,
                               hViewControl, hUcsControl, hViewportControl, hAppControl,
                               hDimStyleControl, hViewportEntityControl};
  for (uint64_t c : controls) w.H(kHardOwner, c);
  w.H(kHardPointer, 0);              // group dictionary
  w.H(kHardPointer, 0);              // multi-line style dictionary
  w.H(kHardOwner, hNamedObjects);    // named objects dictionary
  w.BS(1);                           // TSTACKALIGN
  w.BS(70);                          // TSTACKSIZE
  w.TV("");                          // HYPERLINKBASE
  w.TV("");                          // STYLESHEET
  w.H(kHardPointer, 0);              // layouts
  w.H(kHardPointer, 0);              // plot settings
  w.H(kHardPointer, 0);              // plot styles
  w.BL(0x1F | (1 << 9));             // CELWEIGHT by layer, names of the extended kind
  w.BS(0);                           // INSUNITS
  w.BS(0);                           // CEPSNTYPE by layer
  w.TV("");                          // FINGERPRINTGUID
  w.TV("");                          // VERSIONGUID
  w.H(kHardPointer, hPaperSpace);
  w.H(kHardPointer, hModelSpace);
  w.H(kHardPointer, hByLayer);
  w.H(kHardPointer, hByBlock);
  w.H(kHardPointer, hContinuous);
}

// A section framed by its start and end markers: size, data, check sum.
std::vector<uint8_t> Section(const uint8_t* start, const uint8_t* end,
                             const std::vector<uint8_t>& data) {
  DwgBitWriter body;
  body.RL((uint32_t)data.size());
  body.Bytes(data.data(), data.size());
  uint16_t sum = DwgCheckSum(0xC0C1, body.bytes.data(), body.bytes.size());
  std::vector<uint8_t> out;
  for (int i = 0; i < 16; ++i) out.push_back(start[i]);
  out.insert(out.end(), body.bytes.begin(), body.bytes.end());
  out.push_back((uint8_t)sum);
  out.push_back((uint8_t)(sum >> 8));
  for (int i = 0; i < 16; ++i) out.push_back(end[i]);
  return out;
}

// The object map: pieces of at most 2032 bytes, each with its size and check sum (big-endian),
// holding the handle and file offset of every object as differences from the one before.
std::vector<uint8_t> ObjectMap(const std::map<uint64_t, uint32_t>& offsets) {
  std::vector<uint8_t> out;
  auto piece = offsets.begin();
  for (;;) {
    DwgBitWriter w;
    w.RC(0);
    w.RC(0);
    uint64_t lastHandle = 0;
    int64_t lastOffset = 0;
    for (; piece != offsets.end() && w.bytes.size() < 2020; ++piece) {
      w.MC((uint32_t)(piece->first - lastHandle));
      w.MCSigned((int32_t)((int64_t)piece->second - lastOffset));
      lastHandle = piece->first;
      lastOffset = piece->second;
    }
    size_t size = w.bytes.size();
    w.bytes[0] = (uint8_t)(size >> 8);
    w.bytes[1] = (uint8_t)size;
    uint16_t sum = DwgCheckSum(0xC0C1, w.bytes.data(), size);
    out.insert(out.end(), w.bytes.begin(), w.bytes.end());
    out.push_back((uint8_t)(sum >> 8));
    out.push_back((uint8_t)sum);
    if (size == 2) break;
  }
  return out;
}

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
  d.firstLayer = layerHandles[0];
  uint64_t blockHeader = next++, blockStart = next++;
  uint64_t firstItem = next;
  next += items.size();
  uint64_t blockEnd = next++, insert = next++;
  uint64_t seed = next;

  d.Control(hBlockControl, kBlockControl, blockWritten ? std::vector<uint64_t>{blockHeader}
                                                       : std::vector<uint64_t>{},
            {hModelSpace, hPaperSpace});
  d.Control(hLayerControl, kLayerControl, layerHandles, {});
  d.Control(hStyleControl, kStyleControl, {hStandardStyle}, {});
  d.Control(hLinetypeControl, kLinetypeControl, {hContinuous}, {hByBlock, hByLayer});
  d.Control(hViewControl, kViewControl, {}, {});
  d.Control(hUcsControl, kUcsControl, {}, {});
  d.Control(hViewportControl, kViewportControl, {}, {});
  d.Control(hAppControl, kAppControl, {}, {});
  d.Control(hDimStyleControl, kDimStyleControl, {}, {});
  d.Control(hViewportEntityControl, kViewportEntityControl, {}, {});
  d.Dictionary(hNamedObjects);
  d.Linetype(hByLayer, "ByLayer");
  d.Linetype(hByBlock, "ByBlock");
  d.Linetype(hContinuous, "Continuous");
  d.Style(hStandardStyle);
  for (size_t i = 0; i < layers.size(); ++i) d.Layer(layerHandles[i], layers[i], 7);

  const double origin[3] = {0, 0, 0};
  d.Block(hModelSpace, hModelBlock, hModelEnd, "*Model_Space", origin,
          blockWritten ? insert : 0, blockWritten ? insert : 0, 0);
  d.Block(hPaperSpace, hPaperBlock, hPaperEnd, "*Paper_Space", origin, 0, 0, 0);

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

  DwgBitWriter header;
  HeaderVariables(header, seed, layerHandles[0], low, high);
  std::vector<uint8_t> headerSection = Section(kDwgHeaderStart, kDwgHeaderEnd, header.bytes);
  std::vector<uint8_t> classSection = Section(kDwgClassesStart, kDwgClassesEnd, {});

  const int kRecords = 3;
  const size_t fileHeaderSize = 0x19 + 9 * kRecords + 2 + 16;
  std::vector<uint8_t> file(fileHeaderSize, 0);
  size_t headerAt = file.size();
  file.insert(file.end(), headerSection.begin(), headerSection.end());
  size_t classAt = file.size();
  file.insert(file.end(), classSection.begin(), classSection.end());
  std::map<uint64_t, uint32_t> offsets;
  for (auto& o : d.objects) {
    offsets[o.first] = (uint32_t)file.size();
    file.insert(file.end(), o.second.begin(), o.second.end());
  }
  std::vector<uint8_t> map = ObjectMap(offsets);
  size_t mapAt = file.size();
  file.insert(file.end(), map.begin(), map.end());

  DwgBitWriter head;
  head.Bytes("AC1015", 6);
  const uint8_t release[7] = {0, 0, 0, 0, 0, 0, 1};
  head.Bytes(release, 7);
  head.RL(0);     // no preview
  head.RC(0x17);  // writing release
  head.RC(0);
  head.RS(30);    // code page ANSI 1252
  head.RL(kRecords);
  const size_t at[kRecords] = {headerAt, classAt, mapAt};
  const size_t size[kRecords] = {headerSection.size(), classSection.size(), map.size()};
  for (int i = 0; i < kRecords; ++i) {
    head.RC((uint8_t)i);
    head.RL((uint32_t)at[i]);
    head.RL((uint32_t)size[i]);
  }
  uint16_t sum = DwgCheckSum(0, head.bytes.data(), head.bytes.size()) ^ DwgLocatorMask(kRecords);
  head.RS(sum);
  head.Bytes(kDwgFileHeaderEnd, 16);
  if (head.bytes.size() != fileHeaderSize) return false;
  memcpy(file.data(), head.bytes.data(), fileHeaderSize);
  return WriteAll(fileName, file);
}

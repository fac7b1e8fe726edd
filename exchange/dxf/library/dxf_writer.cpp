// Writing of dxf.dll: the calls between DxfWriteInit and DxfWriteEnd are kept, and DxfWriteEnd
// writes the drawing through the DXF library's writer: the layers (one per surface reference),
// one block with every triangle as a 3DFACE and every 3D line as a LINE, and one insert of it
// at its base point. Colours go out as the nearest standard number and, in R2000, the exact
// true colour of the code.
#include "exchange/dxf/library/dxf_internal.h"

#include <string.h>

#include <cmath>

#include <map>
#include <string>
#include <vector>

#include "dxflib/dl_dxf.h"
#include "dxflib/dl_writer_ascii.h"

namespace {

const char kBlockName[] = "DRAWING";

struct WriteState {
  bool open = false, blocksStarted = false, inBlock = false, blockWritten = false;
  bool surfaceNamed = false;
  std::string fileName;
  double base[3] = {0, 0, 0};
  std::vector<std::string> layers{"0"};
  std::map<std::string, int> layerByName{{"0", 0}};
  int layer = 0;
  std::vector<WrittenItem> items;
} State;

// A layer name of the surface: characters that names may not hold become '_'.
std::string SurfaceLayer(const char* name) {
  std::string layer = KX_DXF_SURFACE_LAYER;
  for (int i = 0; i < kDxfSurfaceRefName && name[i]; ++i) {
    char c = name[i];
    layer += strchr("<>/\\\":;?*|=,'`", c) || (unsigned char)c < 32 ? '_' : c;
  }
  return layer;
}

bool Finite(const double* v, int n) {
  for (int i = 0; i < n; ++i)
    if (!std::isfinite(v[i])) return false;
  return true;
}

DL_Attributes Attributes(const std::string& layer, int32_t code, bool trueColours) {
  int32_t rgb = RgbOfColourCode(code);
  return DL_Attributes(layer, NearestStandardColour(rgb), trueColours ? rgb : -1, -1, "BYLAYER");
}

bool EndsWithDwg(const char* name) {
  size_t n = strlen(name);
  return n >= 4 && _stricmp(name + n - 4, ".dwg") == 0;
}

bool WriteDrawing() {
  if (EndsWithDwg(State.fileName.c_str()))
    return WriteDwgDrawing(State.fileName, State.base, State.blockWritten, State.layers,
                           State.items);
  bool r12 = (DxfOptions & kDxfWriteR12) != 0;
  DL_Codes::version version = r12 ? DL_Codes::AC1009 : DL_VERSION_2000;
  DL_Dxf dxf;
  DL_WriterA* w = dxf.out(State.fileName.c_str(), version);
  if (!w) return false;
  dxf.writeHeader(*w);
  w->sectionEnd();
  w->sectionTables();
  dxf.writeVPort(*w);
  w->tableLinetypes(3);
  dxf.writeLinetype(*w, DL_LinetypeData("BYBLOCK", "BYBLOCK", 0, 0, 0.0));
  dxf.writeLinetype(*w, DL_LinetypeData("BYLAYER", "BYLAYER", 0, 0, 0.0));
  dxf.writeLinetype(*w, DL_LinetypeData("CONTINUOUS", "Continuous", 0, 0, 0.0));
  w->tableEnd();
  w->tableLayers((int)State.layers.size());
  for (const std::string& name : State.layers)
    dxf.writeLayer(*w, DL_LayerData(name, 0), DL_Attributes("", 7, -1, -1, "CONTINUOUS"));
  w->tableEnd();
  w->tableStyle(1);
  dxf.writeStyle(*w, DL_StyleData("standard", 0, 2.5, 1.0, 0.0, 0, 2.5, "txt", ""));
  w->tableEnd();
  dxf.writeView(*w);
  dxf.writeUcs(*w);
  w->tableAppid(1);
  dxf.writeAppid(*w, "ACAD");
  w->tableEnd();
  dxf.writeDimStyle(*w, 1, 1, 1, 1, 1);
  dxf.writeBlockRecord(*w);
  if (State.blockWritten) dxf.writeBlockRecord(*w, kBlockName);
  w->tableEnd();
  w->sectionEnd();

  w->sectionBlocks();
  dxf.writeBlock(*w, DL_BlockData("*Model_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*w, "*Model_Space");
  dxf.writeBlock(*w, DL_BlockData("*Paper_Space", 0, 0.0, 0.0, 0.0));
  dxf.writeEndBlock(*w, "*Paper_Space");
  if (State.blockWritten) {
    dxf.writeBlock(*w, DL_BlockData(kBlockName, 0, State.base[0], State.base[1], State.base[2]));
    for (const WrittenItem& item : State.items) {
      DL_Attributes a = Attributes(State.layers[item.layer], item.code, !r12);
      const double(*p)[3] = item.point;
      if (item.triangle) {
        DL_3dFaceData face;
        for (int k = 0; k < 4; ++k) {
          const double* q = p[k < 3 ? k : 2];
          face.x[k] = q[0], face.y[k] = q[1], face.z[k] = q[2];
        }
        face.thickness = 0;
        dxf.write3dFace(*w, face, a);
      } else {
        dxf.writeLine(*w, DL_LineData(p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2]), a);
      }
    }
    dxf.writeEndBlock(*w, kBlockName);
  }
  w->sectionEnd();

  w->sectionEntities();
  if (State.blockWritten)
    dxf.writeInsert(*w,
                    DL_InsertData(kBlockName, State.base[0], State.base[1], State.base[2], 1, 1,
                                  1, 0, 1, 1, 0, 0),
                    DL_Attributes("0", 7, -1, -1, "BYLAYER"));
  w->sectionEnd();
  if (!r12) {
    dxf.writeObjects(*w);
    dxf.writeObjectsEnd(*w);
  }
  w->dxfEOF();
  w->close();
  delete w;
  return true;
}

}  // namespace

KX_DXF_API int32_t __stdcall DxfWriteInit(const char* fileName, int32_t mode) {
  State = WriteState();
  if (!fileName || !*fileName) return 0;
  // The file is made now, so that a path that cannot be written fails here.
  HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(file);
  State.fileName = fileName;
  State.open = true;
  return 1;
}

KX_DXF_API int32_t __stdcall DxfStartBlocks() {
  if (!State.open || State.blocksStarted) return 0;
  State.blocksStarted = true;
  return 1;
}

KX_DXF_API int32_t __stdcall DxfWriteBlock(const double* basePoint, int32_t flags) {
  if (!State.blocksStarted || State.inBlock || State.blockWritten || !basePoint ||
      !Finite(basePoint, 3))
    return 0;
  memcpy(State.base, basePoint, sizeof State.base);
  State.inBlock = State.blockWritten = true;
  return 1;
}

KX_DXF_API int32_t __stdcall DxfWriteTriangle(const DxfTriangleRecord* triangle) {
  if (!State.inBlock || !triangle || !Finite(&triangle->corner[0][0], 9)) return 0;
  try {
    WrittenItem item = {};
    item.triangle = true;
    memcpy(item.point, triangle->corner, sizeof triangle->corner);
    item.code = triangle->colour;
    item.layer = State.layer;
    State.items.push_back(item);
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_DXF_API int32_t __stdcall DxfWriteLine3D(const DxfLine3DRecord* line) {
  if (!State.inBlock || !line || !Finite(line->from, 3) || !Finite(line->to, 3)) return 0;
  try {
    WrittenItem item = {};
    memcpy(item.point[0], line->from, sizeof line->from);
    memcpy(item.point[1], line->to, sizeof line->to);
    item.code = line->colour;
    item.layer = 0;
    State.items.push_back(item);
  } catch (...) {
    return 0;
  }
  return 1;
}

KX_DXF_API int32_t __stdcall DxfWriteSurfref1(const char* name) {
  if (!State.inBlock || !name) return 0;
  try {
    std::string layer = SurfaceLayer(name);
    auto found = State.layerByName.find(layer);
    if (found == State.layerByName.end()) {
      State.layers.push_back(layer);
      found = State.layerByName.emplace(layer, (int)State.layers.size() - 1).first;
    }
    State.layer = found->second;
  } catch (...) {
    return 0;
  }
  State.surfaceNamed = true;
  return 1;
}

KX_DXF_API int32_t __stdcall DxfWriteSurfref2(const DxfSurfaceRecord* surface) {
  if (!State.inBlock || !surface || !State.surfaceNamed) return 0;
  State.surfaceNamed = false;
  return 1;
}

KX_DXF_API int32_t __stdcall DxfEndBlocks() {
  if (!State.blocksStarted) return 0;
  State.inBlock = false;
  return 1;
}

KX_DXF_API int32_t __stdcall DxfWriteEnd() {
  if (!State.open) return 0;
  bool ok;
  try {
    ok = WriteDrawing();
  } catch (...) {
    ok = false;
  }
  if (!ok) DeleteFileA(State.fileName.c_str());
  State = WriteState();
  return ok ? 1 : 0;
}

// The layout of a binary model file of the current record layouts (versions 11 to 14) as the
// writer lays it out: where every count, index, node reference, length, flag byte and real of
// the header table, the sections and the tail stands, and where every record and section begins
// and ends. The damaged-file tests take the places to damage from it.
#pragma once

#include "modelfile/modelfile.h"
#include "shell/shell.h"

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace model_file_test {

enum class FieldKind : uint8_t {
  kCount,     // i32 number of things that follow or that a table holds
  kCount16,   // u16 number of things
  kIndex,     // i32 index into the table of `type`
  kRef,       // NodeRef: kind byte, then i32 index into the table of the kind
  kLength,    // i32 length in bytes
  kLength8,   // u8 length in bytes
  kFlag,      // u8 bits
  kFlag32,    // u32 bits
  kReal,      // f64
  kValue16,   // i16 value
  kHeadKind,  // u16 kind word of a head's first child
  kWord,      // i32 word that is neither count nor index (versions, reserved words)
};

struct Field {
  uint32_t at;
  FieldKind kind;
  int8_t type;       // index type of an index (of the head's child for kHeadKind), else -1
  const char* name;  // section and field, for messages
};

// A record of a section: its bytes and the header word that counts its section's records.
struct Record {
  uint32_t start, end;
  int8_t countWord;  // -1: the section's records are not counted in the header table
  int8_t section;    // index into sections
};

struct Section {
  uint32_t start, end;  // from its tag to the next section's tag (or the tail)
  const char* tag;
};

struct FileLayout {
  bool ok = false;
  std::string error;
  int version = 0;
  uint32_t parts = 0;
  uint32_t table = 0;  // offset of the header table
  uint32_t envStart = 0, envEnd = 0, tailStart = 0, layersStart = 0;
  int32_t counts[kIndexTypeCount] = {};
  std::vector<Field> fields;
  std::vector<Record> records;
  std::vector<Section> sections;
};

// Walks the bytes of a file written by SaveModel (no surface attachments, curves or private
// library); layout.ok is false, with the place named, when the bytes do not follow it.
class LayoutWalker {
 public:
  explicit LayoutWalker(const std::string& bytes) : b(bytes) {}

  FileLayout Walk() {
    if (!Header() || !Sections() || !Tail()) return l;
    if (p != b.size()) return Fail("bytes after the layer table");
    l.ok = true;
    return l;
  }

 private:
  const std::string& b;
  size_t p = 0;
  FileLayout l;
  int section = -1;

  FileLayout& Fail(const char* what) {
    l.ok = false;
    l.error = std::string(what) + " at " + std::to_string(p);
    return l;
  }
  bool Has(size_t n) const { return p + n <= b.size(); }
  template <class T>
  T Peek(size_t at) const {
    T v;
    memcpy(&v, b.data() + at, sizeof v);
    return v;
  }
  void Add(FieldKind kind, const char* name, int type = -1) {
    l.fields.push_back(Field{(uint32_t)p, kind, (int8_t)type, name});
  }
  // Each of these notes a field at the cursor and steps over it.
  bool F(FieldKind kind, const char* name, size_t size, int type = -1) {
    if (!Has(size)) return false;
    Add(kind, name, type);
    p += size;
    return true;
  }
  int32_t I32(FieldKind kind, const char* name, int type = -1) {
    int32_t v = Has(4) ? Peek<int32_t>(p) : 0;
    F(kind, name, 4, type);
    return v;
  }
  bool Ref(const char* name) {
    if (!Has(5)) return false;
    int type = KindIndexType(b[p] & kKindMask);
    l.fields.push_back(Field{(uint32_t)p, FieldKind::kRef, (int8_t)type, name});
    p += 5;
    return true;
  }
  bool Reals(const char* name, int n) {
    for (int i = 0; i < n; ++i)
      if (!F(FieldKind::kReal, name, 8)) return false;
    return true;
  }
  bool LinkPart(const char* name) {
    return F(FieldKind::kFlag, name, 1) && Ref(name) && Ref(name);
  }
  bool Tag(const char* tag) {
    size_t n = strlen(tag);
    if (!Has(n) || b.compare(p, n, tag) != 0) return false;
    if (section >= 0) l.sections[section].end = (uint32_t)p;
    section = (int)l.sections.size();
    l.sections.push_back(Section{(uint32_t)p, (uint32_t)p, tag});
    p += n;
    return true;
  }
  void EndSections() {
    if (section >= 0) l.sections[section].end = (uint32_t)p;
    section = -1;
  }
  void BeginRecord(int countWord) {
    l.records.push_back(Record{(uint32_t)p, 0, (int8_t)countWord, (int8_t)section});
  }
  void EndRecord() { l.records.back().end = (uint32_t)p; }

  bool Header() {
    if (b.size() < (size_t)kHeaderLineSize + 1) return Fail("short header"), false;
    l.version = (b[21] - '0') * 10 + (b[22] - '0');
    if (l.version < 11 || l.version > kSaveVersion) return Fail("not a current layout"), false;
    p = b.find('\0', kHeaderLineSize);
    if (p == std::string::npos) return Fail("no note end"), false;
    ++p;
    l.parts = Peek<uint32_t>(p);
    F(FieldKind::kFlag32, "part flags", 4);
    l.table = (uint32_t)p;
    for (int w = 0; w < kHeaderWords; ++w) {
      if (w < kIndexTypeCount) {
        l.counts[w] = Peek<int32_t>(p);
        F(FieldKind::kCount, "header count", 4, w);
      } else if (w >= kHeaderSizeWord && w < kHeaderSizeWord + kIndexTypeCount) {
        F(FieldKind::kLength, "header record size", 4);
      } else {
        F(FieldKind::kWord, "header word", 4);
      }
    }
    if (!F(FieldKind::kWord, "environment version", 4)) return Fail("short table"), false;
    l.envStart = (uint32_t)p;
    size_t vrtx = b.find("#VRTX", p);
    if (vrtx == std::string::npos) return Fail("no #VRTX"), false;
    p = vrtx;
    l.envEnd = (uint32_t)p;
    return true;
  }

  bool Elems(const char* tag, int type) {
    if (!Tag(tag)) return Fail(tag), false;
    for (int32_t i = 0; i < l.counts[type]; ++i) {
      BeginRecord(type);
      if (!LinkPart(tag) || !F(FieldKind::kFlag, tag, 1) ||
          !F(FieldKind::kIndex, tag, 4, kCountPoly) || !Reals(tag, 1) ||
          !F(FieldKind::kFlag, tag, 1) || !F(FieldKind::kWord, tag, 4))
        return Fail(tag), false;
      EndRecord();
    }
    return true;
  }

  bool Head(const char* tag) {
    if (!Tag(tag) || !Has(2)) return Fail(tag), false;
    uint16_t kind = Peek<uint16_t>(p);
    int type = KindIndexType(kind & kKindMask);
    F(FieldKind::kHeadKind, tag, 2, type);
    if (kind && !F(FieldKind::kIndex, tag, 4, type)) return Fail(tag), false;
    return true;
  }

  bool Sections() {
    if (!Tag("#VRTX")) return Fail("#VRTX"), false;
    for (int32_t i = 0; i < l.counts[kCountVrtx]; ++i) {
      BeginRecord(kCountVrtx);
      if (!F(FieldKind::kFlag, "VRTX flags", 1) || !Reals("VRTX position", 3))
        return Fail("VRTX"), false;
      EndRecord();
    }
    if (!Tag("#PLANE")) return Fail("#PLANE"), false;
    for (int32_t i = 0; i < l.counts[kCountPlane]; ++i) {
      BeginRecord(kCountPlane);
      uint8_t flags = Has(1) ? (uint8_t)b[p] : 0;
      if (!F(FieldKind::kFlag, "PLANE flags", 1) || !Reals("PLANE equation", 4) ||
          !Reals("PLANE frame", 9))
        return Fail("PLANE"), false;
      if (flags & kPlaneNamed) {
        int32_t n = I32(FieldKind::kLength, "PLANE name length");
        if (n < 0 || !Has((size_t)n)) return Fail("PLANE name"), false;
        p += (size_t)n;
      }
      EndRecord();
    }
    if (l.parts & kPartModel) {
      if (!Head("#MHEAD") || !Head("#CHEAD")) return false;
      if (!Tag("#BUILD")) return Fail("#BUILD"), false;
      for (int32_t i = 0; i < l.counts[kCountBuild]; ++i) {
        BeginRecord(kCountBuild);
        if (!LinkPart("BUILD") || !F(FieldKind::kFlag, "BUILD state", 1) ||
            !Reals("BUILD sizes", 5))
          return Fail("BUILD"), false;
        for (int k = 0; k < 4; ++k) F(FieldKind::kValue16, "BUILD shade", 2);
        if (!F(FieldKind::kIndex, "BUILD origin", 4, kCountOrigo) || !Ref("BUILD current") ||
            !F(FieldKind::kValue16, "BUILD value", 2) || !F(FieldKind::kValue16, "BUILD value", 2) ||
            !F(FieldKind::kFlag, "BUILD attr", 1))
          return Fail("BUILD"), false;
        EndRecord();
      }
      if (!Tag("#FLOOR")) return Fail("#FLOOR"), false;
      for (int32_t i = 0; i < l.counts[kCountFloor]; ++i) {
        BeginRecord(kCountFloor);
        if (!LinkPart("FLOOR") || !F(FieldKind::kFlag, "FLOOR state", 1) ||
            !Reals("FLOOR levels", 2) || !F(FieldKind::kIndex, "FLOOR slab", 4, kCountSlab) ||
            !F(FieldKind::kValue16, "FLOOR number", 2) || !F(FieldKind::kFlag, "FLOOR attr", 1))
          return Fail("FLOOR"), false;
        EndRecord();
      }
      if (!Elems("#SLAB", kCountSlab) || !Elems("#WALL", kCountWall) ||
          !Elems("#ROOF", kCountRoof))
        return false;
      if (!Tag("#OBJECT")) return Fail("#OBJECT"), false;
      for (int32_t i = 0; i < l.counts[kCountObjct]; ++i) {
        BeginRecord(kCountObjct);
        if (!LinkPart("OBJCT") || !F(FieldKind::kFlag, "OBJCT state", 1) ||
            !F(FieldKind::kIndex, "OBJCT polygons", 4, kCountPoly) ||
            !F(FieldKind::kFlag, "OBJCT attr", 1) || !F(FieldKind::kFlag32, "OBJCT flags", 4) ||
            !F(FieldKind::kIndex, "OBJCT library name", 4, kCountStrng))
          return Fail("OBJCT"), false;
        int32_t element = Has(4) ? Peek<int32_t>(p) : -1;
        if (!F(FieldKind::kIndex, "OBJCT element name", 4, kCountStrng) ||
            !Reals("OBJCT matrix", 16) || !F(FieldKind::kWord, "OBJCT reserved", 4))
          return Fail("OBJCT"), false;
        if (element != -1 && !InstParams()) return false;
        EndRecord();
      }
    }
    if (!Tag("#POLY")) return Fail("#POLY"), false;
    for (int32_t i = 0; i < l.counts[kCountPoly]; ++i) {
      BeginRecord(kCountPoly);
      if (!F(FieldKind::kFlag, "POLY kind", 1) || !Ref("POLY next") || !Ref("POLY child") ||
          !F(FieldKind::kIndex, "POLY hole", 4, kCountPoly) ||
          !F(FieldKind::kIndex, "POLY plane", 4, kCountPlane) || !Has(2))
        return Fail("POLY"), false;
      uint16_t n = Peek<uint16_t>(p);
      F(FieldKind::kCount16, "POLY vertex count", 2);
      if (!F(FieldKind::kFlag, "POLY state", 1) || !F(FieldKind::kFlag, "POLY flags", 1) ||
          !F(FieldKind::kFlag, "POLY draw flags", 1) || !F(FieldKind::kFlag, "POLY depth", 1) ||
          !F(FieldKind::kValue16, "POLY shade", 2) || !F(FieldKind::kFlag, "POLY wire", 1))
        return Fail("POLY"), false;
      for (uint16_t k = 0; k < n; ++k)
        if (!F(FieldKind::kFlag32, "EDGE word", 4) || !F(FieldKind::kFlag, "EDGE flags", 1) ||
            !F(FieldKind::kIndex, "EDGE vertex", 4, kCountVrtx))
          return Fail("EDGE"), false;
      if (!Has(1) || b[p] != 0) return Fail("a polygon block that is not empty"), false;
      F(FieldKind::kFlag, "POLY block flags", 1);
      EndRecord();
    }
    if (!Tag("#CNSTR")) return Fail("#CNSTR"), false;
    for (int32_t i = 0; i < l.counts[kCountCnstr]; ++i) {
      BeginRecord(kCountCnstr);
      if (!LinkPart("CNSTR") || !F(FieldKind::kFlag, "CNSTR state", 1) ||
          !F(FieldKind::kFlag, "CNSTR attr", 1) ||
          !F(FieldKind::kIndex, "CNSTR polygons", 4, kCountPoly))
        return Fail("CNSTR"), false;
      EndRecord();
    }
    if (!Tag("#CVRTX")) return Fail("#CVRTX"), false;
    for (int32_t i = 0; i < l.counts[kCountCvrtx]; ++i) {
      BeginRecord(kCountCvrtx);
      if (!LinkPart("CVRTX") || !F(FieldKind::kFlag, "CVRTX state", 1) ||
          !F(FieldKind::kFlag, "CVRTX attr", 1) ||
          !F(FieldKind::kIndex, "CVRTX plane", 4, kCountPlane))
        return Fail("CVRTX"), false;
      int32_t m = I32(FieldKind::kCount, "CVRTX point count");
      for (int32_t k = 0; k < m; ++k)
        if (!F(FieldKind::kIndex, "CVRTX point", 4, kCountVrtx)) return Fail("CVRTX"), false;
      EndRecord();
    }
    if (!Tag("#TEXT")) return Fail("#TEXT"), false;
    for (int32_t i = 0; i < l.counts[kCountStrng]; ++i) {
      BeginRecord(kCountStrng);
      I32(FieldKind::kWord, "TEXT count");
      int32_t n = I32(FieldKind::kLength, "TEXT length");
      if (n < 0 || !Has((size_t)n)) return Fail("TEXT"), false;
      p += (size_t)n;
      EndRecord();
    }
    if (l.parts & kPartTerrain) {
      if (!Tag("#PARCEL")) return Fail("#PARCEL"), false;
      for (int32_t i = 0; i < l.counts[kCountParcl]; ++i) {
        BeginRecord(kCountParcl);
        if (!LinkPart("PARCL") || !F(FieldKind::kFlag, "PARCL state", 1) ||
            !F(FieldKind::kIndex, "PARCL polygons", 4, kCountPoly) ||
            !F(FieldKind::kIndex, "PARCL origin", 4, kCountOrigo) || !Ref("PARCL node") ||
            !F(FieldKind::kFlag, "PARCL attr", 1))
          return Fail("PARCL"), false;
        EndRecord();
      }
      if (!Tag("#TERRAIN")) return Fail("#TERRAIN"), false;
      BeginRecord(-1);
      if (!F(FieldKind::kFlag, "TRRN kind", 1) || !F(FieldKind::kIndex, "TRRN next", 4, kCountTrrn) ||
          !F(FieldKind::kIndex, "TRRN parcel", 4, kCountParcl) ||
          !F(FieldKind::kFlag, "TRRN flags", 1) || !F(FieldKind::kFlag, "TRRN layer", 1) ||
          !F(FieldKind::kIndex, "TRRN polygons", 4, kCountPoly) ||
          !F(FieldKind::kFlag, "TRRN id", 1) || !Has(4))
        return Fail("TRRN"), false;
      int nu = Peek<int16_t>(p), nv = Peek<int16_t>(p + 2);
      F(FieldKind::kCount16, "TRRN Nu", 2);
      F(FieldKind::kCount16, "TRRN Nv", 2);
      if (!Reals("TRRN frame", 8)) return Fail("TRRN"), false;
      if (l.version >= 14 && !F(FieldKind::kFlag, "TRRN tflag", 1)) return Fail("TRRN"), false;
      EndRecord();
      for (int k = 0; k < nu * nv; ++k) {
        BeginRecord(-1);
        if (!Reals("TRRN point", 3) || !F(FieldKind::kFlag, "TRRN point edge", 1) ||
            !F(FieldKind::kFlag, "TRRN point flags", 1) ||
            !F(FieldKind::kValue16, "TRRN point attribute", 2) ||
            !F(FieldKind::kValue16, "TRRN point attribute", 2))
          return Fail("TRRN point"), false;
        EndRecord();
      }
    }
    EndSections();
    return true;
  }

  bool InstParams() {
    size_t start = p;
    if (!Has(292)) return Fail("instance parameters"), false;
    F(FieldKind::kFlag, "INST version", 1);
    F(FieldKind::kFlag, "INST mirror", 1);
    F(FieldKind::kFlag, "INST flags", 1);
    F(FieldKind::kFlag, "INST entry flags", 1);
    I32(FieldKind::kWord, "INST key");
    I32(FieldKind::kCount, "INST change count");
    I32(FieldKind::kCount, "INST change capacity");
    I32(FieldKind::kWord, "INST slot");
    int32_t colours = I32(FieldKind::kCount, "INST colour count");
    I32(FieldKind::kWord, "INST slot");
    Reals("INST frames", 33);
    if (p != start + 292) return Fail("instance parameters"), false;
    for (int32_t i = 0; i < colours; ++i) {
      if (!F(FieldKind::kValue16, "INST colour polygon", 2) ||
          !F(FieldKind::kValue16, "INST colour shade", 2) ||
          !F(FieldKind::kFlag, "INST colour wire", 1) ||
          !F(FieldKind::kFlag, "INST colour repetition", 1))
        return Fail("instance colours"), false;
    }
    return true;
  }

  bool Tail() {
    l.tailStart = (uint32_t)p;
    if (l.parts & kPartModel) {
      I32(FieldKind::kIndex, "current plane", kCountPlane);
      I32(FieldKind::kIndex, "current parcel", kCountParcl);
      I32(FieldKind::kIndex, "current building", kCountBuild);
      I32(FieldKind::kIndex, "current floor", kCountFloor);
      I32(FieldKind::kIndex, "current slab", kCountSlab);
      int32_t k = I32(FieldKind::kCount, "active count");
      for (int32_t i = 0; i < k; ++i)
        if (!Ref("active element")) return Fail("active list"), false;
    }
    for (;;) {  // animation pairs, then -1
      if (!Has(4)) return Fail("animation pairs"), false;
      int32_t first = I32(FieldKind::kIndex, "animation path", kCountPoly);
      if (first == -1) break;
      if (!F(FieldKind::kIndex, "animation target", 4, kCountPoly))
        return Fail("animation pairs"), false;
    }
    l.layersStart = (uint32_t)p;
    if (l.version < 14) return true;
    if (!Has(2)) return Fail("layers"), false;
    F(FieldKind::kCount16, "layer count", 2);
    for (int i = 0; i < kLayerCount; ++i) {
      if (!Has(9)) return Fail("layer"), false;
      F(FieldKind::kFlag, "layer state", 1);
      for (int k = 0; k < 7; ++k) F(FieldKind::kFlag, "layer kinds", 1);
      uint8_t n = (uint8_t)b[p];
      F(FieldKind::kLength8, "layer name length", 1);
      if (!Has(n)) return Fail("layer name"), false;
      p += n;
    }
    return true;
  }
};

inline FileLayout WalkLayout(const std::string& bytes) { return LayoutWalker(bytes).Walk(); }

}  // namespace model_file_test

// Byte builders for model file fixtures: little-endian numbers, texts, node references and
// the vertex and plane records in the current layout and in the float layouts of versions
// below 11, so that tests build the exact bytes of a section (damaged ones included).
#pragma once

#include "modelfile/modelfile.h"

#include <string>

namespace model_file_test {

struct Bytes {
  std::string b;
  Bytes& U8(int v) {
    b.push_back((char)(uint8_t)v);
    return *this;
  }
  template <class T>
  Bytes& Raw(T v) {
    b.append((const char*)&v, sizeof v);
    return *this;
  }
  Bytes& I16(int16_t v) { return Raw(v); }
  Bytes& I32(int32_t v) { return Raw(v); }
  Bytes& F64(double v) { return Raw(v); }
  Bytes& F32(float v) { return Raw(v); }
  Bytes& Text(const std::string& s) {
    b += s;
    return *this;
  }
  // A NodeRef: the kind byte and the index.
  Bytes& Ref(int kindByte, int32_t index) { return U8(kindByte).I32(index); }
  // A counted name: its i32 length, then its characters without terminator.
  Bytes& Name(const std::string& s) { return I32((int32_t)s.size()).Text(s); }
  // Vertex records: 25 bytes (flags, three doubles), or 13 before version 11 (three floats).
  Bytes& Vrtx(int flags, Vec3 p) { return U8(flags).F64(p.x).F64(p.y).F64(p.z); }
  Bytes& OldVrtx(int flags, Vec3 p) {
    return U8(flags).F32((float)p.x).F32((float)p.y).F32((float)p.z);
  }
  // Plane records: flags, equation, origin, x axis and the normal again; 105 bytes of
  // doubles, or 53 bytes of floats before version 11.
  Bytes& Plane(int flags, PlaneEq eq, Vec3 origin = {}, Vec3 x = {1, 0, 0}) {
    U8(flags).F64(eq.a).F64(eq.b).F64(eq.c).F64(eq.d);
    for (const Vec3& v : {origin, x, Vec3{eq.a, eq.b, eq.c}}) F64(v.x).F64(v.y).F64(v.z);
    return *this;
  }
  Bytes& OldPlane(int flags, PlaneEq eq, Vec3 origin = {}, Vec3 x = {1, 0, 0}) {
    U8(flags).F32((float)eq.a).F32((float)eq.b).F32((float)eq.c).F32((float)eq.d);
    for (const Vec3& v : {origin, x, Vec3{eq.a, eq.b, eq.c}})
      F32((float)v.x).F32((float)v.y).F32((float)v.z);
    return *this;
  }
  Bytes& V3(const Vec3& v) { return F64(v.x).F64(v.y).F64(v.z); }
};

}  // namespace model_file_test

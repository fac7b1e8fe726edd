// An off-screen OpenGL target for the benchmarks that compare the own rasteriser with GL: a
// 32-bit DIB section drawn by GL with a 16-bit depth buffer, rows downwards, depth 0 .. 30000
// ahead, flat shading, vertex and colour arrays on.
#pragma once

#include "core/sys_check.h"

#include <windows.h>
#include <GL/gl.h>

#include <stdint.h>
#include <string.h>

struct GLTarget {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  HGLRC context = nullptr;
  uint32_t* pixels = nullptr;
};

inline bool OpenGLTarget(GLTarget* t, int width, int height) {
  BITMAPINFO info;
  memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  t->dc = KX_CHECK(CreateCompatibleDC(nullptr));
  if (!t->dc) return false;
  t->bitmap = KX_CHECK(CreateDIBSection(t->dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!t->bitmap) return false;
  t->pixels = (uint32_t*)bits;
  t->old = SelectObject(t->dc, t->bitmap);
  PIXELFORMATDESCRIPTOR pfd;
  memset(&pfd, 0, sizeof pfd);
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL | PFD_SUPPORT_GDI;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  int format = KX_CHECK(ChoosePixelFormat(t->dc, &pfd));
  if (!format || !KX_CHECK(SetPixelFormat(t->dc, format, &pfd))) return false;
  t->context = KX_CHECK(wglCreateContext(t->dc));
  if (!t->context || !KX_CHECK(wglMakeCurrent(t->dc, t->context))) return false;
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, 0, 30000);  // window rows downwards, depth 0 .. 30000 ahead
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glShadeModel(GL_FLAT);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  return glGetError() == GL_NO_ERROR;
}

inline void CloseGLTarget(GLTarget* t) {
  if (t->context) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(t->context);
  }
  if (t->old) SelectObject(t->dc, t->old);
  if (t->bitmap) DeleteObject(t->bitmap);
  if (t->dc) DeleteDC(t->dc);
}

# dxflib 3.26.4 (Debian bookworm source package 3.26.4-1), static, built for the current
# toolchain at build time and linked into the outside DXF library dxf.dll. Needs only http access
# to the configured Debian mirror (DEBIAN_MIRROR, see libjpeg-turbo.cmake). Besides Debian's
# patches one of ours (dxflib/limit-counts.patch) caps the counts read from a file that size
# the parser's arrays.
include(ExternalProject)
set(DXFLIB_POOL ${DEBIAN_MIRROR}/pool/main/d/dxflib)
set(DXFLIB_DEPS ${CMAKE_BINARY_DIR}/deps)
set(DXFLIB_PREFIX ${DXFLIB_DEPS}/dxflib)

file(DOWNLOAD ${DXFLIB_POOL}/dxflib_3.26.4-1.debian.tar.xz
     ${DXFLIB_DEPS}/dxflib_3.26.4-1.debian.tar.xz
     EXPECTED_HASH SHA256=34108566200b1b30c8cd41adea6fe0664a1f5405b4ccf32f396452eef234913a)

ExternalProject_Add(dxflib_ext
  URL ${DXFLIB_POOL}/dxflib_3.26.4.orig.tar.gz
  URL_HASH SHA256=e7208c9b67f5bc6727a0e3adf2162d8e67d80e0244dcda167fb7535556d944a1
  DOWNLOAD_DIR ${DXFLIB_DEPS}
  DOWNLOAD_EXTRACT_TIMESTAMP ON
  PATCH_COMMAND ${CMAKE_COMMAND} -DDEBIAN_TAR=${DXFLIB_DEPS}/dxflib_3.26.4-1.debian.tar.xz
                -P ${CMAKE_CURRENT_LIST_DIR}/apply-debian-patches.cmake
        COMMAND patch -p1 -N -s -i ${CMAKE_CURRENT_LIST_DIR}/dxflib/limit-counts.patch
        COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/dxflib/CMakeLists.txt
                <SOURCE_DIR>/CMakeLists.txt
  INSTALL_DIR ${DXFLIB_PREFIX}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${KX_TOOLCHAIN_FILE}
             -DCMAKE_BUILD_TYPE=Release -Wno-dev
             -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
             -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
  BUILD_BYPRODUCTS <INSTALL_DIR>/lib/libdxflib.a
)
file(MAKE_DIRECTORY ${DXFLIB_PREFIX}/include)   # imported targets need it at configure time
add_library(dxflib_static STATIC IMPORTED GLOBAL)
set_target_properties(dxflib_static PROPERTIES
  IMPORTED_LOCATION ${DXFLIB_PREFIX}/lib/libdxflib.a
  INTERFACE_INCLUDE_DIRECTORIES ${DXFLIB_PREFIX}/include)
add_dependencies(dxflib_static dxflib_ext)

# libjpeg-turbo 2.1.5 (Debian bookworm source package 1:2.1.5-2), static, built for the
# current toolchain at build time. Needs only http access to the configured Debian mirror.
include(ExternalProject)
# the toolchain file as an absolute path: the external build runs in its own folder
get_filename_component(KX_TOOLCHAIN_FILE "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
# JPEG_POOL: <mirror URI from the machine's apt sources>/pool/main/libj/libjpeg-turbo, found at
# configure time (never written into the repository: the project names no registry host).
set(JPEG_POOL ${DEBIAN_MIRROR}/pool/main/libj/libjpeg-turbo)
set(JPEG_DEPS ${CMAKE_BINARY_DIR}/deps)
set(JPEG_PREFIX ${JPEG_DEPS}/libjpeg-turbo)

# Debian's patches (one fixes SIMD initialisation when threads share a decoder)
file(DOWNLOAD ${JPEG_POOL}/libjpeg-turbo_2.1.5-2.debian.tar.xz
     ${JPEG_DEPS}/libjpeg-turbo_2.1.5-2.debian.tar.xz
     EXPECTED_HASH SHA256=cdb2433c2f7101345c1ffa14efb943787c675b86354691a32490845fe4bc9237)

find_program(NASM_EXECUTABLE nasm)
if(NASM_EXECUTABLE)
  set(JPEG_SIMD ON)
else()
  set(JPEG_SIMD OFF)
  message(STATUS "nasm not found: libjpeg-turbo without SIMD")
endif()

ExternalProject_Add(libjpeg_turbo_ext
  URL ${JPEG_POOL}/libjpeg-turbo_2.1.5.orig.tar.gz
  URL_HASH SHA256=254f3642b04e309fee775123133c6464181addc150499561020312ec61c1bf7c
  DOWNLOAD_DIR ${JPEG_DEPS}
  DOWNLOAD_EXTRACT_TIMESTAMP ON
  PATCH_COMMAND ${CMAKE_COMMAND} -DDEBIAN_TAR=${JPEG_DEPS}/libjpeg-turbo_2.1.5-2.debian.tar.xz
                -P ${CMAKE_CURRENT_LIST_DIR}/apply-debian-patches.cmake
  INSTALL_DIR ${JPEG_PREFIX}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${KX_TOOLCHAIN_FILE}
             -DCMAKE_BUILD_TYPE=Release -Wno-dev
             -DCMAKE_INSTALL_PREFIX=<INSTALL_DIR>
             -DENABLE_SHARED=OFF -DENABLE_STATIC=ON
             -DWITH_TURBOJPEG=OFF -DWITH_SIMD=${JPEG_SIMD}
  BUILD_BYPRODUCTS <INSTALL_DIR>/lib/libjpeg.a
)
file(MAKE_DIRECTORY ${JPEG_PREFIX}/include)   # imported targets need it at configure time
add_library(jpeg_static STATIC IMPORTED GLOBAL)
set_target_properties(jpeg_static PROPERTIES
  IMPORTED_LOCATION ${JPEG_PREFIX}/lib/libjpeg.a
  INTERFACE_INCLUDE_DIRECTORIES ${JPEG_PREFIX}/include)
add_dependencies(jpeg_static libjpeg_turbo_ext)

# The browser build's toolchain inside build-web.sh's Debian 13 root.
# Qt reads the emscripten version through an emsdk's layout: /opt/emsdk-debian is a two-file stand-in.
set(ENV{EMSDK} /opt/emsdk-debian)
set(QT_HOST_PATH /usr CACHE PATH "Host Qt prefix")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt CMake packages")
# Debian turns QT_SKIP_AUTO_PLUGIN_INCLUSION on; a static Qt needs its platform plug-in (wasm) linked in,
# or the page aborts at start.
set(QT_SKIP_AUTO_PLUGIN_INCLUSION OFF CACHE BOOL "")
# PW_QT_WASM (environment): the prefix of the Qt for WebAssembly to build with.
if(NOT DEFINED ENV{PW_QT_WASM})
  message(FATAL_ERROR "PW_QT_WASM names no Qt for WebAssembly")
endif()
include($ENV{PW_QT_WASM}/lib/cmake/Qt6/qt.toolchain.cmake)

# The web build's dependencies: fmt (header only) and nlohmann/json from the Debian headers,
# seen through a folder of their own so that the rest of /usr/include stays out of the
# emscripten sysroot. No tests or benchmarks: they run in the native build.
set(DODA_TESTS OFF CACHE BOOL "" FORCE)
set(DODA_BENCH OFF CACHE BOOL "" FORCE)
if(NOT DODA_GEN_HLSEQUENCES)
  message(FATAL_ERROR "the web build needs DODA_GEN_HLSEQUENCES: the native build's tools/gen-hlsequences (scripts/web sets it)")
endif()
set(web_include ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${web_include})
foreach(dir fmt nlohmann)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the web build needs /usr/include/${dir} (libfmt-dev, nlohmann-json3-dev)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${web_include}/${dir} SYMBOLIC)
endforeach()
add_library(doda_web_fmt INTERFACE)
target_include_directories(doda_web_fmt SYSTEM INTERFACE ${web_include})
target_compile_definitions(doda_web_fmt INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS doda_web_fmt)
add_library(nlohmann_json::nlohmann_json ALIAS doda_web_fmt)
# libc++ 13 lacks the floating-point std::from_chars: a small stand-in, forced into every file.
add_compile_options(-include ${PROJECT_SOURCE_DIR}/hosts/web/compat/FromCharsFloat.h)
# clang 14 with libc++ 13's <experimental/coroutine> warns that the experimental traits go away
# in LLVM 15; they are the only ones this toolchain has.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# clang 14 lowers the coroutines' symmetric transfer to tail calls, a WebAssembly feature of
# every current browser (Chrome and Edge 112, Firefox 121, Safari 18.2).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
# The engine catches what a component throws (and the JSON reader reports through exceptions):
# the web build keeps C++ exceptions on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# emcc's JavaScript optimiser needs Debian's node-acorn, which a Node.js from outside Debian
# does not look for.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# What a phone downloads: the program at its smallest, optimised for size (-Oz, which the
# MinSizeRel build scripts/web makes asks for instead of -Os) across the whole link (LTO).
string(REPLACE "-Os" "-Oz" CMAKE_CXX_FLAGS_MINSIZEREL "${CMAKE_CXX_FLAGS_MINSIZEREL}")
add_compile_options(-flto)
add_link_options(-flto $<$<CONFIG:MinSizeRel>:-Oz>)

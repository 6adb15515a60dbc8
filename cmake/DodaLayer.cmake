# doda_layer(NAME DIR [DEPS...]): a static library of every .cpp under DIR (recursively).
# Sources are globbed so that adding a class file needs no edit here.
function(doda_layer name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  if(ARGN)
    target_link_libraries(${name} ${scope} ${ARGN})
  endif()
endfunction()

# doda_test(NAME DIR [LIBS...]): one GoogleTest executable of every .cpp under DIR.
function(doda_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gmock GTest::gtest_main)
  # Test files are mostly fixture and template code: optimising them costs more build time than
  # it saves at run time, and the heavy library headers are parsed once per target.
  if(CMAKE_BUILD_TYPE STREQUAL "RelWithDebInfo" OR CMAKE_BUILD_TYPE STREQUAL "Release")
    target_compile_options(${name} PRIVATE -O0 -g1)
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${DODA_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE ${DODA_UNITY_BATCH})
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
                            <fmt/format.h> <string> <string_view> <vector> <functional> <memory>
                            <map> <algorithm> <filesystem>)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "DODA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

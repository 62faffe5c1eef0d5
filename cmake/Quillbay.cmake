# Shared build settings and the helpers that keep each layer's CMake short.

add_library(qb_options INTERFACE)
target_compile_options(qb_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(QB_WERROR)
  target_compile_options(qb_options INTERFACE -Werror)
endif()
# GCC 12 inlines its own std::string and std::vector code at -O3 and then warns of copies of
# 2^63 bytes that may overlap or overflow, which no call can make (GCC bug 105329 and its
# kin): a Release build would fail on "text" + string and on a vector's insert. GCC 12 goes
# without those two warnings; other compilers keep them.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(qb_options INTERFACE -Wno-restrict -Wno-stringop-overflow)
endif()
if(QB_SANITIZE)
  target_compile_options(qb_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                              -fno-omit-frame-pointer)
  target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
  # -O1 with line tables, as the sanitizers' authors suggest: enough for their stack traces,
  # and half the compile time of -O2 -g, which ruled the checks' time on two processors (the
  # suite itself runs as fast).
  target_compile_options(qb_options INTERFACE -O1 -g1)
  # GCC's flow analysis is confused by the sanitizers' instrumentation and warns of
  # uninitialized members inside the standard library (std::regex, std::function); the
  # normal build keeps the warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(qb_options INTERFACE -Wno-maybe-uninitialized)
  endif()
endif()
if(QB_FUZZ)
  # Coverage hooks in every library, so that a fuzz target sees into the code it drives.
  target_compile_options(qb_options INTERFACE -fsanitize=fuzzer-no-link)
  target_link_options(qb_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# qb_layer(<target> <folder> [deps...]): a static library of every .cpp directly in <folder>
# (subfolders are layers of their own). Adding a source file needs no CMake edit.
function(qb_layer target folder)
  file(GLOB sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp")
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} PUBLIC qb_options ${ARGN})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${target} INTERFACE qb_options ${ARGN})
  endif()
endfunction()

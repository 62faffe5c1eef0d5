# Shared build settings and the helpers that keep each layer's CMake short.

add_library(qb_options INTERFACE)
target_compile_options(qb_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough)
if(QB_WERROR)
  target_compile_options(qb_options INTERFACE -Werror)
endif()
if(QB_SANITIZE)
  target_compile_options(qb_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                              -fno-omit-frame-pointer)
  target_link_options(qb_options INTERFACE -fsanitize=address,undefined)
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

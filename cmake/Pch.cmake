# Precompiled headers with wxWidgets and the standard library, each built once and reused by
# every target of its kind, so that the wx headers are parsed a single time per build: one for
# the libraries, the program, its tools and the benchmarks; one for the tests, which adds
# GoogleTest and is built with the tests' own options (tests/CMakeLists.txt).
#
# The compiler cache would read a whole header (some 200 MB) again for every object it serves;
# given a checksum file beside it (CCACHE_PCH_EXTSUM, scripts/build.sh), it reads that instead.
# Every user of a header waits for its sum, so that none is ever served on the sum of an older
# header. Read from standard input, the sum names no path and so holds in any checkout.
function(brivolta_add_pch name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBS;OPTIONS" ${ARGN})
  add_library(${name} STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
  target_link_libraries(${name} PUBLIC ${wxWidgets_LIBRARIES} ${P_LIBS})
  target_compile_options(${name} PRIVATE ${P_OPTIONS})
  # Named by its include path, not by its absolute one: the generated wrapper then reads the
  # same in every checkout, and the compiler cache serves a clone at any path (a worktree, CI's clone).
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
  target_precompile_headers(${name} PRIVATE [["pch.h"]] ${P_HEADERS})
  set(file ${CMAKE_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch)
  if(NOT CMAKE_CURRENT_SOURCE_DIR STREQUAL CMAKE_SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(file ${CMAKE_BINARY_DIR}/${rel}/CMakeFiles/${name}.dir/cmake_pch.hxx.gch)
  endif()
  add_custom_command(OUTPUT ${file}.sum
                     COMMAND sh -c "sha256sum < '${file}' > '${file}.sum'"
                     DEPENDS ${name} ${file}
                     VERBATIM)
  add_custom_target(${name}_sum DEPENDS ${file}.sum)
endfunction()

brivolta_add_pch(brivolta_pch)

# Reuse the shared precompiled header in a target: the tests' one for the targets under tests/,
# which also take the tests' options (BRIVOLTA_TEST_COMPILE_OPTIONS).
function(brivolta_use_pch target)
  set(pch brivolta_pch)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
    set(pch brivolta_test_pch)
    target_compile_options(${target} PRIVATE ${BRIVOLTA_TEST_COMPILE_OPTIONS})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
  add_dependencies(${target} ${pch}_sum)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
endfunction()

# One precompiled header with wxWidgets and the standard library, built once and reused
# by every target, so that the wx headers are parsed a single time per build.
add_library(brivolta_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(brivolta_pch PUBLIC ${wxWidgets_LIBRARIES})
# Named by its include path, not by its absolute one: the generated wrapper then reads the same
# in every checkout, and the compiler cache serves a clone at any path (a worktree, CI's clone).
target_include_directories(brivolta_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
target_precompile_headers(brivolta_pch PRIVATE [["pch.h"]])
# The compiler cache would read the whole header (some 200 MB) again for every object it
# serves; given a checksum file beside it (CCACHE_PCH_EXTSUM, scripts/build.sh), it reads
# that instead. Every user of the header waits for the sum, so that none is ever served on
# the sum of an older header. Read from standard input, the sum names no path and so holds
# in any checkout.
set(BRIVOLTA_PCH_FILE ${CMAKE_BINARY_DIR}/CMakeFiles/brivolta_pch.dir/cmake_pch.hxx.gch)
add_custom_command(OUTPUT ${BRIVOLTA_PCH_FILE}.sum
                   COMMAND sh -c "sha256sum < '${BRIVOLTA_PCH_FILE}' > '${BRIVOLTA_PCH_FILE}.sum'"
                   DEPENDS brivolta_pch ${BRIVOLTA_PCH_FILE}
                   VERBATIM)
add_custom_target(brivolta_pch_sum DEPENDS ${BRIVOLTA_PCH_FILE}.sum)

# Reuse the shared precompiled header in a target.
function(brivolta_use_pch target)
  target_precompile_headers(${target} REUSE_FROM brivolta_pch)
  add_dependencies(${target} brivolta_pch_sum)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
endfunction()

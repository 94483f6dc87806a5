# One precompiled header with wxWidgets and the standard library, built once and reused
# by every target, so that the wx headers are parsed a single time per build.
add_library(brivolta_pch STATIC ${CMAKE_SOURCE_DIR}/cmake/pch_dummy.cpp)
target_link_libraries(brivolta_pch PUBLIC ${wxWidgets_LIBRARIES})
# Named by its include path, not by its absolute one: the generated wrapper then reads the same
# in every checkout, and the compiler cache serves a clone at any path (a worktree, CI's clone).
target_include_directories(brivolta_pch PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
target_precompile_headers(brivolta_pch PRIVATE [["pch.h"]])

# Reuse the shared precompiled header in a target.
function(brivolta_use_pch target)
  target_precompile_headers(${target} REUSE_FROM brivolta_pch)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake)
endfunction()

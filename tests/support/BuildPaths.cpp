/*
 * Turns the folder macros of the build into C strings. The longer paths are joined to them as
 * adjacent literals, so the macros must expand to string literals, and callers must not free the
 * results.
 */
#include "BuildPaths.h"

namespace buildpaths {

const char* SourceDir() { return BRIVOLTA_SOURCE_DIR; }
const char* BinaryDir() { return BRIVOLTA_BINARY_DIR; }
const char* ProgramDir() { return BRIVOLTA_PROGRAM_DIR; }
const char* AppDataDir() { return BRIVOLTA_SOURCE_DIR "/app/res/data"; }
const char* SharedDataDir() { return BRIVOLTA_SOURCE_DIR "/sharedviews/res/data"; }
const char* Program() { return BRIVOLTA_BINARY_DIR "/bin/brivolta"; }
const char* MachineConfig() { return BRIVOLTA_BINARY_DIR "/etc/xdg"; }
const char* HostProgram() { return BRIVOLTA_BINARY_DIR "/bin/shvw_host"; }
const char* ProvinceMarkers() { return BRIVOLTA_SOURCE_DIR "/sharedcontrols/res/map/province_markers.tsv"; }

} // namespace buildpaths

// Where the build found its sources and put its output, for the tests and the benchmarks. Only
// BuildPaths.cpp is compiled with these folders in its command line: every other object stays
// the same in any checkout, so the compiler cache serves it to a fresh clone too.
#pragma once

namespace buildpaths {

const char* SourceDir();
const char* BinaryDir();
// The program's folder in the build (its model databases, ModZor.mdb among them).
const char* ProgramDir();
// The reference data of the program (towns, base rows) and of the shared database.
const char* AppDataDir();
const char* SharedDataDir();
// The program, and the machine-wide settings folder the build gives it.
const char* Program();
const char* MachineConfig();
// The shared views' test host.
const char* HostProgram();
// The map's province markers.
const char* ProvinceMarkers();

} // namespace buildpaths

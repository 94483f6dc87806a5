// VmrShVw, the shared-views library: version of the library loaded in the process.
#pragma once

namespace vmrshvw {
const char* LibraryVersion();
}

// VmrCtrl, the shared-controls library: version of the library loaded in the process.
#pragma once

namespace vmrctrl {
const char* LibraryVersion();
}

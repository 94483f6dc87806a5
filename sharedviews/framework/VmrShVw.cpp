/*
 * Reports the control library's version string as its own.
 */
#include "VmrShVw.h"

#include "VmrCtrl.h"

namespace vmrshvw {
const char* LibraryVersion() { return vmrctrl::LibraryVersion(); }
}

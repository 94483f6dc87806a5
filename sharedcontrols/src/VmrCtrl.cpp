/*
 * Returns the library's version as a literal that needs no freeing.
 */
#include "VmrCtrl.h"

namespace vmrctrl {
const char* LibraryVersion() { return "1.0"; }
}

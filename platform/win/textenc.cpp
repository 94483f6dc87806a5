#include "win/textenc.h"

#include <clocale>
#include <cstring>
#include <langinfo.h>

void UseUtf8ForNarrowText()
{
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0))
        return;
    for (const char* name : {"C.UTF-8", "C.utf8", "it_IT.UTF-8", "en_US.UTF-8"})
        if (std::setlocale(LC_CTYPE, name))
            return;
}

namespace {
// Texts held in static objects are converted before main runs: make the character type
// UTF-8 as soon as the library is loaded. The toolkit sets the user's locale again when it
// starts, so the program calls UseUtf8ForNarrowText once more after that.
__attribute__((constructor)) void UseUtf8AtLoad()
{
    UseUtf8ForNarrowText();
}
} // namespace

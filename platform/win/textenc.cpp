#include "textenc.h"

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

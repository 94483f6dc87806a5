// The number a new order of a company gets in a year.
#pragma once

#include <wx/string.h>

namespace db {
class CSession;
}

// The highest number of the company's orders of that year plus one, "1" for the first. Only
// numbers made of digits count, on both engines, so that a number typed with a letter or a
// slash neither stops the count nor shifts it. Empty when the orders cannot be read.
wxString NextNumeroOrdine(db::CSession& session, long idDitta, int year);

// The kind of a catalogue field's column, as the template editor names it and the export
// formats its values: whole number, decimal number, currency, date, yes/no, text, or one of
// the special legal-nature fields. The kind comes from the column type the database layer
// reports (which on both engines follows the main schema's own declarations).
#pragma once

#include "db/Provider.h"

#include <wx/string.h>

namespace db {
class CSession;
}

enum class TipoCampo { Intero, Decimale, Valuta, Data, VeroFalso, Testo, Speciale, Altro };

// The kind of a column type (I2/I4 whole numbers, R4/R8 decimals, CY currency, DATE/DBDATE/
// DBTIMESTAMP dates, BOOL yes/no, STR/WSTR/BSTR text; anything else Altro).
TipoCampo TipoCampoOfDbType(db::DBTYPE type);

// Learns the kind of table.column by opening "SELECT column FROM table" with a dynamic
// accessor (no row is read). The names must be a table and a column the database's schema
// holds; they are then quoted for the engine. False, with nothing learnt, otherwise or when
// the command fails.
bool ProbeTipoCampo(const db::CSession& session, const wxString& table, const wxString& column, TipoCampo& kind);

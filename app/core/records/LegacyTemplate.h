// The earlier product's template database, Database/Dravena.mdb in the program folder, which
// the schema upgrade and the conversion of old databases open beside the main database.
//
// That file carries a built-in database password. It is the setting
// Settings\LegacyDatabasePassword, whose default is the built-in value, so that a rebuilt
// template can have another one without a new program. The embedded file engine ignores
// passwords; the connection string still carries it.
#pragma once

#include <string>
#include <string_view>

namespace records {

// The template's file name inside the program folder's Database folder.
constexpr const char* kLegacyTemplateFile = "Dravena.mdb";

// The template's database password: the profile value, or the built-in one.
std::wstring LegacyTemplatePassword();

// "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=<file>;Jet OLEDB:Database
// Password=<password>": the string that opens the template at `file` (values quoted where
// they need it, so that a path cannot add keywords).
std::wstring LegacyTemplateConnectionString(std::wstring_view file);

} // namespace records

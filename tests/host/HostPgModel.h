// The model database on the test cluster: the shared schema with the model's base rows, kept
// as a template, and the program's connection string to a database of the cluster. The host
// makes its scratch databases from it; the host's suite makes the one that two hosts share.
#pragma once

#include <string>

namespace shvwhost {

// The connection string of the cluster's database `database`, as the program writes one.
std::wstring PgServerString(const std::string& database);

// The name of the template database, made once per content of the definition.
std::string PgModelTemplate();

} // namespace shvwhost

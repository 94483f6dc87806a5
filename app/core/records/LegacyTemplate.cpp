/*
 * Builds the connection string that opens the template database, fetching the password from the
 * profile on every call and falling back to the built-in constant when the entry is absent.
 */
#include "core/records/LegacyTemplate.h"

#include "db/ConnectionString.h"
#include "win/profile.h"

namespace records {

namespace {

const char* const kSection = "Settings";
const char* const kEntry = "LegacyDatabasePassword";
// The password the earlier product gave its template file.
const char* const kBuiltInPassword = "korvel3918";

} // namespace

std::wstring LegacyTemplatePassword()
{
    return GetAppProfile().GetProfileString(kSection, kEntry, kBuiltInPassword).ToStdWstring();
}

std::wstring LegacyTemplateConnectionString(std::wstring_view file)
{
    // The view is copied by its length, so `file` need not be null-terminated.
    return db::BuildConnectionString({{L"Provider", L"Microsoft.Jet.OLEDB.4.0"},
                                      {L"User ID", L"Admin"},
                                      {L"Data Source", std::wstring(file)},
                                      {L"Jet OLEDB:Database Password", LegacyTemplatePassword()}},
                                     false);
}

} // namespace records

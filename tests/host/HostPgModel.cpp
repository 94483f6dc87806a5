#include "HostPgModel.h"
#include "BuildPaths.h"

#include "PgTest.h"
#include "SharedModel.h"
#include "data/schema/SharedSchema.h"
#include "db/ConnectionString.h"
#include "db/DataSource.h"
#include "db/Session.h"
#include "db/Utf8.h"

#include <functional>
#include <stdexcept>
#include <vector>

namespace shvwhost {

std::wstring PgServerString(const std::string& database)
{
    const testenv::PgServer s = testenv::PgServerInfo();
    return db::ServerConnectionString(db::FromUtf8(database), db::FromUtf8(s.host + "," + s.port), db::FromUtf8(s.user),
                                      db::FromUtf8(s.password));
}

// The template database of the cluster: the shared schema with the model's base rows, made
// once per content of the definition.
std::string PgModelTemplate()
{
    std::string ddl;
    for (const auto& table : shschema::SharedSchema())
        ddl += shschema::CreateTableSql(table);
    // The key names what the model holds: a template made before the markers were written is
    // not taken for one with them.
    const std::string key = "model_m" + std::to_string(std::hash<std::string>{}(ddl) % 1000000007u);
    return testenv::PgTemplateDatabase(key, [](const std::string& name) {
        db::CDataSource source;
        db::CSession session;
        std::vector<std::string> notes;
        std::string error;
        if (FAILED(source.OpenFromInitializationString(PgServerString(name).c_str())) || FAILED(session.Open(source)) ||
            !sharedmodel::FillSharedModel(session,
                                          sharedmodel::SharedBaseRows(buildpaths::AppDataDir(), buildpaths::SharedDataDir(), notes,
                                                                      buildpaths::ProvinceMarkers()),
                                          error))
            throw std::runtime_error("cannot fill the model database: " + error);
    });
}

} // namespace shvwhost

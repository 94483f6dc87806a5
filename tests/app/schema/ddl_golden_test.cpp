// The DDL of both databases, every statement as each engine receives it (after the dialect's
// rewrite), compared with the text kept under golden/: a database made by this build holds
// exactly the tables and indexes of one made before. A change of the schema shows here as a
// changed line; a changed writer that should change nothing shows the same way.
//
// Each file numbers its distinct statements: the first time a statement comes it is written
// as "[n] text", later only as "[n]", so the layouts of every version stay short to read.
// After a deliberate change of the schema, BRIVOLTA_WRITE_GOLDEN=1 writes the files anew
// (then read the difference before committing it).
#include "TestEnv.h"
#include "core/records/TemplateDatabase.h"
#include "core/schema/Schema.h"
#include "data/schema/SharedSchema.h"
#include "db/Dialect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct EngineName {
    db::Engine engine;
    const char* name;
};

constexpr EngineName kEngines[] = {
    {db::Engine::SQLite, "sqlite"},
    {db::Engine::PostgreSQL, "postgresql"},
    {db::Engine::MariaDB, "mariadb"},
};

class Rendering {
public:
    explicit Rendering(db::Engine engine) : m_engine(engine) {}

    void Section(const std::string& title) { m_text += "== " + title + "\n"; }

    void Statement(const std::string& sql)
    {
        const std::string sent = db::RewriteSql(m_engine, sql);
        const auto [at, first] = m_numbers.emplace(sent, m_numbers.size() + 1);
        m_text += "[" + std::to_string(at->second) + "]" + (first ? " " + sent : std::string()) + "\n";
    }

    void Statements(const std::vector<std::string>& all)
    {
        for (const auto& sql : all)
            Statement(sql);
    }

    const std::string& Text() const { return m_text; }

private:
    db::Engine m_engine;
    std::map<std::string, std::size_t> m_numbers;
    std::string m_text;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The rendering against its golden file: the first line that differs, with both texts.
void ExpectGolden(const std::string& file, const std::string& rendered)
{
    const auto path = testenv::SourceDir() / "tests/app/schema/golden" / file;
    if (const char* write = std::getenv("BRIVOLTA_WRITE_GOLDEN"); write && std::string(write) == "1") {
        testenv::WriteFile(path, rendered);
        GTEST_SKIP() << "wrote " << path;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    const std::vector<std::string> want = Lines(testenv::ReadFile(path));
    const std::vector<std::string> got = Lines(rendered);
    for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << file << ":" << i + 1;
    ASSERT_EQ(got.size(), want.size()) << file;
}

// The main database: each layout from the oldest upgradable version to the current one in
// the engine's own DDL (the server's creation, the upgrade, the tests) and in the program's
// Jet form that the template databases are written in; the server's own indexes.
std::string RenderMain(db::Engine engine)
{
    Rendering r(engine);
    for (int version = schema::kOldestUpgradableVersion; version <= schema::kCurrentVersion; ++version) {
        r.Section("engine form, version " + std::to_string(version));
        r.Statements(schema::CreateSchemaSql(engine, schema::SchemaAt(version), version));
    }
    r.Section("engine form, current schema");
    r.Statements(schema::CreateSchemaSql(engine));
    r.Section("engine form, legacy template");
    r.Statements(schema::CreateSchemaSql(engine, schema::LegacySchema(), schema::kLegacyTemplateVersion));
    for (int version = schema::kOldestUpgradableVersion; version <= schema::kCurrentVersion; ++version) {
        r.Section("program form, version " + std::to_string(version));
        for (const auto& table : schema::SchemaAt(version))
            r.Statement(records::JetCreateTableSql(table));
    }
    r.Section("program form, current schema");
    for (const auto& table : schema::MainSchema())
        r.Statement(records::JetCreateTableSql(table));
    r.Section("program form, legacy template");
    for (const auto& table : schema::LegacySchema())
        r.Statement(records::JetCreateTableSql(table));
    return r.Text();
}

// The shared database: every table, then every index, as its creation runs them.
std::string RenderShared(db::Engine engine)
{
    Rendering r(engine);
    r.Section("tables");
    for (const auto& table : shschema::SharedSchema())
        r.Statement(shschema::CreateTableSql(table));
    r.Section("indexes");
    for (const auto& table : shschema::SharedSchema())
        r.Statements(shschema::CreateIndexSql(table));
    return r.Text();
}

TEST(SchemaDdlGolden, MainDatabaseOnEveryEngine)
{
    for (const auto& [engine, name] : kEngines) {
        SCOPED_TRACE(name);
        ExpectGolden(std::string("main.") + name + ".sql", RenderMain(engine));
    }
}

TEST(SchemaDdlGolden, SharedDatabaseOnEveryEngine)
{
    for (const auto& [engine, name] : kEngines) {
        SCOPED_TRACE(name);
        ExpectGolden(std::string("shared.") + name + ".sql", RenderShared(engine));
    }
}

} // namespace

// The layout of the main database: one table list from which the tables of every engine,
// the shipped template databases and the layouts of older schema versions are made, with
// the schema-definition types and DDL writer that the shared database uses too (db/SchemaDef.h).
//
// Each table lists its columns in the order in which the record classes bind them (the
// burners are bound by position, so there the order is the format itself). A column carries
// the type it is stored as and, where the record classes read it otherwise (dates as year,
// month and day; small integers as 32-bit ones), the way they exchange it.
#pragma once

#include "db/Dialect.h"
#include "db/SchemaDef.h"

#include <string>
#include <string_view>
#include <vector>

namespace schema {

// The version that this program writes into Informazioni.
constexpr int kCurrentVersion = 23;
// Layout of the earlier product's template database (see LegacySchema).
constexpr int kLegacyTemplateVersion = 20;
// Databases below this version are refused by the upgrade.
constexpr int kOldestUpgradableVersion = 5;

using db::BindKind;
using db::ColumnDef;
using db::ColumnType;
using db::IndexDef;
using db::kNoLastVersion;
using db::TableDef;

// The tables of the current schema (version 23), in a fixed order.
const std::vector<TableDef>& MainSchema();

// The layout of a database at a given schema version (5 to 23): the tables that exist at
// that version with only the columns they have then. Below 20 this is the old layout
// (Controlli, Verifiche, VerificheF, Bruciatori by card number, Scarichi by visit).
std::vector<TableDef> SchemaAt(int version);

// The earlier product's template database that the upgrade and the conversion of old
// databases read: the layout of version 20 (see the comment in LegacySchema.cpp).
const std::vector<TableDef>& LegacySchema();

// The tables of the old layout before version 20, with every column they reach by 19
// (each tagged with the version whose step adds it).
const std::vector<TableDef>& OldLayoutTables();

// Look-ups and DDL: FindTable, JetTypeOf, Declaration, ColumnSql, CreateTableSql (the
// program's Jet form, or the engine's own) and CreateIndexSql (the same text on every engine).
using db::ColumnSql;
using db::CreateIndexSql;
using db::CreateTableSql;
using db::Declaration;
using db::FindTable;
using db::JetTypeOf;

// Every table, then every index, in the engine's form, then the one row of Informazioni with
// `version`.
std::vector<std::string> CreateSchemaSql(db::Engine engine, const std::vector<TableDef>& tables, int version);
// The current schema: CreateSchemaSql(engine, MainSchema(), kCurrentVersion).
std::vector<std::string> CreateSchemaSql(db::Engine engine);

} // namespace schema

// Small warehouse databases for the spare-parts list's tests, on SQLite or on the test PostgreSQL.
#pragma once

#include "SchemaDb.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace warehousetest {

// One article; unset fields are null.
struct Article {
    std::optional<std::string> codice{}, descrizione{};
    std::optional<long> idum{};
    std::optional<double> scortaMin{}, prezzo{};
    std::optional<std::string> marca{}, fornitore{};
    std::optional<double> giacenza{};
    std::vector<unsigned char> foto{};
};

struct Stock {
    double carichi = -1, scarichi = -1, giacenza = -1, riordino = -1;
    bool operator==(const Stock&) const = default;
};

// A database of the current schema on one engine, with a session on it.
class WarehouseDb : public testenv::SchemaDb {
public:
    static std::unique_ptr<WarehouseDb> Sqlite();
    static std::unique_ptr<WarehouseDb> Postgres();
    static std::unique_ptr<WarehouseDb> Open(bool postgres) { return postgres ? Postgres() : Sqlite(); }

    long AddUnit(const std::string& sigla);
    // Inserts in order; returns the keys.
    std::vector<long> Add(const std::vector<Article>& articles);
    // A load document row and an intervention's unload of an article.
    void Load(long article, double qt, long idum = 0);
    void Unload(long article, double qt, long idum = 0);
    Stock StockOf(long article);
    std::vector<unsigned char> FotoOf(long article);
    std::string TextOf(long article, const std::string& column);
};

} // namespace warehousetest

#include "WritingWindows.h"

#include "ComuniDialog.h"
#include "accounting/CentriDlg.h"
#include "articles/KitDlg.h"
#include "company/DitteDialog.h"
#include "tables/BancheDialog.h"
#include "tables/CambiDlg.h"
#include "tables/CategorieDlg.h"
#include "tables/CausaliDialog.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/UniMisDialog.h"
#include "tables/VariantiDlg.h"
#include "warehouses/MagazziniDlg.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace shvw {

namespace {

using F = WindowFamily;

// The library's windows. Each names the tables and columns it writes, the tables whose rows it
// shows before writing them, the rows of other tables its fields choose, and what it deletes with
// every row of another table that may name what it deletes.
std::vector<WritingWindow> LibraryWindows()
{
    return {
        Writer<CBancheDialog>(F::TableDialog, {{"Banche", {}}}, {"Banche"}, {{"Banche", "IDComune", "Comuni"}},
                              {{"Banche",
                                "IDBanca",
                                {{"Clienti", "IDBanca", "clienti"},
                                 {"Fornitori", "IDBanca", "fornitori"},
                                 {"Ditte", "IDBanca", "ditte"},
                                 {"Bolle", "IDBancaApp", "d.d.t."},
                                 {"Fatture", "IDBancaApp", "fatture"}}}}),
        Writer<CCambiDlg>(F::TableDialog, {{"Cambi", {}}}, {"Cambi"}, {},
                          {{"Cambi",
                            "IDCambio",
                            {{"Clienti", "IDValuta", "clienti"},
                             {"Fornitori", "IDValuta", "fornitori"},
                             {"Listini", "IDStato", "listini"}}}}),
        Writer<CIvaDialog>(F::TableDialog, {{"Iva", {}}, {"Conti", {}}}, {"Iva"}, {},
                           {{"Iva",
                             "IDIva",
                             {{"Articoli", "IDIva", "articoli"},
                              {"CauConti", "IDIva", "causali contabili"},
                              {"Clienti", "IDIva", "clienti"},
                              {"Fornitori", "IDIva", "fornitori"},
                              {"SottoBolle", "IDIva", "d.d.t."},
                              {"SottoFatture", "IDIva", "fatture"},
                              {"SottoPrimaNota", "IDIva", "registrazioni di prima nota"}}}}),
        Writer<CPagamentiDialog>(F::TableDialog, {{"Pagamenti", {}}}, {"Pagamenti"}, {},
                                 {{"Pagamenti",
                                   "IDPagamento",
                                   {{"Bolle", "IDPagamento", "d.d.t."},
                                    {"Clienti", "IDPagamento", "clienti"},
                                    {"Fatture", "IDPagamento", "fatture"},
                                    {"Fornitori", "IDPagamento", "fornitori"}}}}),
        Writer<CUniMisDialog>(F::TableDialog, {{"UnMis", {}}, {"Giacenze", {}}}, {"UnMis"}, {},
                              {{"UnMis",
                                "IDUM",
                                {{"Articoli", "IDUMBase", "articoli"}, {"Articoli", "IDUMSecondo", "articoli"}}}}),
        Writer<CComuniDialog>(F::TableDialog, {{"Comuni", {}}}, {"Comuni"}, {},
                              {{"Comuni",
                                "IDComune",
                                {{"Bolle", "IDComDest", "d.d.t."},
                                 {"Cantieri", "IDComune", "cantieri"},
                                 {"Clienti", "IDComune", "clienti"},
                                 {"Clienti", "IDComNasc", "clienti"},
                                 {"Clienti", "IDComFatt", "clienti"},
                                 {"Clienti", "IDComDest", "clienti"},
                                 {"Dipendenti", "IDComune", "dipendenti"},
                                 {"Dipendenti", "IDComNasc", "dipendenti"},
                                 {"Ditte", "IDComune", "ditte"},
                                 {"Ditte", "IDComNasc", "ditte"},
                                 {"Ditte", "IDComFatt", "ditte"},
                                 {"Fatture", "IDComDest", "fatture"},
                                 {"Fornitori", "IDComune", "fornitori"},
                                 {"Fornitori", "IDComNasc", "fornitori"},
                                 {"Magazzini", "IDComune", "magazzini"}}}}),
        Writer<CCausaliDialog>(F::TableDialog, {{"Causali", {}}, {"CauFatt", {}}, {"CauMag", {}}, {"CauConti", {}}},
                               {"Causali"}, {},
                               {{"Causali",
                                 "IDCausale",
                                 {{"Fatture", "IDCausale", "fatture"}, {"Bolle", "IDCausale", "d.d.t."}}}}),
        Writer<CMagazziniDlg>(F::TableDialog, {{"Magazzini", {}}, {"Reparti", {}}}, {"Magazzini", "Reparti"},
                              {{"Magazzini", "IDComune", "Comuni"}},
                              // A document names a warehouse in columns that name a customer or a
                              // supplier under other causals: only the dialog's own checks, which
                              // read the causal, can tell a use.
                              {{"Magazzini", "IDMagazzino", {}}, {"Reparti", "IDReparto", {}}}),
        Writer<CCategorieDlg>(F::TreeDialog, {{"FamArt", {}}, {"CatInMov", {}}}, {"FamArt"}, {},
                              {{"FamArt", "IDFamArt", {{"Articoli", "IDFamArt", "articoli"}}}}),
        // The documents' and kits' variant columns name an article's own variants (VarArt), not
        // these rows: nothing stores a key of a variant, whose text is copied where it is used.
        Writer<CVariantiDlg>(F::TreeDialog, {{"Varianti", {}}}, {"Varianti"}, {}, {{"Varianti", "IDVariante", {}}}),
        Writer<CKitDlg>(F::TableDialog, {{"ArtInKit", {}}}, {"ArtInKit"},
                        {{"ArtInKit", "IDArticolo", "Articoli"}, {"ArtInKit", "IDUM", "UnMis"}},
                        {{"ArtInKit", "IDArtInKit", {}}}),
        Writer<CCentriDlg>(F::TableDialog, {{"Conti", {}}}, {"Conti"}, {}, {{"Conti", "IDConto", {}}}),
        Writer<CDitteDialog>(F::CompanyDialog, {{"Ditte", {}}}, {"Ditte"},
                             {{"Ditte", "IDBanca", "Banche"}, {"Ditte", "IDComune", "Comuni"}},
                             {{"Ditte", "IDDitta", {}}}),
    };
}

struct Registry {
    std::mutex mutex;
    std::vector<WritingWindow> windows = LibraryWindows();
};

Registry& TheRegistry()
{
    static Registry registry;
    return registry;
}

// Type names compare by their text: a class's type_info may be met twice across the libraries.
bool SameType(const std::type_index& a, const std::type_info& b)
{
    return a == std::type_index(b) || std::strcmp(a.name(), b.name()) == 0;
}

} // namespace

std::string WritingWindow::Name() const
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

const std::vector<WritingWindow>& WritingWindows()
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    return registry.windows;
}

void RegisterWritingWindows(const std::vector<WritingWindow>& windows)
{
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const WritingWindow& window : windows)
        if (std::none_of(registry.windows.begin(), registry.windows.end(),
                         [&](const WritingWindow& listed) { return listed.type == window.type; }))
            registry.windows.push_back(window);
}

const WritingWindow* FindWritingWindow(const std::type_info& type)
{
    for (const WritingWindow& window : WritingWindows())
        if (SameType(window.type, type))
            return &window;
    return nullptr;
}

std::vector<UseOf> UsesAtLanding(const std::string& table)
{
    std::vector<UseOf> uses;
    for (const WritingWindow& window : WritingWindows())
        for (const DeletedTable& deleted : window.deletes) {
            if (deleted.table != table)
                continue;
            for (const UseOf& use : deleted.usedBy)
                if (std::none_of(uses.begin(), uses.end(), [&](const UseOf& u) {
                        return u.table == use.table && u.column == use.column;
                    }))
                    uses.push_back(use);
        }
    return uses;
}

} // namespace shvw

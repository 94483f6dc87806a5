/*
 * Holds a registry of the windows that write to the database: what they write, show, let the user
 * choose and delete. The library's own table fills it on first use, and other code can append
 * windows through RegisterWritingWindows. FindWritingWindow looks a window up by its class, and
 * UsesAtLanding gathers, over the listed windows, the columns that may still name a row about to
 * be deleted. Both read the same shared vector through WritingWindows, so what they answer is as
 * complete as the entries themselves.
 */
#include "WritingWindows.h"

#include "ComuniDialog.h"
#include "accounting/AssContiDlg.h"
#include "accounting/CentriDlg.h"
#include "accounting/ContiDialog.h"
#include "accounting/ContiView.h"
#include "accounting/PNDlg.h"
#include "accounting/PNView.h"
#include "articles/FirstArt.h"
#include "articles/KitDlg.h"
#include "articles/SecondArt.h"
#include "articles/ThirdArt.h"
#include "company/DitteDialog.h"
#include "company/FirstDitta.h"
#include "company/SecondDitta.h"
#include "company/ThirdDitta.h"
#include "docpages/FifthMov.h"
#include "docpages/ForthMov.h"
#include "docpages/SecondMov.h"
#include "docpages/ThirdMov.h"
#include "docviews/BolleView.h"
#include "docviews/FattureView.h"
#include "docviews/FirstOrd.h"
#include "docviews/OrdiniView.h"
#include "docviews/SecondOrd.h"
#include "registers/ArticoliView.h"
#include "registers/AutomezziView.h"
#include "registers/CespitiView.h"
#include "registers/ClientiView.h"
#include "registers/ContattiView.h"
#include "registers/DipendentiView.h"
#include "registers/FirstAuto.h"
#include "registers/FirstCesp.h"
#include "registers/FirstCli.h"
#include "registers/FirstCont.h"
#include "registers/FirstDip.h"
#include "registers/FirstFor.h"
#include "registers/FornitoriView.h"
#include "registers/ForthCli.h"
#include "registers/SecondAuto.h"
#include "registers/SecondCesp.h"
#include "registers/SecondCli.h"
#include "registers/SecondCont.h"
#include "registers/SecondDip.h"
#include "registers/SecondFor.h"
#include "registers/ThirdCli.h"
#include "registers/ThirdFor.h"
#include "tables/BancheDialog.h"
#include "tables/CambiDlg.h"
#include "tables/CategorieDlg.h"
#include "tables/CauAutoDlg.h"
#include "tables/CauFattDlg.h"
#include "tables/CauMagDlg.h"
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
    // The arguments go by position: family, written tables, shown tables, choices, deletes.
    // Trailing ones may be left out, but a window with deletes and no choices needs {} in the
    // fourth place, or its deletes would land among the choices. A choice reads holder table,
    // column, chosen table: CThirdCli's Clienti, IDBanca, Banche mirrors the use Clienti, IDBanca
    // under the delete of CBancheDialog. Choices may name a table the window does not list as
    // written, as CSecondMov does with Bolle. CAssContiDlg is the one entry that narrows its
    // writes to named columns.
    return {
        // The bank's town is its own text (Banche.Comune), no key of a town.
        Writer<CBancheDialog>(F::TableDialog, {{"Banche", {}}}, {"Banche"}, {},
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

        // ---- Register cards: the views store the card's record at OK (or as a navigating card
        // moves); the pages fill its columns. Their deletes name the uses their own checks read.
        Writer<CClientiView>(F::View, {{"Clienti", {}}, {"AnaData", {}}}, {"Clienti"}, {},
                             {{"Clienti",
                               "IDCliente",
                               // Ordini.IDCliFor names a customer only when CliFor says so.
                               {{"Cantieri", "IDCliente", "cantieri"}}},
                              {"AnaData", "IDAnaData", {}}}),
        Writer<CFornitoriView>(F::View, {{"Fornitori", {}}}, {"Fornitori"}, {},
                               // Ordini.IDCliFor and Bolle/Fatture.IDVettore1/2 name a supplier among
                               // other parties: only the view's checks tell. An insurer is always one.
                               {{"Fornitori", "IDFornitore", {{"Automezzi", "IDAssicuratore", "automezzi"}}}}),
        Writer<CContattiView>(F::View, {{"Contatti", {}}, {"AnaData", {}}, {"Clienti", {}}}, {"Contatti"}, {},
                              {{"Contatti", "IDContatto", {}}, {"AnaData", "IDAnaData", {}}}),
        Writer<CDipendentiView>(F::View, {{"Dipendenti", {}}}, {"Dipendenti"}, {},
                                {{"Dipendenti", "IDDipendente", {{"SottoPiani", "IDDipendente", "piani di lavoro"}}}}),
        Writer<CAutomezziView>(F::View, {{"Automezzi", {}}, {"AutoGiac", {}}, {"Scadenze", {}}}, {"Automezzi"}, {},
                               {{"Automezzi",
                                 "IDAutomezzo",
                                 {{"AutoOpe", "IDAutomezzo", "operazioni"},
                                  {"SottoFatture", "IDAutomezzo", "fatture"},
                                  {"SottoPiani", "IDAutomezzo", "piani di lavoro"}}},
                                {"AutoGiac", "IDAutomezzo", {}}}),
        Writer<CCespitiView>(F::View, {{"Cespiti", {}}, {"AppCespiti", {}}, {"MovCesp", {}}}, {"Cespiti"}, {},
                             {{"Cespiti", "IDCespite", {}}, {"AppCespiti", "IDCespite", {}}, {"MovCesp", "IDMovCes", {}}}),
        Writer<CArticoliView>(F::View,
                              {{"Articoli", {}}, {"VarArt", {}}, {"Listini", {}}, {"Giacenze", {}}, {"ArtInKit", {}}},
                              {"Articoli"}, {},
                              {{"Articoli",
                                "IDArticolo",
                                {{"ArtOpe", "IDArticolo", "operazioni di magazzino"},
                                 {"SottoBolle", "IDArticolo", "d.d.t."},
                                 {"SottoFatture", "IDArticolo", "fatture"},
                                 {"SottoOrdini", "IDArticolo", "ordini"}}},
                               {"VarArt", "IDVarArt", {}},
                               {"Listini", "IDListino", {}},
                               {"Giacenze", "IDArticolo", {}},
                               {"ArtInKit", "IDArtInKit", {}}}),
        // Each page lists the columns its own controls choose (the towns of birth too).
        Writer<CFirstCli>(F::Card, {{"Clienti", {}}}, {"Clienti"},
                          {{"Clienti", "IDComune", "Comuni"}, {"Clienti", "IDComNasc", "Comuni"}}),
        Writer<CSecondCli>(F::Card, {{"Clienti", {}}}, {"Clienti"}, {{"Clienti", "IDComDest", "Comuni"}}),
        Writer<CThirdCli>(F::Card, {{"Clienti", {}}}, {"Clienti"},
                          {{"Clienti", "IDBanca", "Banche"}, {"Clienti", "IDComFatt", "Comuni"}}),
        Writer<CForthCli>(F::Card, {{"Clienti", {}}}, {"Clienti"},
                          {{"Clienti", "IDPagamento", "Pagamenti"},
                           {"Clienti", "IDIva", "Iva"},
                           {"Clienti", "IDValuta", "Cambi"},
                           {"Clienti", "IDConto", "Conti"}}),
        Writer<CFirstFor>(F::Card, {{"Fornitori", {}}}, {"Fornitori"},
                          {{"Fornitori", "IDComune", "Comuni"}, {"Fornitori", "IDComNasc", "Comuni"}}),
        Writer<CSecondFor>(F::Card, {{"Fornitori", {}}}, {"Fornitori"}, {{"Fornitori", "IDBanca", "Banche"}}),
        Writer<CThirdFor>(F::Card, {{"Fornitori", {}}}, {"Fornitori"},
                          {{"Fornitori", "IDPagamento", "Pagamenti"},
                           {"Fornitori", "IDIva", "Iva"},
                           {"Fornitori", "IDValuta", "Cambi"},
                           {"Fornitori", "IDConto", "Conti"}}),
        Writer<CFirstCont>(F::Card, {{"Contatti", {}}}, {"Contatti"},
                           {{"Contatti", "IDComune", "Comuni"}, {"Contatti", "IDComNasc", "Comuni"}}),
        Writer<CSecondCont>(F::Card, {{"Contatti", {}}}, {"Contatti"}, {{"Contatti", "IDValuta", "Cambi"}}),
        Writer<CFirstDip>(F::Card, {{"Dipendenti", {}}}, {"Dipendenti"},
                          {{"Dipendenti", "IDComune", "Comuni"}, {"Dipendenti", "IDComNasc", "Comuni"}}),
        Writer<CSecondDip>(F::Card, {{"Dipendenti", {}}}, {"Dipendenti"}, {{"Dipendenti", "IDConto", "Conti"}}),
        Writer<CFirstAuto>(F::Card, {{"Automezzi", {}}}, {"Automezzi"},
                           {{"Automezzi", "IDAssicuratore", "Fornitori"}}),
        Writer<CSecondAuto>(F::Card, {{"Automezzi", {}}}, {"Automezzi"}, {{"Automezzi", "IDConto", "Conti"}}),
        Writer<CFirstCesp>(F::Card, {{"Cespiti", {}}}, {"Cespiti"},
                           {{"Cespiti", "IDConto", "Conti"},
                            {"Cespiti", "IDContoRes", "Conti"},
                            {"Cespiti", "IDContoMin", "Conti"},
                            {"Cespiti", "IDContoPlus", "Conti"}}),
        Writer<CSecondCesp>(F::Card, {{"Cespiti", {}}, {"MovCesp", {}}, {"AppCespiti", {}}}, {"Cespiti", "MovCesp"}),
        // ---- Article card pages.
        Writer<CFirstArt>(F::Card, {{"Articoli", {}}, {"ArtInKit", {}}}, {"Articoli"},
                          {{"Articoli", "IDFamArt", "FamArt"},
                           {"Articoli", "IDIva", "Iva"},
                           {"Articoli", "IDUMBase", "UnMis"},
                           {"Articoli", "IDUMSecondo", "UnMis"},
                           {"Articoli", "IDFornitore", "Fornitori"}},
                          {{"ArtInKit", "IDArtInKit", {}}}),
        Writer<CSecondArt>(F::Card, {{"Articoli", {}}, {"VarArt", {}}}, {"Articoli", "VarArt"}, {},
                           {{"VarArt", "IDVarArt", {}}}),
        Writer<CThirdArt>(F::Card, {{"Listini", {}}}, {"Listini"},
                          {{"Listini", "IDStato", "Cambi"}, {"Listini", "IDVariante", "VarArt"}},
                          {{"Listini", "IDListino", {}}}),
        // ---- The company sheet's pages (the companies dialog stores the record).
        Writer<CFirstDitta>(F::CompanyDialog, {{"Ditte", {}}}, {"Ditte"},
                            {{"Ditte", "IDComune", "Comuni"}, {"Ditte", "IDComNasc", "Comuni"}}),
        Writer<CSecondDitta>(F::CompanyDialog, {{"Ditte", {}}}, {"Ditte"}, {{"Ditte", "IDBanca", "Banche"}}),
        Writer<CThirdDitta>(F::CompanyDialog, {{"Ditte", {}}}, {"Ditte"}),
        // ---- Documents: the views store the sheet's header and rows; the pages fill them.
        Writer<CBolleView>(F::View, {{"Bolle", {}}, {"SottoBolle", {}}, {"Giacenze", {}}}, {"Bolle", "SottoBolle"}, {},
                           {{"Bolle", "IDBolla", {}}, {"SottoBolle", "IDSottoBolla", {}}}),
        Writer<CFattureView>(F::View, {{"Fatture", {}}, {"SottoFatture", {}}, {"Scadenze", {}}, {"Giacenze", {}}},
                             {"Fatture", "SottoFatture"}, {},
                             {{"Fatture", "IDFattura", {}}, {"SottoFatture", "IDSottoFattura", {}}}),
        Writer<COrdiniView>(F::View, {{"Ordini", {}}, {"SottoOrdini", {}}, {"AppOrd", {}}}, {"Ordini", "SottoOrdini"}, {},
                            {{"Ordini", "IDOrdine", {}}, {"SottoOrdini", "IDSottoOrdine", {}}}),
        Writer<CSecondMov>(F::DocumentSheet,
                           {{"SottoBolle", {}}, {"SottoFatture", {}}, {"AssMov", {}}, {"ReordMag", {}}},
                           {"SottoBolle", "SottoFatture"},
                           // Bolle/Fatture.IDCliFor names a customer or a supplier by the causal.
                           // The payment terms are chosen on this page, beside the parties.
                           {{"Bolle", "IDCausale", "Causali"},
                            {"Fatture", "IDCausale", "Causali"},
                            {"Bolle", "IDPagamento", "Pagamenti"},
                            {"Fatture", "IDPagamento", "Pagamenti"}},
                           {{"SottoBolle", "IDSottoBolla", {}}, {"SottoFatture", "IDSottoFattura", {}}}),
        Writer<CThirdMov>(F::DocumentSheet,
                          {{"SottoBolle", {}}, {"SottoFatture", {}}, {"AssMov", {}}, {"ReordMag", {}}},
                          {"SottoBolle", "SottoFatture"},
                          {{"SottoBolle", "IDArticolo", "Articoli"},
                           {"SottoFatture", "IDArticolo", "Articoli"},
                           {"SottoBolle", "IDIva", "Iva"},
                           {"SottoFatture", "IDIva", "Iva"},
                           // A row's variant is one of its article's own (VarArt), not a row of Varianti.
                           {"SottoBolle", "IDVariante", "VarArt"},
                           {"SottoFatture", "IDVariante", "VarArt"}},
                          {{"SottoBolle", "IDSottoBolla", {}}, {"SottoFatture", "IDSottoFattura", {}}}),
        Writer<CForthMov>(F::DocumentSheet, {{"Bolle", {}}, {"Fatture", {}}}, {"Bolle", "Fatture"},
                          {{"Bolle", "IDComDest", "Comuni"}, {"Fatture", "IDComDest", "Comuni"}}),
        Writer<CFifthMov>(F::DocumentSheet, {{"Bolle", {}}, {"Fatture", {}}}, {"Bolle", "Fatture"},
                          {{"Bolle", "IDBancaApp", "Banche"}, {"Fatture", "IDBancaApp", "Banche"}}),
        Writer<CFirstOrd>(F::DocumentSheet, {{"Ordini", {}}}, {"Ordini"}),
        Writer<CSecondOrd>(F::DocumentSheet, {{"SottoOrdini", {}}}, {"SottoOrdini"},
                           {{"SottoOrdini", "IDArticolo", "Articoli"},
                            {"SottoOrdini", "IDUM", "UnMis"},
                            {"SottoOrdini", "IDVariante", "VarArt"}},
                           {{"SottoOrdini", "IDSottoOrdine", {}}}),
        // ---- Accounting.
        Writer<CContiView>(F::View, {{"Conti", {}}, {"Associazioni", {}}}, {"Conti"}, {},
                           {{"Conti",
                             "IDConto",
                             {{"Automezzi", "IDConto", "automezzi"},
                              {"Cantieri", "IDConto", "cantieri"},
                              {"Clienti", "IDConto", "clienti"},
                              {"Dipendenti", "IDConto", "dipendenti"},
                              {"Fornitori", "IDConto", "fornitori"},
                              {"Iva", "IDConto", "codici iva"},
                              {"Iva", "IDContoInd", "codici iva"}}},
                            {"Associazioni", "IDCentro", {}}}),
        Writer<CContiDialog>(F::LibraryDialog, {{"Conti", {}}}, {"Conti"}),
        Writer<CAssContiDlg>(F::LibraryDialog,
                             {{"Clienti", {"IDConto"}},
                              {"Fornitori", {"IDConto"}},
                              {"Dipendenti", {"IDConto"}},
                              {"Automezzi", {"IDConto"}},
                              {"Cantieri", {"IDConto"}},
                              // The VAT codes' link is their IDConto; IDContoInd is the VAT dialog's.
                              {"Iva", {"IDConto"}}},
                             {"Clienti", "Fornitori", "Dipendenti", "Automezzi", "Cantieri", "Iva"},
                             {{"Clienti", "IDConto", "Conti"},
                              {"Fornitori", "IDConto", "Conti"},
                              {"Dipendenti", "IDConto", "Conti"},
                              {"Automezzi", "IDConto", "Conti"},
                              {"Cantieri", "IDConto", "Conti"},
                              {"Iva", "IDConto", "Conti"}}),
        Writer<CPNView>(F::View, {{"PrimaNota", {}}, {"SottoPrimaNota", {}}}, {"PrimaNota", "SottoPrimaNota"}, {},
                        {{"PrimaNota", "IDPrimaNota", {}}, {"SottoPrimaNota", "IDSottoPrimaNota", {}}}),
        Writer<CPNDlg>(F::LibraryDialog, {{"PrimaNota", {}}, {"SottoPrimaNota", {}}}, {"PrimaNota", "SottoPrimaNota"},
                       // A line's IDAna names a register record or a VAT code by its account's
                       // association; its IDIva is the invoice posting's, not the dialog's.
                       {{"SottoPrimaNota", "IDConto", "Conti"}},
                       {{"SottoPrimaNota", "IDSottoPrimaNota", {}}}),
        // ---- The causals' editors, opened from the causals' dialog over one causal.
        Writer<CCauAutoDlg>(F::LibraryDialog,
                            {{"Causali", {}}, {"CauAuto", {}}, {"CatInMov", {}}, {"TypeInMov", {}}}, {"Causali", "CauAuto"},
                            {{"CauAuto", "IDReparto", "Reparti"}},
                            {{"CatInMov", "IDCatInMov", {}}, {"TypeInMov", "IDTypeInMov", {}}}),
        Writer<CCauMagDlg>(F::LibraryDialog,
                           {{"Causali", {}}, {"CauMag", {}}, {"CatInMov", {}}, {"TypeInMov", {}}}, {"Causali", "CauMag"},
                           {}, {{"CatInMov", "IDCatInMov", {}}, {"TypeInMov", "IDTypeInMov", {}}}),
        Writer<CCauFattDlg>(F::LibraryDialog, {{"Causali", {}}, {"CauFatt", {}}, {"CauConti", {}}},
                            {"Causali", "CauFatt", "CauConti"},
                            {{"CauFatt", "IDCauMag", "CauMag"}, {"CauConti", "IDConto", "Conti"}, {"CauConti", "IDIva", "Iva"}},
                            {{"CauConti", "IDCauConti", {}}}),
    };
}

// Keeps the list together with the mutex that guards changes to it. The mutex is not recursive:
// code that holds it must not call WritingWindows or RegisterWritingWindows, which lock it again
// and would hang.
struct Registry {
    std::mutex mutex;
    // The library's entries are in place as soon as the registry exists, so they come before
    // registered ones. Searches run from the front and therefore meet them first, and the order
    // also decides the order of the uses that UsesAtLanding returns.
    std::vector<WritingWindow> windows = LibraryWindows();
};

// Gives the single registry of the process. Code here should reach it through this function rather
// than through a global object, since a window list may be registered while another source file's
// static objects are still being built, when a global might not exist yet.
Registry& TheRegistry()
{
    // Built on the first call; the language makes that step happen once even if several threads
    // arrive together, so the mutex inside need not protect its own creation.
    static Registry registry;
    return registry;
}

// Type names compare by their text: a class's type_info may be met twice across the libraries.
bool SameType(const std::type_index& a, const std::type_info& b)
{
    // The type_index comparison settles the usual case, and the text comparison catches a second
    // type_info for the same class in another library. As equal text counts as the same class,
    // window classes need names that are unique across the libraries, namespace included.
    return a == std::type_index(b) || std::strcmp(a.name(), b.name()) == 0;
}

} // namespace

// Gives the readable class name for messages and listings, falling back to the raw type name when
// it cannot be decoded. A class CBancheDialog at global scope has the raw name "13CBancheDialog",
// its length followed by its letters, and comes out as "CBancheDialog". The result is a copy, so
// it outlives the entry.
std::string WritingWindow::Name() const
{
    int status = 0;
    // With a null buffer __cxa_demangle allocates the text by malloc, so the owner must release it
    // with std::free; the default deleter would use delete. On failure the pointer is null, and
    // unique_ptr then calls no deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // The text is copied into the string before demangled goes out of scope and frees its buffer.
    // Both the status and the pointer are tested, as building a string from a null pointer is
    // undefined.
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

// Returns the live list, not a copy. A caller's references, pointers and iterators into it hold
// until a registration makes the vector grow, so windows should be registered at start-up, before
// others begin to read or keep entries.
const std::vector<WritingWindow>& WritingWindows()
{
    Registry& registry = TheRegistry();
    // The lock waits for a registration in progress and ends with this function. It does not cover
    // the caller's walk through the returned vector, which is why the registrations belong before
    // the reading.
    std::lock_guard lock(registry.mutex);
    return registry.windows;
}

// Appends windows from outside this table, in the order given. A type already listed is skipped,
// so an entry's first description stays in force: registering again neither updates nor merges it.
// To change what a listed window writes or deletes, change the entry where it is first given.
void RegisterWritingWindows(const std::vector<WritingWindow>& windows)
{
    // If this is the first use of the registry, the library's own windows are loaded here, before
    // the new ones are compared with them.
    Registry& registry = TheRegistry();
    // Held over the whole batch, so the search for a type and its insertion are one step and two
    // threads cannot both add the same window.
    std::lock_guard lock(registry.mutex);
    // The test runs against the growing list, so a type given twice in one batch is added once,
    // from its first entry. An empty batch changes nothing.
    for (const WritingWindow& window : windows)
        if (std::none_of(registry.windows.begin(), registry.windows.end(),
                         [&](const WritingWindow& listed) { return listed.type == window.type; }))
            registry.windows.push_back(window);
}

// Finds the entry for exactly this class, or null when none is listed. A class derived from a
// listed window does not match through its base and needs its own entry. To look up a live window,
// pass typeid of the dereferenced pointer: for a polymorphic class that gives the real class,
// while typeid of the pointer names the pointer type. The registry owns the result, so callers
// must not delete it.
const WritingWindow* FindWritingWindow(const std::type_info& type)
{
    // The walk is linear and takes no lock of its own; WritingWindows locks for a moment to hand
    // over the list, so taking the mutex here as well would deadlock. The loop refers to the
    // stored entries, which is what lets the address be returned.
    for (const WritingWindow& window : WritingWindows())
        if (SameType(window.type, type))
            return &window;
    return nullptr;
}

// Gathers the columns that may name a row of the table, from the deletes of all windows on the
// given database. For "Conti", CCentriDlg lists none and CContiView lists seven, so the answer
// holds those seven whichever window does the deleting. An empty answer does not prove that a row
// is unused: the table may be in no delete list, or, as with Magazzini, its uses may depend on a
// causal that only the dialog's own checks read.
std::vector<UseOf> UsesAtLanding(const std::string& table, WindowDatabase database)
{
    std::vector<UseOf> uses;
    for (const WritingWindow& window : WritingWindows()) {
        // Tested before the tables, so equal table names in different databases are kept apart.
        if (window.database != database)
            continue;
        // A window may delete from several tables, and the whole list is searched: CArticoliView
        // has entries for Articoli, VarArt, Listini, Giacenze and ArtInKit. The column beside a
        // table need not be that table's own key: Giacenze is listed there with IDArticolo, the
        // same column as Articoli.
        for (const DeletedTable& deleted : window.deletes) {
            // The names must match letter for letter, case included; a misspelt table gives an
            // empty answer, not an error.
            if (deleted.table != table)
                continue;
            for (const UseOf& use : deleted.usedBy)
                if (std::none_of(uses.begin(), uses.end(), [&](const UseOf& u) {
                        // Two uses are the same when table and column both agree, so several
                        // windows deleting from one table do not repeat a check. The column
                        // counts: for "UnMis" both Articoli.IDUMBase and Articoli.IDUMSecondo are
                        // kept, as a unit may be named in either. The descriptive text is not
                        // compared, and the first one listed stays.
                        return u.table == use.table && u.column == use.column;
                    }))
                    uses.push_back(use);
        }
    }
    // The result is the caller's own copy, in list order, and later registrations do not change
    // it. For "Banche" the library's entries give Clienti, Fornitori and Ditte by IDBanca, then
    // Bolle and Fatture by IDBancaApp, when their window's database is the one asked for.
    return uses;
}

} // namespace shvw

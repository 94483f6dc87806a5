#include "core/upgrade/OldDatabaseConversion.h"

#include "db/ConnectionString.h"
#include "db/PresenceLock.h"
#include "db/Utf8.h"
#include "core/records/AppuntamentiSet.h"
#include "core/records/ArticoliMagSet.h"
#include "core/records/CampiSet.h"
#include "core/records/CarichiSet.h"
#include "core/records/InterventiFSet.h"
#include "core/records/ManutentoriSet.h"
#include "core/records/SottoCarichiSet.h"
#include "core/records/UnMisMagSet.h"
#include "core/upgrade/BruciatoriConvSet.h"
#include "core/upgrade/BruciatoriSchedaSet.h"
#include "core/upgrade/CognomiConvSet.h"
#include "core/upgrade/ComuniConvSet.h"
#include "core/upgrade/ControlliNoteSet.h"
#include "core/upgrade/ControlliSet.h"
#include "core/upgrade/FattureConvSet.h"
#include "core/upgrade/ImpiantiConvSet.h"
#include "core/upgrade/InterventiConvSet.h"
#include "core/upgrade/IvaUpgradeSet.h"
#include "core/upgrade/NomiConvSet.h"
#include "core/upgrade/RecordCopy.h"
#include "core/upgrade/ScarichiConvSet.h"
#include "core/upgrade/ScarichiVerificaSet.h"
#include "core/upgrade/SottoFattureConvSet.h"
#include "core/upgrade/VerificheFSet.h"
#include "core/upgrade/VerificheSet.h"
#include "win/durable.h"

#include <wx/datetime.h>
#include <wx/filename.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace upgrade;

namespace {

fs::path PathOf(const wxString& s)
{
    return fs::path(s.utf8_string());
}

void FillPlant(const _CControlliSetAccessor& s, _CImpiantiConvSetAccessor& d)
{
    CONV_TEXT(NomeTit, Nome_tit);
    CONV_TEXT(CognomeTit, Cognome_tit);
    CONV_TEXT(RagSocTit, Ragione_tit);
    CONV_TEXT(TipoIndTit, Via_tit);
    CONV_TEXT(IndirizzoTit, Indirizzo_tit);
    CONV_TEXT(NumCivTit, NCivico_tit);
    CONV_TEXT(PianoTit, Piano_tit);
    CONV_TEXT(InternoTit, Interno_tit);
    CONV_TEXT(ComuneTit, Comune_tit);
    CONV_TEXT(CapTit, Cap_tit);
    CONV_TEXT(ProvinciaTit, Prov_tit);
    CONV_TEXT(TelefonoTit, Telefono_tit);

    // The plant's own address is the occupant's.
    CONV_FLAG(Occupante, Ubicazione_imp);
    CONV_TEXT(NomeOcc, Nome_occupante);
    CONV_TEXT(CognomeOcc, Cognome_occupante);
    CONV_TEXT(RagSocOcc, Ragione_occupante);
    CONV_TEXT(TipoIndOcc, Via_imp);
    CONV_TEXT(IndirizzoOcc, Indirizzo_imp);
    CONV_TEXT(NumCivOcc, NCivico_imp);
    CONV_TEXT(PianoOcc, Piano_imp);
    CONV_TEXT(InternoOcc, Interno_imp);
    CONV_TEXT(ComuneOcc, Comune_imp);
    CONV_TEXT(CapOcc, Cap_imp);
    CONV_TEXT(ProvinciaOcc, Prov_imp);
    CONV_TEXT(TelefonoOcc, Telefono_occupante);

    CONV_FLAG(TerzoResponsabile, Terzo_responsabile);
    CONV_TEXT(CognomeTR, Cognome_terzo_resp);
    CONV_TEXT(NomeTR, Nome_terzo_resp);
    CONV_TEXT(RagSocTR, Ragione_terzo_resp);
    CONV_TEXT(TipoIndTR, Via_terzo_resp);
    CONV_TEXT(IndirizzoTR, Indirizzo_terzo_resp);
    CONV_TEXT(NumCivTR, NCivico_terzo_resp);
    CONV_TEXT(PianoTR, Piano_terzo_resp);
    d.m_InternoTR[0] = L'\0';
    SetNull(d.m_InternoTRLength, d.m_InternoTRStatus); // the old layout has no flat number here
    CONV_TEXT(ComuneTR, Comune_terzo_resp);
    CONV_TEXT(CapTR, CAP_terzo_resp);
    CONV_TEXT(ProvinciaTR, Provincia_terzo_resp);
    CONV_TEXT(TelefonoTR, Telefono_terzo_resp);
    CONV_TEXT(CodFiscTR, CF_PIVA_RESP);

    CONV_TEXT(Matricola, Matricola_apparecchio);
    CONV_TEXT(Caldaia, Nome_caldaia);
    CONV_TEXT(Costruttore, Costruttore);
    CONV_TEXT(Modello, Modello);
    CONV_TEXT(Anno, Anno_costruzione);
    CONV_VALUE(Potenza, Potenza_nominale);
    CONV_TEXT(Tipo, Tipo);
    CONV_TEXT(Tiraggio, Tiraggio);
    CONV_TEXT(Combustibile, Combustibile);
    CONV_VALUE(DataInstallazione, Data_installazione);

    d.m_Note[0] = L'\0';
    SetNull(d.m_NoteLength, d.m_NoteStatus); // read apart, below
    CONV_FLAG(Riscaldamento, Riscaldamento);
    CONV_FLAG(AcquaCalda, AcquaCalda);
    CONV_TEXT(CodiceImpianto, CodiceImpianto);
    CONV_TEXT(EfficienzaEnergetica, EfficenzaEnergetica);
    CONV_TEXT(FluidoTermF, FluidoTermF);

    CONV_TEXT(NomeAmm, Nome_amm);
    CONV_TEXT(CognomeAmm, Cognome_amm);
    CONV_TEXT(RagSocAmm, Ragione_amm);
    CONV_TEXT(TipoIndAmm, Via_amm);
    CONV_TEXT(IndirizzoAmm, Indirizzo_amm);
    CONV_TEXT(NumCivAmm, NCivico_amm);
    CONV_TEXT(PianoAmm, Piano_amm);
    CONV_TEXT(InternoAmm, Interno_amm);
    CONV_TEXT(ComuneAmm, Comune_amm);
    CONV_TEXT(CapAmm, Cap_amm);
    CONV_TEXT(ProvinciaAmm, Prov_amm);
    CONV_TEXT(TelefonoAmm, Telefono_amm);

    CONV_TEXT(CodFiscTit, CodFisc_tit);
    CONV_TEXT(CodFiscOcc, CodFisc_occ);
    CONV_TEXT(CodFiscAmm, CodFisc_amm);
    CONV_TEXT(CellulareTit, Cell_tit);
    CONV_TEXT(CellulareOcc, Cell_occ);
    CONV_TEXT(CellulareTR, Cell_terzo);
    CONV_TEXT(CellulareAmm, Cell_amm);

    CONV_TEXT(CodCat, Codice_catasto);
    CONV_TEXT(PotFoc, Potenza_focolare);
    CONV_TEXT(Volumetria, Volumetria_riscaldata);
    CONV_TEXT(Locale, Locale_installazione);
    CONV_VALUE(DataRealizzo, Data_realizzazione);
    CONV_FLAG(AmmDiverso, AmmDiverso);
    CONV_VALUE(AnniVer, AnniVer);
    CONV_BYTES(Foto, Foto);
    CONV_TEXT(Scala, Scala);
    CONV_TEXT(Descrizione, Descrizione);
    CONV_TEXT(Inteso, Inteso);
    CONV_VALUE(Adibito, Adibito);

    CONV_FLAG(Progetto, Progetto);
    CONV_TEXT(DescProgetto, DescProgetto);
    CONV_FLAG(Normativa, Normativa);
    CONV_TEXT(DescNormativa, DescNormativa);
    CONV_FLAG(CompAdatti, CompAdatti);
    CONV_FLAG(ImpSicurezza, ImpSicurezza);
    CONV_FLAG(Progetto57, Progetto57);
    CONV_FLAG(RelMat, RelMat);
    CONV_FLAG(SchemaImp, SchemaImp);
    CONV_FLAG(DichConf, DichConf);
    CONV_FLAG(Certificato, Certificato);
    CONV_FLAG(AttConf, AttConf);
    CONV_TEXT(AllFac1, AllFac1);
    CONV_TEXT(AllFac2, AllFac2);
    CONV_VALUE(DataFumi, DataFumi);
    CONV_VALUE(SchedaSucc, SchedaSucc);
}

void FillBurner(const _CBruciatoriSchedaSetAccessor& s, _CBruciatoriConvSetAccessor& d, const KeyMap& plants)
{
    CONV_REF(IDImpianto, Scheda_n, plants);
    CONV_TEXT(Costruttore, Costruttore);
    CONV_TEXT(Modello, Modello);
    CONV_TEXT(Matricola, Matricola);
    CONV_TEXT(Anno, Anno);
    CONV_TEXT(Tipo, Tipo);
    CONV_TEXT(CampoFunz, CampoFunz);
    CONV_TEXT(CostruttoreGen, CostruttoreGen);
    CONV_TEXT(ModelloGen, ModelloGen);
    CONV_TEXT(MatricolaGen, MatricolaGen);
    CONV_TEXT(AnnoCostruzioneGen, AnnoCostruzioneGen);
    CONV_TEXT(TipoGen, TipoGen);
    CONV_TEXT(EffEnergeticaGen, EffEnergeticaGen);
    CONV_TEXT(PotenzaTermGen, PotenzaTermGen);
    CONV_TEXT(PotenzaFocGen, PotenzaFocGen);
    CONV_TEXT(FluidoTGen, FluidoTGen);
    CONV_VALUE(DataInstBruc, DataInstBruc);
}

void FillVisit(const _CVerificheSetAccessor& s, _CInterventiConvSetAccessor& d, const KeyMap& plants,
               const KeyMap& burners)
{
    CONV_REF(IDImpianto, N_Impianto, plants);
    CONV_VALUE(DataIntervento, Data_verifica);
    CONV_TEXT(DichConf, DichConf);
    CONV_TEXT(LibImp, LibImp);
    CONV_TEXT(LibUso, LibUso);
    CONV_TEXT(IdoLocInst, IdoLocInst);
    CONV_TEXT(AdApVent, AdApVent);
    CONV_TEXT(ApVentLib, ApVentLib);
    CONV_TEXT(Pendenza, Pendenza);
    CONV_TEXT(Sezioni, Sezioni);
    CONV_TEXT(Curve, Curve);
    CONV_TEXT(Lunghezza, Lunghezza);
    CONV_TEXT(BuonoStato, BuonoStato);
    CONV_TEXT(CaminoSingolo, CaminoSingolo);
    CONV_TEXT(ScaricoParete, ScaricoParete);
    CONV_TEXT(TiraggioNaturale, TiraggioNaturale);
    CONV_TEXT(TiraggioForzato, TiraggioForzato);
    CONV_TEXT(Ugelli, Ugelli);
    CONV_TEXT(Rompitiraggio, Rompitiraggio);
    CONV_TEXT(Scambiatore, Scambiatore);
    CONV_TEXT(AccFunz, AccFunz);
    CONV_TEXT(Dispositivi, Dispositivi);
    CONV_TEXT(Ossidazioni, Ossidazioni);
    CONV_TEXT(Valvola, Valvola);
    CONV_TEXT(Vaso, Vaso);
    CONV_TEXT(DispSicManomessi, DispSicManomessi);
    CONV_TEXT(Organi, Organi);
    CONV_TEXT(CircAria, CircAria);
    CONV_TEXT(Guarnizione, Guarnizione);
    CONV_TEXT(AssFughe, AssFughe);
    CONV_TEXT(VerificaVisiva, VerificaVisiva);
    CONV_TEXT(EffEvacFumi, EffEvacFumi);
    CONV_FLAG(RendComb, RendComb);
    CONV_TEXT(TempFumi, TempFumi);
    CONV_TEXT(TempAmb, TempAmb);
    CONV_TEXT(O2, O2);
    CONV_TEXT(CO2, CO2);
    CONV_TEXT(Bacharach, Bacharach);
    CONV_TEXT(CO, CO);
    CONV_TEXT(RendCombPotNom, RendCombPotNom);
    CONV_TEXT(Osservazioni, Osservazioni);
    CONV_TEXT(Raccomandazioni, Raccomandazioni);
    CONV_TEXT(Prescrizioni, Prescrizioni);
    CONV_TEXT(ImpVersamento, ImpVersamento);
    CONV_TEXT(NumVersamento, NumVersamento);
    CONV_VALUE(DataVersamento, DataVersamento);
    CONV_TEXT(Tiraggio, Tiraggio);
    CONV_TEXT(AppCannaRamificata, AppCannaRamificata);
    CONV_TEXT(NumeroDocumento, NumeroDocumento);
    CONV_VALUE(OraArrivo, OraArrivo);
    CONV_VALUE(OraPartenza, OraPartenza);
    CONV_TEXT(AnnoRisc1, AnnoRisc1);
    CONV_TEXT(AnnoRisc2, AnnoRisc2);
    CONV_TEXT(Consumi1, Consumi1);
    CONV_TEXT(Consumi2, Consumi2);
    CONV_FLAG(Funzionante, Funzionante);
    CONV_FLAG(Pulizia, Pulizia);
    CONV_FLAG(Controllo, Controllo);
    CONV_VALUE(Totale, Totale);
    CONV_FLAG(Pagato, Pagato);
    CONV_FLAG(Esportato, Esportato);
    CONV_TEXT(NOx, Nox);
    CONV_REF(IDBruciatore, IDBruciatore, burners);
    CONV_VALUE(IDGruppo, IDGruppo);
}

void FillMaintainer(const _CVerificheSetAccessor& s, _CManutentoriSetAccessor& d)
{
    CONV_TEXT(RagSoc, Ragione_man);
    CONV_TEXT(Nome, Nome_man);
    CONV_TEXT(Cognome, Cognome_man);
    CONV_TEXT(TipoInd, Via_man);
    CONV_TEXT(Indirizzo, Indirizzo_man);
    CONV_TEXT(NumCiv, NCivico_man);
    CONV_TEXT(Cap, Cap_man);
    CONV_TEXT(Comune, Comune_man);
    CONV_TEXT(Provincia, Prov_man);
    CONV_TEXT(Telefono, Telefono_man);
    d.m_Cellulare[0] = L'\0';
    SetNull(d.m_CellulareLength, d.m_CellulareStatus);
    CONV_TEXT(Documento, Documento_man);
}

void FillCheckList(const _CVerificheFSetAccessor& s, _CInterventiFSetAccessor& d, const KeyMap& visits)
{
    CONV_REF(IDIntervento, N_verifica, visits);
    CONV_FLAG(LibCentrale, LibCentrale);
    CONV_TEXT(NoteLibCentrale, NoteLibCentrale);
    CONV_FLAG(RappControllo, RappControllo);
    CONV_TEXT(NoteRappControllo, NoteRappControllo);
    CONV_FLAG(Certificazione, Certificazione);
    CONV_TEXT(NoteCertificazione, NoteCertificazione);
    CONV_FLAG(Dichiarazione, Dichiarazione);
    CONV_TEXT(NoteDichiarazione, NoteDichiarazione);
    CONV_FLAG(LibBruciatore, LibBruciatore);
    CONV_TEXT(NoteLibBruciatore, NoteLibBruciatore);
    CONV_FLAG(LibCaldaia, LibCaldaia);
    CONV_TEXT(NoteLibCaldaia, NoteLibCaldaia);
    CONV_FLAG(Pratica, Pratica);
    CONV_TEXT(NotePratica, NotePratica);
    CONV_FLAG(Certificato, Certificato);
    CONV_TEXT(NoteCertificato, NoteCertificato);
    CONV_FLAG(SchemiIdraulici, SchemiIdraulici);
    CONV_TEXT(NoteSchemiIdraulici, NoteSchemiIdraulici);
    CONV_FLAG(SchemiElettrici, SchemiElettrici);
    CONV_TEXT(NoteSchemiElettrici, NoteSchemiElettrici);
    CONV_FLAG(EsameLineeElettriche, EsameLineeElettriche);
}

// The maintainer named by a visit: company name, first name and surname matched as they are
// stored, each of the three (a column without a value matches only a maintainer without one;
// the values bound as parameters), so a visit whose firm is empty never lands on another
// firm's maintainer of the same name. Found in the new
// file, or added to it on its first visit. 0 when the visit names nobody or the maintainer
// cannot be added.
template <int N>
class _CManutentoreCercaAccessor {
public:
    LONG m_IDManutentore{};
    DBLENGTH m_IDManutentoreLength{};
    DBSTATUS m_IDManutentoreStatus{};
    wchar_t m_Param[3][50 + 1]{};

    static void GetRowsetProperties(db::CDBPropSet* set) { db::GetReadRowsetProperties(set); }
    void BindColumns(db::ColumnMap& map) { map.Column(1, m_IDManutentore, m_IDManutentoreLength, m_IDManutentoreStatus); }
    void BindParameters(db::ParamMap& map)
    {
        for (int i = 0; i < N; ++i)
            map.Param(m_Param[i]);
    }
};

template <int N>
bool FindMaintainer(db::CSession& session, const std::wstring& sql, const wchar_t* const (&values)[3], LONG& key)
{
    db::CCommand<db::CAccessor<_CManutentoreCercaAccessor<N>>> find;
    for (int i = 0; i < N; ++i)
        std::wcsncpy(find.m_Param[i], values[i], 50);
    if (find.OpenRowset(session, sql.c_str()) != S_OK)
        return false;
    if (find.MoveFirst() == S_OK)
        key = find.m_IDManutentoreStatus == DBSTATUS_S_OK ? find.m_IDManutentore : 0;
    else
        key = -1; // no such maintainer yet
    return true;
}

LONG MaintainerOf(db::CSession& session, const _CVerificheSetAccessor& visit)
{
    std::wstring sql = L"SELECT IDManutentore FROM Manutentori WHERE ";
    const wchar_t* values[3] = {};
    int n = 0;
    int nulls = 0;
    auto condition = [&](const wchar_t* column, const wchar_t* value, DBSTATUS status) {
        if (n + nulls > 0)
            sql += L" AND ";
        const std::wstring name = column;
        // Matched on the value as stored: an empty text is not a missing one.
        if (status != DBSTATUS_S_OK) {
            sql += name + L" IS NULL";
            ++nulls;
            return;
        }
        if (value[0] == L'\0') {
            sql += name + L" = ''";
            ++nulls;
            return;
        }
        sql += name + L" = ?";
        values[n++] = value;
    };
    condition(L"RagSoc", visit.m_Ragione_man, visit.m_Ragione_manStatus);
    condition(L"Nome", visit.m_Nome_man, visit.m_Nome_manStatus);
    condition(L"Cognome", visit.m_Cognome_man, visit.m_Cognome_manStatus);
    if (n == 0)
        return 0; // a visit that names no maintainer

    LONG key = 0;
    const bool ran = n == 1   ? FindMaintainer<1>(session, sql, values, key)
                     : n == 2 ? FindMaintainer<2>(session, sql, values, key)
                              : FindMaintainer<3>(session, sql, values, key);
    if (!ran)
        return 0;
    if (key >= 0)
        return key;

    auto maintainer = std::make_unique<CManutentoriSet>();
    if (maintainer->OpenRowset(session) != S_OK)
        return 0;
    maintainer->SetEmptyTextIsNull(false);
    maintainer->NullTexts(1);
    FillMaintainer(visit, *maintainer);
    return maintainer->Insert(1) == S_OK ? maintainer->m_IDManutentore : 0;
}

// A row's values as one text, to find the same row among those the template already holds.
class RowText {
public:
    RowText& operator<<(const wchar_t* text)
    {
        m_text += L'\x1f';
        m_text += text;
        return *this;
    }
    RowText& Value(const wchar_t* text, DBSTATUS status)
    {
        return *this << (status == DBSTATUS_S_OK ? text : L"\x1e");
    }
    RowText& Value(double v, DBSTATUS status)
    {
        wchar_t buffer[40];
        std::swprintf(buffer, 40, L"%.9g", v);
        return Value(buffer, status);
    }
    const std::wstring& str() const { return m_text; }

private:
    std::wstring m_text;
};

// The rows of a lookup table that the user may have added to or changed (towns, names, field
// map, VAT rates): each old row is matched with an equal row of the template's table, or added to
// it, so the new file has the template's rows and every row of the old one. `text` gives a
// row's values as one text; the keys of the old rows are mapped to those of the new ones.
template <class Set, class Text>
void MergeRows(db::CSession& from, db::CSession& to, const wchar_t* allRows, Text text, KeyMap& keys,
               const std::function<void(const Set&, Set&)>& fill)
{
    std::map<std::wstring, LONG> present;
    {
        auto existing = std::make_unique<Set>();
        if (existing->OpenRowset(to, allRows) != S_OK)
            return;
        for (HRESULT hr = existing->MoveFirst(); hr == S_OK; hr = existing->MoveNext())
            present.emplace(text(*existing), existing->GetKey());
    }
    CopyRows<Set, Set>(
        from, to, allRows,
        [&](const Set& s, Set& d) {
            if (const auto it = present.find(text(s)); it != present.end()) {
                keys[s.GetKey()] = it->second;
                return false;
            }
            fill(s, d);
            return true;
        },
        [&](const Set& s, Set& d, bool ok) {
            if (ok) {
                keys[s.GetKey()] = d.GetKey();
                present.emplace(text(s), d.GetKey());
            }
        });
}

// Key access for MergeRows.
struct NomiRow : CNomiConvSet {
    LONG GetKey() const { return m_IDNome; }
};
struct CognomiRow : CCognomiConvSet {
    LONG GetKey() const { return m_IDCognome; }
};
struct CampiRow : CCampiSet {
    LONG GetKey() const { return m_IDCampo; }
};
struct IvaRow : CIvaUpgradeSet {
    LONG GetKey() const { return m_IDIva; }
};
struct ComuniRow : CComuniConvSet {
    LONG GetKey() const { return m_IDComune; }
};

void CarryLookupRows(db::CSession& from, db::CSession& to)
{
    KeyMap names, surnames, fields, rates, invoices, towns;
    // The towns are the user's too: towns added and postcodes corrected come over beside the
    // template's list, which may be the newer one.
    MergeRows<ComuniRow>(
        from, to, L"SELECT * FROM Comuni WHERE IDComune > ?",
        [](const ComuniRow& r) {
            return RowText()
                .Value(r.m_Comune, r.m_ComuneStatus)
                .Value(r.m_Provincia, r.m_ProvinciaStatus)
                .Value(r.m_CF, r.m_CFStatus)
                .Value(r.m_CAP, r.m_CAPStatus)
                .Value(r.m_Regione, r.m_RegioneStatus)
                .Value(r.m_Zona, r.m_ZonaStatus)
                .str();
        },
        towns,
        [](const ComuniRow& s, ComuniRow& d) {
            CONV_TEXT(Comune, Comune);
            CONV_TEXT(Provincia, Provincia);
            CONV_TEXT(CF, CF);
            CONV_TEXT(CAP, CAP);
            CONV_TEXT(Regione, Regione);
            CONV_TEXT(Zona, Zona);
        });
    MergeRows<NomiRow>(
        from, to, L"SELECT * FROM Nomi WHERE IDNome > ?",
        [](const NomiRow& r) { return RowText().Value(r.m_Nome, r.m_NomeStatus).str(); }, names,
        [](const NomiRow& s, NomiRow& d) { CONV_TEXT(Nome, Nome); });
    MergeRows<CognomiRow>(
        from, to, L"SELECT * FROM Cognomi WHERE IDCognome > ?",
        [](const CognomiRow& r) { return RowText().Value(r.m_Cognome, r.m_CognomeStatus).str(); }, surnames,
        [](const CognomiRow& s, CognomiRow& d) { CONV_TEXT(Cognome, Cognome); });
    MergeRows<CampiRow>(
        from, to, L"SELECT * FROM Campi WHERE IDCampo > ?",
        [](const CampiRow& r) {
            return RowText()
                .Value(r.m_TabOriginale, r.m_TabOriginaleStatus)
                .Value(r.m_Originale, r.m_OriginaleStatus)
                .Value(r.m_TabUtente, r.m_TabUtenteStatus)
                .Value(r.m_Utente, r.m_UtenteStatus)
                .str();
        },
        fields,
        [](const CampiRow& s, CampiRow& d) {
            CONV_TEXT(TabOriginale, TabOriginale);
            CONV_TEXT(Originale, Originale);
            CONV_TEXT(TabUtente, TabUtente);
            CONV_TEXT(Utente, Utente);
        });
    MergeRows<IvaRow>(
        from, to, L"SELECT * FROM Iva WHERE IDIva > ?",
        [](const IvaRow& r) {
            return RowText().Value(r.m_Descrizione, r.m_DescrizioneStatus).Value(r.m_Valore, r.m_ValoreStatus).str();
        },
        rates,
        [](const IvaRow& s, IvaRow& d) {
            CONV_TEXT(Descrizione, Descrizione);
            CONV_VALUE(Valore, Valore);
        });

    // Invoices are the user's own: all of them, with their rows and VAT rates.
    CopyRows<CFattureConvSet, CFattureConvSet>(
        from, to, L"SELECT * FROM Fatture WHERE IDFattura > ? ORDER BY IDFattura ASC",
        [](const auto& s, auto& d) {
            CONV_TEXT(Numero, Numero);
            CONV_VALUE(Data, Data);
            CONV_TEXT(Descrizione, Descrizione);
            CONV_VALUE(IDCliente, IDCliente);
            return true;
        },
        CONV_REMEMBER(invoices, IDFattura, IDFattura));
    CopyRows<CSottoFattureConvSet, CSottoFattureConvSet>(
        from, to, L"SELECT * FROM SottoFatture WHERE IDSottoFattura > ? ORDER BY IDSottoFattura ASC",
        [&](const auto& s, auto& d) {
            CONV_REF(IDFattura, IDFattura, invoices);
            CONV_TEXT(Descrizione, Descrizione);
            CONV_VALUE(Qt, Qt);
            CONV_VALUE(Prezzo, Prezzo);
            CONV_REF(IDIva, IDIva, rates);
            return true;
        },
        [](const auto&, auto&, bool) {});
}

// The old keys of the rows copied so far, each mapped to the new row's key, for the rows that
// refer to them.
struct ConvertedKeys {
    KeyMap plants, burners, visits, units, articles, loads;
};

// Plants, in card number order, the note of each read apart, and their burners. False when
// either table could not be read or written.
bool CopyPlants(db::CSession& from, db::CSession& to, ConvertedKeys& keys)
{
    {
        auto note = std::make_unique<CControlliNoteSet>();
        const Opened opened = CopyRows<CControlliSet, CImpiantiConvSet>(
            from, to, _CControlliSetAccessor::GetSourceCommand(),
            [&](const CControlliSet& s, CImpiantiConvSet& d) {
                FillPlant(s, d);
                note->m_Scheda_nParam = s.m_Scheda_n;
                if (note->OpenRowset(from) == S_OK && note->MoveFirst() == S_OK)
                    CopyText(d.m_Note, d.m_NoteLength, d.m_NoteStatus, note->m_Note, note->m_NoteStatus);
                note->Close();
                return s.m_Scheda_nStatus == DBSTATUS_S_OK;
            },
            CONV_REMEMBER(keys.plants, Scheda_n, IDImpianto));
        if (opened != Opened::Both)
            return false;
    }

    return CopyRows<CBruciatoriSchedaSet, CBruciatoriConvSet>(
               from, to, L"SELECT * FROM Bruciatori WHERE Scheda_n > ? ORDER BY IDBruciatore ASC",
               [&](const auto& s, auto& d) {
                   FillBurner(s, d, keys.plants);
                   return true;
               },
               CONV_REMEMBER(keys.burners, IDBruciatore, IDBruciatore)) == Opened::Both;
}

// Visits in date order, each with its maintainer found in or added to the new file, and their
// check lists. False when either table could not be read or written.
bool CopyVisits(db::CSession& from, db::CSession& to, ConvertedKeys& keys)
{
    if (CopyRows<CVerificheSet, CInterventiConvSet>(
            from, to, L"SELECT * FROM Verifiche WHERE N_verifica > ? ORDER BY Data_verifica ASC",
            [&](const auto& s, auto& d) {
                FillVisit(s, d, keys.plants, keys.burners);
                d.m_IDManutentore = MaintainerOf(to, s);
                d.m_IDManutentoreLength = sizeof(LONG);
                d.m_IDManutentoreStatus = DBSTATUS_S_OK;
                return true;
            },
            CONV_REMEMBER(keys.visits, N_verifica, IDIntervento)) != Opened::Both)
        return false;

    return CopyRows<CVerificheFSet, CInterventiFSet>(
               from, to, L"SELECT * FROM VerificheF WHERE N_verifica > ?",
               [&](const auto& s, auto& d) {
                   FillCheckList(s, d, keys.visits);
                   return true;
               },
               [](const auto&, auto&, bool) {}) == Opened::Both;
}

void CopyAppointments(db::CSession& from, db::CSession& to)
{
    CopyRows<CAppuntamentiSet, CAppuntamentiSet>(
        from, to, L"SELECT * FROM Appuntamenti WHERE IDAppuntamento > ?",
        [](const auto& s, auto& d) {
            CONV_VALUE(DataInit, DataInit);
            CONV_VALUE(DataEnd, DataEnd);
            CONV_TEXT(Oggetto, Oggetto);
            CONV_TEXT(Descrizione, Descrizione);
            CONV_FLAG(Chiuso, Chiuso);
            CONV_VALUE(Tipo, Tipo);
            CONV_VALUE(IDCliente, IDCliente);
            return true;
        },
        [](const auto&, auto&, bool) {});
}

// The warehouse: units, articles and load documents, then the rows that refer to them.
void CopyWarehouse(db::CSession& from, db::CSession& to, ConvertedKeys& keys)
{
    // The new file ends with exactly the old units.
    CopyRows<CUnMisMagSet, CUnMisMagSet>(
        from, to, L"SELECT * FROM UnMis WHERE IDUM > ? ORDER BY IDUM ASC",
        [](const auto& s, auto& d) {
            CONV_TEXT(Sigla, Sigla);
            return true;
        },
        CONV_REMEMBER(keys.units, IDUM, IDUM), [&] { to.Execute(L"DELETE FROM UnMis"); });

    CopyRows<CArticoliMagSet, CArticoliMagSet>(
        from, to, L"SELECT * FROM Articoli WHERE IDArticolo > ? ORDER BY IDArticolo ASC",
        [&](const auto& s, auto& d) {
            CONV_TEXT(Codice, Codice);
            CONV_TEXT(Descrizione, Descrizione);
            CONV_REF(IDUM, IDUM, keys.units);
            CONV_VALUE(ScortaMin, ScortaMin);
            CONV_VALUE(Prezzo, Prezzo);
            CONV_TEXT(Marca, Marca);
            CONV_TEXT(Fornitore, Fornitore);
            CONV_VALUE(Carichi, Carichi);
            CONV_VALUE(Scarichi, Scarichi);
            CONV_VALUE(Giacenza, Giacenza);
            CONV_VALUE(Riordino, Riordino);
            CONV_BYTES(Foto, Foto);
            return true;
        },
        CONV_REMEMBER(keys.articles, IDArticolo, IDArticolo));

    CopyRows<CCarichiSet, CCarichiSet>(
        from, to, L"SELECT * FROM Carichi WHERE IDCarico > ? ORDER BY IDCarico ASC",
        [](const auto& s, auto& d) {
            CONV_TEXT(Numero, Numero);
            CONV_VALUE(Data, Data);
            CONV_TEXT(Fornitore, Fornitore);
            CONV_TEXT(Ordine, Ordine);
            return true;
        },
        CONV_REMEMBER(keys.loads, IDCarico, IDCarico));

    CopyRows<CScarichiVerificaSet, CScarichiConvSet>(
        from, to, L"SELECT * FROM Scarichi WHERE IDVerifica > ?",
        [&](const auto& s, auto& d) {
            CONV_REF(IDIntervento, IDVerifica, keys.visits);
            CONV_REF(IDUM, IDUM, keys.units);
            CONV_REF(IDArticolo, IDArticolo, keys.articles);
            CONV_VALUE(Qt, Qt);
            return true;
        },
        [](const auto&, auto&, bool) {});

    CopyRows<CSottoCarichiSet, CSottoCarichiSet>(
        from, to, L"SELECT * FROM SottoCarichi WHERE IDCarico > ?",
        [&](const auto& s, auto& d) {
            CONV_REF(IDCarico, IDCarico, keys.loads);
            CONV_REF(IDUM, IDUM, keys.units);
            CONV_REF(IDArticolo, IDArticolo, keys.articles);
            CONV_VALUE(Qt, Qt);
            return true;
        },
        [](const auto&, auto&, bool) {});
}

// The copy of the old file's rows into the new one, both sessions inside their transactions.
bool CopyDatabase(db::CSession& from, db::CSession& to)
{
    ConvertedKeys keys;
    // First: the visits name plants and burners by the keys this copy gives them.
    if (!CopyPlants(from, to, keys))
        return false;
    // After the plants and burners they name, before the unloaded parts that name them.
    if (!CopyVisits(from, to, keys))
        return false;
    // The remaining tables: a table that cannot be read or written stays as the template has it.
    CopyAppointments(from, to);
    // After the visits, whose new keys the unloaded parts take.
    CopyWarehouse(from, to, keys);
    // Last: none of the rows above names them by key; they merge with the template's own rows.
    CarryLookupRows(from, to);

    // The file is complete at version 20 before it replaces the old one.
    return to.Execute(L"UPDATE Informazioni SET Versione = 20") == S_OK;
}

bool RemoveFile(const fs::path& file)
{
    std::error_code ec;
    fs::remove(file, ec);
    return !ec;
}

// A rollback journal left by a workstation that stopped in the middle of a write: the file
// alone is not the database until an open rolls the journal back, so it is not copied.
bool HasHotJournal(const fs::path& file)
{
    fs::path journal = file;
    journal += "-journal";
    std::error_code ec;
    const auto size = fs::file_size(journal, ec);
    return !ec && size > 0;
}

// Builds the converted file from a copy of the old one: the rows of the copy go into a fresh
// copy of the template at newFile.
bool BuildNewFile(const fs::path& oldCopy, const fs::path& newFile)
{
    db::CDataSource oldSource, newSource;
    db::CSession oldSession, newSession;
    if (oldSource.OpenFromInitializationString(db::JetConnectionString(db::FromUtf8(oldCopy.string())).c_str(),
                                               true) != S_OK ||
        oldSession.Open(oldSource) != S_OK)
        return false;
    const std::wstring newConnection = db::BuildConnectionString(
        {{L"Provider", L"Microsoft.Jet.OLEDB.4.0"},
         {L"Data Source", db::FromUtf8(newFile.string())},
         {L"Persist Security Info", L"True"}},
        false);
    if (newSource.OpenFromInitializationString(newConnection.c_str()) != S_OK || newSession.Open(newSource) != S_OK)
        return false;
    // The old rows are only read; the transaction keeps the reads consistent.
    if (oldSession.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED) != S_OK)
        return false;
    if (newSession.StartTransaction() != S_OK) {
        oldSession.Abort();
        return false;
    }
    const bool copied = CopyDatabase(oldSession, newSession);
    oldSession.Abort();
    if (!copied || newSession.Commit() != S_OK) {
        newSession.Abort();
        return false;
    }
    return true;
}

// The files of one conversion, in a folder of its own, so that the new file can never be the old
// one, whatever folder the caller gives (the per-user folder holds the default database under
// the same name).
struct ConversionFiles {
    explicit ConversionFiles(const wxString& workFolder)
        : folder(PathOf(workFolder) / "Conversione"), newFile(folder / "Brivolta.mdb"),
          oldCopy(folder / "Originale.mdb")
    {
    }
    // Neither file may be the old one itself.
    bool ApartFrom(const fs::path& oldFile) const
    {
        std::error_code ec;
        return !(fs::weakly_canonical(newFile, ec) == fs::weakly_canonical(oldFile, ec) ||
                 fs::weakly_canonical(oldCopy, ec) == fs::weakly_canonical(oldFile, ec));
    }
    // The new file: a fresh copy of the template.
    bool MakeNewFile(const fs::path& legacyTemplate) const
    {
        std::error_code ec;
        fs::create_directories(folder, ec);
        RemoveFile(newFile);
        return fs::copy_file(legacyTemplate, newFile, fs::copy_options::overwrite_existing, ec) && !ec;
    }
    void Remove() const
    {
        for (const fs::path& file : {newFile, oldCopy}) {
            RemoveFile(file);
            RemoveFile(db::PresenceLock::LockFilePath(file.string()));
        }
        RemoveFile(folder); // only when empty
    }

    const fs::path folder, newFile, oldCopy;
};

// The program's data source and session opened again exactly as the program had them open.
bool Reopen(db::CDataSource& dataSource, db::CSession& session, const std::wstring& connection, bool readOnly)
{
    if (dataSource.OpenFromInitializationString(connection.c_str(), readOnly) != S_OK)
        return false;
    if (session.Open(dataSource) != S_OK) {
        dataSource.Close();
        return false;
    }
    return true;
}

} // namespace

COldDatabaseConversion::COldDatabaseConversion(const wxString& strLegacyTemplate, const wxString& strWorkFolder)
    : m_strLegacyTemplate(strLegacyTemplate), m_strWorkFolder(strWorkFolder)
{
}

wxString COldDatabaseConversion::BackupPathFor(const wxString& strOldFile)
{
    wxFileName backup(strOldFile);
    backup.SetFullName("Backup51-" + wxDateTime::Now().Format("%d%m%Y") + ".mdb");
    return backup.GetFullPath();
}

bool COldDatabaseConversion::Run(db::CDataSource& dataSource, db::CSession& session)
{
    m_strBackupPath.clear();
    // Only a database file can be converted: a server database has no file to put in place.
    if (!dataSource.IsOpen() || !session.IsOpen() || dataSource.GetEngine() != db::Engine::SQLite ||
        m_strWorkFolder.empty())
        return false;
    const std::wstring connection = dataSource.GetInitializationString();
    const bool readOnly = dataSource.GetParams().readOnly;
    const std::string oldPath = dataSource.GetParams().path;
    const fs::path oldFile(oldPath);
    // A database this user may not write is refused, as every other step refuses it at its
    // first write; the conversion itself only reads it until it replaces it.
    if (readOnly || ::access(oldPath.c_str(), W_OK) != 0)
        return false;

    const ConversionFiles files(m_strWorkFolder);
    if (!files.ApartFrom(oldFile))
        return false;
    // Before the program's connection is closed: a template that cannot be copied leaves it open.
    if (!files.MakeNewFile(PathOf(m_strLegacyTemplate))) {
        files.Remove();
        return false;
    }

    // From the first read of the old file until the new one is in place no other workstation
    // may have it open: a row written meanwhile would be in neither the new file nor the
    // backup. The program's own connection goes first, as it holds the file too.
    session.Close();
    dataSource.Close();
    auto refuse = [&] {
        files.Remove();
        Reopen(dataSource, session, connection, readOnly);
        return false;
    };
    db::PresenceLock lock;
    if (!db::TryExclusivePresence(oldPath, lock) || HasHotJournal(oldFile))
        return refuse();

    // The rows are read from a copy taken under the lock, which is the old file as it is.
    {
        std::error_code ec;
        if (!fs::copy_file(oldFile, files.oldCopy, fs::copy_options::overwrite_existing, ec) || ec)
            return refuse();
    }
    if (!BuildNewFile(files.oldCopy, files.newFile))
        return refuse();
    if (m_beforeReplace)
        m_beforeReplace();

    // Only with the new file complete, and still under the lock, so that no write falls between.
    if (!ReplaceOldFile(wxString::FromUTF8(oldPath), wxString::FromUTF8(files.newFile.string())))
        return refuse();
    lock.Release();
    files.Remove();

    // Opened again exactly as the program had it open.
    return Reopen(dataSource, session, connection, readOnly);
}

bool COldDatabaseConversion::ReplaceOldFile(const wxString& oldPath, const wxString& newPath)
{
    const wxString backupPath = BackupPathFor(oldPath);
    if (!DurableCopyFile(oldPath, backupPath))
        return false;
    m_strBackupPath = backupPath;
    // The converted file takes the old one's mode and group: a file shared by a group of users
    // stays writable by all of them.
    return DurableCopyFile(newPath, oldPath);
}

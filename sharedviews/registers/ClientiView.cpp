#include "registers/ClientiView.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/ClientiSet.h"
#include "map/ItalyFigures.h"
#include "registers/FirstCli.h"
#include "registers/ForthCli.h"
#include "registers/SecondCli.h"
#include "registers/ThirdCli.h"

#include "db/DateText.h"
#include "db/Savepoint.h"
#include "utl/Filter.h"
#include "utl/Format.h"
#include "win/msgbox.h"

#include "DialogPhone.h"

#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cwchar>

wxIMPLEMENT_DYNAMIC_CLASS(CClientiView, CRegisterListView);

namespace {

using listquery::Param;

// The kinds a warehouse causal gives the origin and the destination of a movement.
constexpr int kMovDaCliente = 1; // MOV_DA_KIND: from a customer
constexpr int kMovACliente = 0;  // MOV_A_KIND: to a customer
constexpr int kNoKind = -1;

Param IntParam(long value)
{
    Param p;
    p.number = value;
    return p;
}

Param DateParam(const SYSTEMTIME& day, bool endOfDay)
{
    Param p;
    p.kind = Param::Kind::Date;
    p.date.year = static_cast<std::int16_t>(day.wYear);
    p.date.month = day.wMonth;
    p.date.day = day.wDay;
    if (endOfDay) {
        p.date.hour = 23;
        p.date.minute = 59;
        p.date.second = 59;
    }
    return p;
}

std::unique_ptr<db::Statement> Run(const db::CSession& session, const std::string& sql, const std::vector<Param>& params)
{
    std::unique_ptr<db::Statement> st;
    if (!session.IsOpen() || FAILED(session.GetConnection()->Prepare(sql, st)) ||
        FAILED(listquery::Bind(*st, params)) || FAILED(st->Execute()))
        return nullptr;
    return st;
}

wxString Text(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return wxString();
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

wxString DateText(db::Statement& st, int col)
{
    DBTIMESTAMP stamp{};
    DATE date = 0;
    if (st.IsNull(col) || !st.GetDate(col, stamp) || !db::TimestampToOleDate(stamp, date))
        return wxString();
    return FormatDate(date);
}

// The first column of the first row as an integer; false without a row or on failure.
bool FirstInt(const db::CSession& session, const std::string& sql, const std::vector<Param>& params, std::int64_t& value,
              bool* failed = nullptr)
{
    std::unique_ptr<db::Statement> st = Run(session, sql, params);
    if (failed)
        *failed = !st;
    if (!st || st->MoveNext() != S_OK || st->IsNull(0))
        return false;
    value = st->GetInt(0);
    return true;
}

// Whether the database has a table of this name.
bool HasTable(db::CSession& session, const char* table)
{
    std::vector<db::SchemaTable> tables;
    if (FAILED(session.GetTables(tables)))
        return true; // let the check itself say what is wrong
    for (const db::SchemaTable& t : tables)
        if (wxString(t.name).IsSameAs(table, false))
            return true;
    return false;
}

// Origin and destination kinds of a warehouse causal; none when it cannot be read.
void CauMagKinds(db::CSession& session, long idCausale, int& da, int& a)
{
    da = a = kNoKind;
    TABELLE::CCauMagSet cauMag;
    cauMag.m_IDCausaleParam = idCausale;
    if (cauMag.OpenRowset(session) != S_OK || cauMag.MoveFirst() != S_OK)
        return;
    if (cauMag.m_TipoDaStatus == DBSTATUS_S_OK)
        da = cauMag.m_TipoDa;
    if (cauMag.m_TipoAStatus == DBSTATUS_S_OK)
        a = cauMag.m_TipoA;
}

// The same for an invoicing causal: an accompanying invoice takes its warehouse causal's
// kinds, an invoice from delivery notes its fixed ones.
void CauFattKinds(db::CSession& session, long idCausale, int& da, int& a)
{
    da = a = kNoKind;
    TABELLE::CCauFattSet cauFatt;
    cauFatt.m_IDCausaleParam = idCausale;
    if (cauFatt.OpenRowset(session) != S_OK || cauFatt.MoveFirst() != S_OK)
        return;
    if (cauFatt.m_TipoFatt == 1 && cauFatt.m_CauMag != 0) {
        CauMagKinds(session, cauFatt.m_IDCauMag, da, a);
    } else if (cauFatt.m_TipoFatt == 0) {
        if (cauFatt.m_IDCauMag == 1)
            da = 2;
        else if (cauFatt.m_IDCauMag == 2)
            a = 0;
    }
}

} // namespace

const registers::ListDef& CClientiView::ListDefinition()
{
    static const registers::ListDef def{
        "(Clienti LEFT JOIN Comuni ON Clienti.IDComune = Comuni.IDComune) "
        "LEFT JOIN Banche ON Clienti.IDBanca = Banche.IDBanca",
        "Clienti.IDCliente",
        "Clienti.IDDitta",
        {{"Clienti.Codice", FILTER_TEXT},
         {"Clienti.RagSoc", FILTER_TEXT},
         {"Clienti.Nome", FILTER_TEXT},
         {"Clienti.Indirizzo", FILTER_TEXT},
         {"Comuni.Comune", FILTER_TEXT},
         {"Banche.Banca", FILTER_TEXT},
         {"Clienti.PartIva", FILTER_TEXT},
         {"Clienti.CodFisc", FILTER_TEXT},
         {"Clienti.TelUff", FILTER_TEXT, 0},
         {"Clienti.TelCel", FILTER_TEXT, 1},
         {"Comuni.Provincia", FILTER_TEXT},
         {"Comuni.Regione", FILTER_TEXT},
         {"Clienti.Dare", FILTER_CURRENCY},
         {"Clienti.Avere", FILTER_CURRENCY},
         {"Clienti.Saldo", FILTER_CURRENCY}},
        VIEW_KIND_CLIENTI,
        "LastCli",
        "Clienti",
        italymap::KIND_CLIENTI,
    };
    return def;
}

CClientiView::CClientiView() : CRegisterListView(ListDefinition())
{
    BindListMessage(WM_RECORDOPEN, &CClientiView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CClientiView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CClientiView::OnDel);
    BindListMessage(WM_LISTDBLCLK, &CClientiView::OnListDblClk);
}

CClientiView::~CClientiView()
{
    if (HasListCtrl() && m_bListBound)
        GetListCtrl().Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CClientiView::OnRowActivated, this);
}

void CClientiView::OnInitialUpdate()
{
    CRegisterListView::OnInitialUpdate();
    BindList();
}

void CClientiView::BindList()
{
    if (m_bListBound || !HasListCtrl())
        return;
    GetListCtrl().Bind(wxEVT_LIST_ITEM_ACTIVATED, &CClientiView::OnRowActivated, this);
    m_bListBound = true;
}

void CClientiView::OnRowActivated(wxListEvent& event)
{
    const long id = GetRowData(static_cast<int>(event.GetIndex()));
    if (id > 0)
        OnOpen(0, id);
}

// ---- side lists -------------------------------------------------------------------------

void CClientiView::SetListMovimenti(CListCtrl* list)
{
    m_pListMovimenti = list;
    FillMovimenti();
}

void CClientiView::SetListFatture(CListCtrl* list)
{
    m_pListFatture = list;
    FillFatture();
}

void CClientiView::SetListCommesse(CListCtrl* list)
{
    m_pListCommesse = list;
    FillCommesse();
}

void CClientiView::SetListConti(CListCtrl* list)
{
    m_pListConti = list;
    FillConti();
}

void CClientiView::FillSideLists()
{
    FillMovimenti();
    FillFatture();
    FillConti();
}

void CClientiView::EmptySideLists()
{
    for (CListCtrl* list : {m_pListMovimenti, m_pListFatture, m_pListConti})
        if (list)
            list->DeleteAllItems();
}

long CClientiView::SingleSelectedId() const
{
    if (!HasListCtrl() || GetListCtrl().GetSelectedCount() != 1)
        return 0;
    return GetRowData(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
}

void CClientiView::FillMovimenti()
{
    FillDocuments(m_pListMovimenti, false);
}

void CClientiView::FillFatture()
{
    FillDocuments(m_pListFatture, true);
}

void CClientiView::FillDocuments(CListCtrl* list, bool invoices)
{
    if (!list)
        return;
    list->DeleteAllItems();
    const long id = SingleSelectedId();
    if (id <= 0)
        return;
    const std::string sql =
        invoices ? "SELECT TOP 500 IDFattura, IDCausale, Numero, Data, Descrizione, IDDa, IDA FROM Fatture "
                   "WHERE IDDitta = ? AND (IDDa = ? OR IDA = ?) AND (Data BETWEEN ? AND ?) ORDER BY Data DESC"
                 : "SELECT TOP 500 IDBolla, IDCausale, Numero, Data, Descrizione, IDDa, IDA FROM Bolle "
                   "WHERE IDDitta = ? AND (IDDa = ? OR IDA = ?) AND (Data BETWEEN ? AND ?) ORDER BY Data DESC";
    std::unique_ptr<db::Statement> st = Run(m_session, sql,
                                            {IntParam(m_nIDDitta), IntParam(id), IntParam(id), DateParam(m_stFrom, false),
                                             DateParam(m_stTo, true)});
    if (!st)
        return;
    struct Doc {
        long key, causale, da, a;
        wxString numero, data, descrizione;
    };
    std::vector<Doc> docs;
    while (st->MoveNext() == S_OK)
        docs.push_back({static_cast<long>(st->GetInt(0)), static_cast<long>(st->GetInt(1)),
                        st->IsNull(5) ? 0L : static_cast<long>(st->GetInt(5)),
                        st->IsNull(6) ? 0L : static_cast<long>(st->GetInt(6)), Text(*st, 2), DateText(*st, 3),
                        Text(*st, 4)});
    st.reset();
    for (const Doc& doc : docs) {
        int da = kNoKind, a = kNoKind;
        if (invoices)
            CauFattKinds(m_session, doc.causale, da, a);
        else
            CauMagKinds(m_session, doc.causale, da, a);
        if (!((da == kMovDaCliente && doc.da == id) || (a == kMovACliente && doc.a == id)))
            continue;
        wxString causale;
        if (std::unique_ptr<db::Statement> c =
                Run(m_session, "SELECT Descrizione FROM Causali WHERE IDCausale = ?", {IntParam(doc.causale)});
            c && c->MoveNext() == S_OK)
            causale = Text(*c, 0);
        const int row = list->InsertItem(list->GetItemCount(), doc.numero);
        list->SetItemText(row, 1, doc.descrizione);
        list->SetItemText(row, 2, doc.data);
        list->SetItemText(row, 3, causale);
        list->SetItemData(row, doc.key);
    }
}

void CClientiView::FillConti()
{
    if (!m_pListConti)
        return;
    m_pListConti->DeleteAllItems();
    const long id = SingleSelectedId();
    if (id <= 0)
        return;
    std::unique_ptr<ANAGRAFICHE::CClientiSet> set = ReadCustomer(id, false);
    if (!set || set->m_IDContoStatus != DBSTATUS_S_OK || set->m_IDConto <= 0)
        return;
    const long conto = set->m_IDConto;
    set.reset();
    std::int64_t tipo = 0;
    if (!FirstInt(m_session, "SELECT Tipo FROM Conti WHERE IDConto = ?", {IntParam(conto)}, tipo))
        return;
    std::unique_ptr<db::Statement> st = Run(
        m_session,
        "SELECT TOP 500 PrimaNota.Numero, PrimaNota.NumProt, PrimaNota.Data, PrimaNota.Descrizione, PrimaNota.IDPrimaNota "
        "FROM (PrimaNota LEFT JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota) "
        "LEFT JOIN Conti ON SottoPrimaNota.IDConto = Conti.IDConto "
        "WHERE SottoPrimaNota.IDAna = ? AND Conti.Tipo = ? "
        "GROUP BY PrimaNota.Numero, PrimaNota.NumProt, PrimaNota.Data, PrimaNota.Descrizione, PrimaNota.IDPrimaNota "
        "HAVING PrimaNota.Data Between ? And ? ORDER BY PrimaNota.Data DESC",
        {IntParam(id), IntParam(static_cast<long>(tipo)), DateParam(m_stFrom, false), DateParam(m_stTo, true)});
    if (!st)
        return;
    while (st->MoveNext() == S_OK) {
        const int row = m_pListConti->InsertItem(m_pListConti->GetItemCount(), Text(*st, 0));
        m_pListConti->SetItemText(row, 1, st->IsNull(1) ? wxString() : FormatInteger(static_cast<long>(st->GetInt(1))));
        m_pListConti->SetItemText(row, 2, Text(*st, 3));
        m_pListConti->SetItemText(row, 3, DateText(*st, 2));
        m_pListConti->SetItemData(row, static_cast<LPARAM>(st->GetInt(4)));
    }
}

LRESULT CClientiView::OnListDblClk(WPARAM wParam, LPARAM lParam)
{
    struct Side {
        CListCtrl* list;
        int kind;
        void (CClientiView::*fill)();
    };
    const Side sides[] = {{m_pListMovimenti, VIEW_KIND_BOLLE, &CClientiView::FillMovimenti},
                          {m_pListCommesse, VIEW_KIND_CANTIERI, &CClientiView::FillCommesse},
                          {m_pListFatture, VIEW_KIND_FATTURE, &CClientiView::FillFatture},
                          {m_pListConti, VIEW_KIND_PRIMANOTA, &CClientiView::FillConti}};
    if (wParam < 1 || wParam > 4)
        return 1;
    const Side& side = sides[wParam - 1];
    if (!side.list)
        return 1;
    const int row = static_cast<int>(lParam);
    const LPARAM id = row >= 0 && row < side.list->GetItemCount() ? side.list->GetItemData(row) : 0;
    if (SendToFrame(WM_RECORDOPEN, static_cast<WPARAM>(side.kind), id) > 0)
        (this->*side.fill)();
    return 1;
}

// ---- dialling ----------------------------------------------------------------------------

void CClientiView::Dial(int row, const wxString& text, const wxString& digits)
{
    if (AfxMessageBox("Chiamare il numero " + text + "?", MB_YESNO | MB_ICONQUESTION, Frame()) == IDNO)
        return;
    std::unique_ptr<ANAGRAFICHE::CClientiSet> set = ReadCustomer(GetRowData(row), false);
    if (!set)
        return;
    PlaceCall(digits, *set);
}

// ---- the record sheet -------------------------------------------------------------------

std::unique_ptr<ANAGRAFICHE::CClientiSet> CClientiView::ReadCustomer(long id, bool reportErrors, HRESULT* result)
{
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>(); // the notes and photo: a large record
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDClienteParam = id;
    HRESULT hr = set->OpenRowset(m_session);
    if (hr == S_OK)
        hr = set->MoveFirst();
    if (result)
        *result = hr;
    if (hr == S_OK)
        return set;
    if (reportErrors && FAILED(hr))
        GetOleError(hr);
    return nullptr;
}

int CClientiView::RunSheet(ANAGRAFICHE::CClientiSet& set, bool wizard, bool navigation)
{
    CPropSheetEx sheet("Gestione Cliente", Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (wizard) {
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    } else {
        sheet.m_strRecordName = "Cliente";
        sheet.m_bNavigation = navigation;
    }
    CFirstCli first;
    CSecondCli second;
    CThirdCli third; // banks, towns and currencies are every company's
    CForthCli forth;
    first.m_nIDDitta = m_nIDDitta;
    second.m_nIDDitta = m_nIDDitta;
    forth.m_nIDDitta = m_nIDDitta;
    first.m_pSet = &set;
    second.m_pSet = &set;
    third.m_pSet = &set;
    forth.m_pSet = &set;
    for (CCardPage* page : std::initializer_list<CCardPage*>{&first, &second, &third, &forth}) {
        page->m_session = m_session;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

bool CClientiView::BeginOwn(bool& own)
{
    own = !m_session.IsTransactionActive();
    if (!own)
        return true;
    const HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
    if (FAILED(hr)) {
        GetOleError(hr);
        return false;
    }
    return true;
}

void CClientiView::AbortOwn(bool own, bool tellFrame)
{
    if (!own)
        return;
    m_session.Abort();
    if (tellFrame)
        SendToFrame(WM_ENDTRANSACTION, 0, 0);
}

bool CClientiView::CommitOwn(bool own)
{
    if (!own)
        return true;
    const HRESULT hr = m_session.Commit();
    if (SUCCEEDED(hr))
        return true;
    GetOleError(hr);
    // A commit that failed may leave the transaction open: nobody else would end it.
    if (m_session.IsTransactionActive())
        m_session.Abort();
    SendToFrame(WM_ENDTRANSACTION, 0, 0);
    return false;
}

LRESULT CClientiView::OnOpen(WPARAM, LPARAM lParam)
{
    if (!HasListCtrl())
        return 0;
    long id = static_cast<long>(lParam);
    if (id == 0) {
        id = SingleSelectedId();
        if (id <= 0)
            return 0;
    } else if (GetDataRow(id) < 0) {
        return 0;
    }
    wxBusyCursor wait;
    bool own = false;
    if (!BeginOwn(own))
        return 0;
    std::unique_ptr<ANAGRAFICHE::CClientiSet> set = ReadCustomer(id, true);
    if (!set) {
        AbortOwn(own, false);
        return 0;
    }
    if (RunSheet(*set, false, own) == IDOK) {
        const HRESULT hr = set->SetData(1);
        if (SUCCEEDED(hr)) {
            set.reset();
            if (!CommitOwn(own))
                return 0;
            ClearSelection();
            FillData();
            SelectRow(GetDataRow(id), false);
            return id;
        }
        GetOleError(hr);
    }
    set.reset();
    AbortOwn(own, true);
    return 0;
}

LRESULT CClientiView::OnNew(WPARAM, LPARAM)
{
    if (!HasListCtrl())
        return 0;
    wxBusyCursor wait;
    bool own = false;
    if (!BeginOwn(own))
        return 0;
    // Inside the host's transaction a cancelled wizard takes its empty customer back with it.
    db::CSavepoint guard(m_session);
    if (!own) {
        const HRESULT hr = guard.Start();
        if (FAILED(hr)) {
            GetOleError(hr);
            return 0;
        }
    }
    auto set = std::make_unique<ANAGRAFICHE::CClientiSet>();
    set->m_IDDittaParam = m_nIDDitta;
    set->m_IDClienteParam = 0; // an empty rowset to insert into
    HRESULT hr = set->OpenRowset(m_session);
    if (hr == S_OK) {
        set->ClearRecord();
        set->m_IDDitta = m_nIDDitta;
        set->m_IDDittaStatus = DBSTATUS_S_OK;
        set->m_PerSoc = 0;
        set->m_PerSocStatus = DBSTATUS_S_OK;
        set->m_Sesso = 0;
        set->m_SessoStatus = DBSTATUS_S_OK;
        wcscpy(set->m_Nazione, L"IT");
        set->m_NazioneStatus = DBSTATUS_S_OK;
        hr = set->Insert(1);
        if (hr == S_OK)
            hr = set->GetData(0);
    }
    if (hr != S_OK) {
        GetOleError(hr);
        set.reset();
        if (!own)
            guard.Rollback();
        AbortOwn(own, false);
        return 0;
    }
    const long id = set->m_IDCliente;
    if (RunSheet(*set, true, false) == ID_WIZFINISH) {
        hr = set->SetData(1);
        if (SUCCEEDED(hr)) {
            set.reset();
            if (!own)
                guard.Release();
            if (!CommitOwn(own))
                return 0;
            ClearSelection();
            FillData();
            const int row = GetDataRow(id);
            if (row >= 0)
                SelectRow(row, true);
            else
                AfxMessageBox(L"Attenzione il cliente appena inserito ha validità fuori dal filtro e quindi non sarà "
                              L"visibile!",
                              MB_OK | MB_ICONINFORMATION, Frame());
            return id;
        }
        GetOleError(hr);
    }
    set.reset();
    if (!own)
        guard.Rollback();
    AbortOwn(own, true);
    return 0;
}

// ---- deleting ---------------------------------------------------------------------------

wxString CClientiView::MessageName(const ANAGRAFICHE::CClientiSet& set)
{
    wxString name;
    const auto add = [&name](const wxString& part) { name = name.empty() ? part : name + " " + part; };
    if (set.m_CodiceStatus == DBSTATUS_S_OK && set.m_Codice[0])
        add("[" + wxString(set.m_Codice) + "]");
    if (set.m_RagSocStatus == DBSTATUS_S_OK && set.m_RagSoc[0])
        add(wxString(set.m_RagSoc));
    if (set.m_NomeStatus == DBSTATUS_S_OK && set.m_Nome[0])
        add(wxString(set.m_Nome));
    return name;
}

bool CClientiView::CheckInUse(long id, wxString& message)
{
    HRESULT hr = S_OK;
    std::unique_ptr<ANAGRAFICHE::CClientiSet> set = ReadCustomer(id, false, &hr);
    if (!set) {
        GetOleError(FAILED(hr) ? hr : DB_E_DELETEDROW);
        return false;
    }
    const wxString name = MessageName(*set);
    set.reset();
    struct Check {
        const char* sql;
        std::vector<Param> params;
        const wchar_t* message;
        const char* table = nullptr; // run only where the database has it
    };
    const Check checks[] = {
        {"SELECT Bolle.IDBolla FROM (Bolle INNER JOIN Causali ON Bolle.IDCausale = Causali.IDCausale) "
         "INNER JOIN CauMag ON Causali.IDCausale = CauMag.IDCausale "
         "WHERE Causali.Tipo <= 2 AND (CauMag.TipoDa = 1 OR CauMag.TipoA = 0) "
         "AND (Bolle.IDDa = ? OR Bolle.IDA = ?) AND Bolle.IDDitta = ?",
         {IntParam(id), IntParam(id), IntParam(m_nIDDitta)},
         L"Trovato il cliente %s nei movimenti, eliminare tutte le registrazioni del cliente e riprovare!"},
        {"SELECT IDOrdine FROM Ordini WHERE CliFor <> 0 AND IDCliFor = ?",
         {IntParam(id)},
         L"Trovato il cliente %s negli ordini, eliminare tutte le registrazioni del cliente e riprovare!"},
        {"SELECT IDPreventivo FROM Preventivi WHERE IDCliente = ?",
         {IntParam(id)},
         L"Trovato il cliente %s nei preventivi, eliminare tutte le registrazioni del cliente e riprovare!", "Preventivi"},
        {"SELECT IDCantiere FROM Cantieri WHERE IDCliente = ?",
         {IntParam(id)},
         L"Trovato il cliente %s nelle commesse, eliminare tutte le registrazioni del cliente e riprovare!"},
    };
    for (const Check& check : checks) {
        // The shared database keeps no quotations: a check of a table that is not there
        // would stop every delete.
        if (check.table && !HasTable(m_session, check.table))
            continue;
        std::unique_ptr<db::Statement> st = Run(m_session, check.sql, check.params);
        if (!st) {
            GetOleError(E_FAIL);
            return false;
        }
        if (st->MoveNext() == S_OK) {
            message = wxString::Format(check.message, name);
            return true;
        }
    }
    // First note: a line on an account that is associated with customers.
    std::unique_ptr<db::Statement> lines = Run(m_session, "SELECT IDConto FROM SottoPrimaNota WHERE IDAna = ?", {IntParam(id)});
    if (!lines) {
        GetOleError(E_FAIL);
        return false;
    }
    std::vector<long> accounts;
    while (lines->MoveNext() == S_OK)
        if (!lines->IsNull(0))
            accounts.push_back(static_cast<long>(lines->GetInt(0)));
    lines.reset();
    for (long conto : accounts) {
        std::int64_t tipo = 0;
        bool failed = false;
        if (FirstInt(m_session, "SELECT Tipo FROM Conti WHERE IDConto = ?", {IntParam(conto)}, tipo, &failed) &&
            HIWORD(static_cast<DWORD>(tipo)) == 1) {
            message = wxString::Format(
                L"Trovato il cliente %s nella prima nota, eliminare tutte le registrazioni del cliente e riprovare!", name);
            return true;
        }
        if (failed) {
            GetOleError(E_FAIL);
            return false;
        }
    }
    return true;
}

LRESULT CClientiView::OnDel(WPARAM, LPARAM)
{
    if (!HasListCtrl())
        return 0;
    wxBusyCursor wait;
    CListCtrl& list = GetListCtrl();
    std::vector<int> rows;
    for (int r = list.GetNextItem(-1, LVNI_SELECTED); r >= 0; r = list.GetNextItem(r, LVNI_SELECTED))
        rows.push_back(r);
    if (rows.empty())
        return 0;
    std::vector<long> ids;
    for (int r : rows) {
        const long id = GetRowData(r);
        wxString message;
        if (!CheckInUse(id, message))
            return 0;
        if (!message.empty()) {
            AfxMessageBox(message, MB_OK | MB_ICONINFORMATION, Frame());
            return 0;
        }
        ids.push_back(id);
    }
    const wxString what = rows.size() > 1 ? "i clienti selezionati" : "il cliente selezionato";
    if (AfxMessageBox(wxString::Format(L"Si desidera eliminare %s? Attenzione l'operazione non potrà essere annullata!", what),
                      MB_YESNO | MB_ICONQUESTION, Frame()) == IDNO)
        return 0;
    // Inside the host's transaction a failed delete takes back what it did before failing;
    // otherwise the guard is the view's own transaction.
    const bool own = !m_session.IsTransactionActive();
    db::CSavepoint guard(m_session);
    HRESULT hr = guard.Start();
    if (FAILED(hr)) {
        GetOleError(hr);
        return 0;
    }
    for (long id : ids) {
        hr = shvw::ExecuteBound(m_session, L"DELETE FROM AnaData WHERE TipoAna = 1 AND IDAna = ?", {LONG(id)});
        if (SUCCEEDED(hr))
            hr = shvw::ExecuteBound(m_session, L"DELETE FROM Clienti WHERE IDCliente = ?", {LONG(id)});
        if (FAILED(hr)) {
            GetOleError(hr);
            guard.Rollback();
            return 0;
        }
    }
    hr = guard.Release();
    if (FAILED(hr)) {
        GetOleError(hr);
        if (own && m_session.IsTransactionActive())
            m_session.Abort();
        return 0;
    }
    const int last = rows.back();
    FillData();
    const int count = list.GetItemCount();
    ClearSelection();
    if (count > 0)
        SelectRow(last < count ? last : count - 1, true);
    return 1;
}

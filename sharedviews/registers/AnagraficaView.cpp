#include "registers/AnagraficaView.h"

#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "ModelliView.h"
#include "PropSheetEx.h"
#include "ViewProtocol.h"
#include "data/CauFattSet.h"
#include "data/CauMagSet.h"
#include "data/ClientiSet.h"
#include "data/FornitoriSet.h"
#include "registers/CardPage.h"

#include "db/DateText.h"
#include "db/Savepoint.h"
#include "utl/Format.h"
#include "win/msgbox.h"

#include "DialogPhone.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cwchar>

namespace {

using listquery::Param;
using registers::IntParam;

// A causal without the kind of a side.
constexpr int kNoKind = -1;

using registers::ColumnText;
using registers::ColumnDate;
using registers::RunBound;

// The first column of the first row as an integer; false without a row or on failure.
bool FirstInt(const db::CSession& session, const std::string& sql, const std::vector<Param>& params, std::int64_t& value,
              bool* failed = nullptr)
{
    std::unique_ptr<db::Statement> st = RunBound(session, sql, params);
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

namespace registers {

listquery::Param DayParam(const SYSTEMTIME& day, bool endOfDay)
{
    listquery::Param p;
    p.kind = listquery::Param::Kind::Date;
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

std::unique_ptr<db::Statement> RunBound(const db::CSession& session, const std::string& sql,
                                        const std::vector<listquery::Param>& params)
{
    std::unique_ptr<db::Statement> st;
    if (!session.IsOpen() || FAILED(session.GetConnection()->Prepare(sql, st)) ||
        FAILED(listquery::Bind(*st, params)) || FAILED(st->Execute()))
        return nullptr;
    return st;
}

wxString ColumnText(db::Statement& st, int col)
{
    if (st.IsNull(col))
        return wxString();
    const std::string_view v = st.GetText(col);
    return wxString::FromUTF8(v.data(), v.size());
}

wxString ColumnDate(db::Statement& st, int col)
{
    DBTIMESTAMP stamp{};
    DATE date = 0;
    if (st.IsNull(col) || !st.GetDate(col, stamp) || !db::TimestampToOleDate(stamp, date))
        return wxString();
    return FormatDate(date);
}

} // namespace registers

template <class TSet>
CAnagraficaView<TSet>::CAnagraficaView(const registers::ListDef& def, const AnaDef& ana)
    : CRegisterListView(def), m_ana(ana)
{
    BindListMessage(WM_RECORDOPEN, &CAnagraficaView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CAnagraficaView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CAnagraficaView::OnDel);
    BindListMessage(WM_LISTDBLCLK, &CAnagraficaView::OnListDblClk);
}

template <class TSet>
CAnagraficaView<TSet>::~CAnagraficaView()
{
    if (HasListCtrl() && m_bListBound)
        GetListCtrl().Unbind(wxEVT_LIST_ITEM_ACTIVATED, &CAnagraficaView::OnRowActivated, this);
}

template <class TSet>
void CAnagraficaView<TSet>::OnInitialUpdate()
{
    CRegisterListView::OnInitialUpdate();
    BindList();
}

template <class TSet>
void CAnagraficaView<TSet>::BindList()
{
    if (m_bListBound || !HasListCtrl())
        return;
    GetListCtrl().Bind(wxEVT_LIST_ITEM_ACTIVATED, &CAnagraficaView::OnRowActivated, this);
    m_bListBound = true;
}

template <class TSet>
void CAnagraficaView<TSet>::OnRowActivated(wxListEvent& event)
{
    const long id = GetRowData(static_cast<int>(event.GetIndex()));
    if (id > 0)
        OnOpen(0, id);
}

// ---- side lists -------------------------------------------------------------------------

template <class TSet>
void CAnagraficaView<TSet>::SetListMovimenti(CListCtrl* list)
{
    m_pListMovimenti = list;
    FillMovimenti();
}

template <class TSet>
void CAnagraficaView<TSet>::SetListFatture(CListCtrl* list)
{
    m_pListFatture = list;
    FillFatture();
}

template <class TSet>
void CAnagraficaView<TSet>::SetListConti(CListCtrl* list)
{
    m_pListConti = list;
    FillConti();
}

template <class TSet>
void CAnagraficaView<TSet>::FillSideLists()
{
    FillMovimenti();
    FillFatture();
    FillThird();
    FillConti();
}

template <class TSet>
void CAnagraficaView<TSet>::EmptySideLists()
{
    for (CListCtrl* list : {m_pListMovimenti, m_pListFatture, m_pListConti})
        if (list)
            list->DeleteAllItems();
}

template <class TSet>
long CAnagraficaView<TSet>::SingleSelectedId() const
{
    if (!HasListCtrl() || GetListCtrl().GetSelectedCount() != 1)
        return 0;
    return GetRowData(GetListCtrl().GetNextItem(-1, LVNI_SELECTED));
}

template <class TSet>
void CAnagraficaView<TSet>::FillMovimenti()
{
    FillDocuments(m_pListMovimenti, false);
}

template <class TSet>
void CAnagraficaView<TSet>::FillFatture()
{
    FillDocuments(m_pListFatture, true);
}

template <class TSet>
void CAnagraficaView<TSet>::FillDocuments(CListCtrl* list, bool invoices)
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
    std::unique_ptr<db::Statement> st = RunBound(m_session, sql,
                                            {IntParam(m_nIDDitta), IntParam(id), IntParam(id), registers::DayParam(m_stFrom, false),
                                             registers::DayParam(m_stTo, true)});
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
                        st->IsNull(6) ? 0L : static_cast<long>(st->GetInt(6)), ColumnText(*st, 2), ColumnDate(*st, 3),
                        ColumnText(*st, 4)});
    st.reset();
    for (const Doc& doc : docs) {
        int da = kNoKind, a = kNoKind;
        if (invoices)
            CauFattKinds(m_session, doc.causale, da, a);
        else
            CauMagKinds(m_session, doc.causale, da, a);
        if (!((da == m_ana.movDa && doc.da == id) || (a == m_ana.movA && doc.a == id)))
            continue;
        wxString causale;
        if (std::unique_ptr<db::Statement> c =
                RunBound(m_session, "SELECT Descrizione FROM Causali WHERE IDCausale = ?", {IntParam(doc.causale)});
            c && c->MoveNext() == S_OK)
            causale = ColumnText(*c, 0);
        const int row = list->InsertItem(list->GetItemCount(), doc.numero);
        list->SetItemText(row, 1, doc.descrizione);
        list->SetItemText(row, 2, doc.data);
        list->SetItemText(row, 3, causale);
        list->SetItemData(row, doc.key);
    }
}

template <class TSet>
void CAnagraficaView<TSet>::FillConti()
{
    if (!m_pListConti)
        return;
    m_pListConti->DeleteAllItems();
    const long id = SingleSelectedId();
    if (id <= 0)
        return;
    std::unique_ptr<TSet> set = ReadRecord(id, false);
    if (!set || set->m_IDContoStatus != DBSTATUS_S_OK || set->m_IDConto <= 0)
        return;
    const long conto = set->m_IDConto;
    set.reset();
    std::int64_t tipo = 0;
    if (!FirstInt(m_session, "SELECT Tipo FROM Conti WHERE IDConto = ?", {IntParam(conto)}, tipo))
        return;
    std::unique_ptr<db::Statement> st = RunBound(
        m_session,
        "SELECT TOP 500 PrimaNota.Numero, PrimaNota.NumProt, PrimaNota.Data, PrimaNota.Descrizione, PrimaNota.IDPrimaNota "
        "FROM (PrimaNota LEFT JOIN SottoPrimaNota ON PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota) "
        "LEFT JOIN Conti ON SottoPrimaNota.IDConto = Conti.IDConto "
        "WHERE SottoPrimaNota.IDAna = ? AND Conti.Tipo = ? "
        "GROUP BY PrimaNota.Numero, PrimaNota.NumProt, PrimaNota.Data, PrimaNota.Descrizione, PrimaNota.IDPrimaNota "
        "HAVING PrimaNota.Data Between ? And ? ORDER BY PrimaNota.Data DESC",
        {IntParam(id), IntParam(static_cast<long>(tipo)), registers::DayParam(m_stFrom, false), registers::DayParam(m_stTo, true)});
    if (!st)
        return;
    while (st->MoveNext() == S_OK) {
        const int row = m_pListConti->InsertItem(m_pListConti->GetItemCount(), ColumnText(*st, 0));
        m_pListConti->SetItemText(row, 1, st->IsNull(1) ? wxString() : FormatInteger(static_cast<long>(st->GetInt(1))));
        m_pListConti->SetItemText(row, 2, ColumnText(*st, 3));
        m_pListConti->SetItemText(row, 3, ColumnDate(*st, 2));
        m_pListConti->SetItemData(row, static_cast<LPARAM>(st->GetInt(4)));
    }
}

template <class TSet>
LRESULT CAnagraficaView<TSet>::OnListDblClk(WPARAM wParam, LPARAM lParam)
{
    struct Side {
        CListCtrl* list;
        int kind;
        void (CAnagraficaView::*fill)();
    };
    const Side sides[] = {{m_pListMovimenti, VIEW_KIND_BOLLE, &CAnagraficaView::FillMovimenti},
                          {ThirdList(), m_ana.thirdKind, &CAnagraficaView::FillThird},
                          {m_pListFatture, VIEW_KIND_FATTURE, &CAnagraficaView::FillFatture},
                          {m_pListConti, VIEW_KIND_PRIMANOTA, &CAnagraficaView::FillConti}};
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

template <class TSet>
void CAnagraficaView<TSet>::Dial(int row, const wxString& text, const wxString& digits)
{
    if (AfxMessageBox("Chiamare il numero " + text + "?", MB_YESNO | MB_ICONQUESTION, Frame()) == IDNO)
        return;
    std::unique_ptr<TSet> set = ReadRecord(GetRowData(row), false);
    if (!set)
        return;
    CDialogPhone dialog(HasListCtrl() ? &GetListCtrl() : nullptr);
    dialog.m_strNumber = digits;
    if (set->m_RagSocStatus == DBSTATUS_S_OK) {
        dialog.m_strName = wxString(set->m_RagSoc);
        if (set->m_NomeStatus == DBSTATUS_S_OK && set->m_Nome[0])
            dialog.m_strName += " " + wxString(set->m_Nome);
    }
    // The photo is read straight from its bytes: no file of it is left anywhere.
    wxImage photo;
    if (set->m_FotoStatus == DBSTATUS_S_OK && set->m_FotoLength > 0) {
        wxMemoryInputStream stream(set->m_Foto, static_cast<size_t>(set->m_FotoLength));
        wxLogNull quiet;
        if (photo.LoadFile(stream) && photo.IsOk())
            dialog.m_pPhoto = &photo;
    }
    set.reset();
    dialog.Create(CDialogPhone::IDD, HasListCtrl() ? &GetListCtrl() : nullptr);
}

// ---- the record sheet -------------------------------------------------------------------

template <class TSet>
int CAnagraficaView<TSet>::RunPages(bool wizard, bool navigation, std::initializer_list<CCardPage*> pages)
{
    CPropSheetEx sheet(m_ana.caption, Frame());
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    if (wizard) {
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    } else {
        sheet.m_strRecordName = m_ana.recordName;
        sheet.m_bNavigation = navigation;
    }
    for (CCardPage* page : pages) {
        page->m_session = m_session;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

template <class TSet>
std::unique_ptr<TSet> CAnagraficaView<TSet>::ReadRecord(long id, bool reportErrors, HRESULT* result)
{
    auto set = std::make_unique<TSet>(); // the notes and photo: a large record
    set->m_IDDittaParam = m_nIDDitta;
    (*set).*m_ana.keyParam = id;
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

template <class TSet>
bool CAnagraficaView<TSet>::BeginOwn(bool& own)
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

template <class TSet>
void CAnagraficaView<TSet>::AbortOwn(bool own, bool tellFrame)
{
    if (!own)
        return;
    m_session.Abort();
    if (tellFrame)
        SendToFrame(WM_ENDTRANSACTION, 0, 0);
}

template <class TSet>
bool CAnagraficaView<TSet>::CommitOwn(bool own)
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

template <class TSet>
LRESULT CAnagraficaView<TSet>::OnOpen(WPARAM, LPARAM lParam)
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
    std::unique_ptr<TSet> set = ReadRecord(id, true);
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

template <class TSet>
LRESULT CAnagraficaView<TSet>::OnNew(WPARAM, LPARAM)
{
    if (!HasListCtrl())
        return 0;
    wxBusyCursor wait;
    bool own = false;
    if (!BeginOwn(own))
        return 0;
    // Inside the host's transaction a cancelled wizard takes its empty record back with it.
    db::CSavepoint guard(m_session);
    if (!own) {
        const HRESULT hr = guard.Start();
        if (FAILED(hr)) {
            GetOleError(hr);
            return 0;
        }
    }
    auto set = std::make_unique<TSet>();
    set->m_IDDittaParam = m_nIDDitta;
    (*set).*m_ana.keyParam = 0; // an empty rowset to insert into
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
        SetNewDefaults(*set);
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
    const long id = (*set).*m_ana.key;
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
                AfxMessageBox(m_ana.outsideFilter, MB_OK | MB_ICONINFORMATION, Frame());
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

template <class TSet>
wxString CAnagraficaView<TSet>::MessageName(const TSet& set)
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

template <class TSet>
bool CAnagraficaView<TSet>::CheckInUse(long id, wxString& message)
{
    HRESULT hr = S_OK;
    std::unique_ptr<TSet> set = ReadRecord(id, false, &hr);
    if (!set) {
        GetOleError(FAILED(hr) ? hr : DB_E_DELETEDROW);
        return false;
    }
    const wxString name = MessageName(*set);
    set.reset();
    const std::vector<Check> checks = InUseChecks(id);
    for (const Check& check : checks) {
        // The shared database keeps no quotations: a check of a table that is not there
        // would stop every delete.
        if (check.table && !HasTable(m_session, check.table))
            continue;
        std::unique_ptr<db::Statement> st = RunBound(m_session, check.sql, check.params);
        if (!st) {
            GetOleError(E_FAIL);
            return false;
        }
        if (st->MoveNext() == S_OK) {
            message = wxString::Format(check.message, name);
            return true;
        }
    }
    // First note: a line on an account that is associated with the register's parties.
    std::unique_ptr<db::Statement> lines = RunBound(m_session, "SELECT IDConto FROM SottoPrimaNota WHERE IDAna = ?", {IntParam(id)});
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
            HIWORD(static_cast<DWORD>(tipo)) == m_ana.associa) {
            message = wxString::Format(m_ana.primaNota, name);
            return true;
        }
        if (failed) {
            GetOleError(E_FAIL);
            return false;
        }
    }
    return true;
}

template <class TSet>
LRESULT CAnagraficaView<TSet>::OnDel(WPARAM, LPARAM)
{
    const auto inUse = [this](long id, wxString& message) { return CheckInUse(id, message); };
    const auto remove = [this](long id) {
        HRESULT hr = S_OK;
        for (const wchar_t* sql : m_ana.deletes)
            if (SUCCEEDED(hr))
                hr = shvw::ExecuteBound(m_session, sql, {LONG(id)});
        return hr;
    };
    return DeleteSelected(inUse, m_ana.deleteMany, m_ana.deleteOne, remove);
}

template class CAnagraficaView<ANAGRAFICHE::CClientiSet>;
template class CAnagraficaView<ANAGRAFICHE::CFornitoriSet>;

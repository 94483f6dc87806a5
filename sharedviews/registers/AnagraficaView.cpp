/*
 * Drives the customer and supplier registers: opening and creating cards, filling the lists of
 * related documents, dialling and deleting. The constructor binds the open, new, delete and
 * double-click messages to their handlers, and activating a row joins the same path through
 * OnOpen. OnOpen and OnNew describe their work as lambdas in a CardSteps and hand it to OpenCard
 * or NewCard, which call back for reading, running the sheet, saving and releasing. Those lambdas
 * share the handler's local variables by reference. What differs between the two kinds of party,
 * such as key members, texts, kinds and delete statements, comes from m_ana, and ReadRecord loads
 * a single party for the other methods.
 */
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
#include "registers/CardDraft.h"
#include "registers/CardPage.h"
#include "registers/CardReads.h"
#include "registers/CardChoices.h"
#include "registers/CardSnapshot.h"

#include "db/DateText.h"
#include "utl/Format.h"
#include "win/msgbox.h"

#include "DialogPhone.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/utils.h>

#include <cstring>
#include <cwchar>

namespace {

using registers::IntParam;

// A causal without the kind of a side.
constexpr int kNoKind = -1;

// Every column of a record null, its value zeroed: a new row written from it then stores only
// what is set afterwards, never a zero nobody chose.
template <class Set>
void NullColumns(Set& set)
{
    // The set describes its own columns into a local map, so the loop reaches each bound value
    // without naming it, and a column added to the binding is covered with no change here.
    db::RecordMap bound;
    db::ColumnMap map(bound);
    set.BindColumns(map);
    for (const db::Binding& b : bound.columns) {
        std::memset(b.value, 0, b.ValueBytes());
        if (b.HasLength())
            b.SetLength(0);
        b.SetStatus(DBSTATUS_S_ISNULL);
    }
}

// The first column of the first row as an integer; false without a row or on failure.
bool FirstInt(const db::CSession& session, const std::string& sql, const std::vector<SqlParam>& params,
              std::int64_t& value, bool* failed = nullptr)
{
    // A statement that could not be run sets failed; an empty result or a null value returns false
    // with failed left false. CheckInUse depends on this difference.
    std::unique_ptr<db::Statement> st = registers::RunBound(session, sql, params);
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
    // Table names are compared without regard to case.
    for (const db::SchemaTable& t : tables)
        if (wxString(t.name).IsSameAs(table, false))
            return true;
    return false;
}

// Origin and destination kinds of a warehouse causal; none when it cannot be read.
void CauMagKinds(db::CSession& session, long idCausale, int& da, int& a)
{
    // Both kinds are set before anything can fail, so the early return leaves them at none instead
    // of at the caller's old values.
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
    // IDCauMag is read in two ways. With TipoFatt 1 it is the key of the warehouse causal whose
    // kinds are taken over; with TipoFatt 0 it is a selector, where 1 sets da to 2, 2 sets a to 0
    // and other values leave both at none.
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

template <class TSet>
CAnagraficaView<TSet>::CAnagraficaView(const registers::ListDef& def, const AnaDef& ana)
    : CRegisterListView(def), m_ana(ana)
{
    BindListMessage(WM_RECORDOPEN, &CAnagraficaView::OnOpen);
    BindListMessage(WM_RECORDNEW, &CAnagraficaView::OnNew);
    BindListMessage(WM_RECORDDELETE, &CAnagraficaView::OnDel);
    BindListMessage(WM_LISTDBLCLK, &CAnagraficaView::OnListDblClk);
}

// The list control holds a handler that points at this view, so it is removed while the view still
// exists. This is skipped if the handler was never bound or the list is already gone.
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

// The flag keeps this to a single binding; a second one would run OnRowActivated twice for one
// activation. Without a list control nothing is marked, so a later call can still bind.
template <class TSet>
void CAnagraficaView<TSet>::BindList()
{
    if (m_bListBound || !HasListCtrl())
        return;
    GetListCtrl().Bind(wxEVT_LIST_ITEM_ACTIVATED, &CAnagraficaView::OnRowActivated, this);
    m_bListBound = true;
}

// The row's data is the party's id, and rows without a positive id open nothing.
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
    // The list is filled as soon as it is handed over, for the party current at that moment; later
    // changes go through FillSideLists.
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
    // A list that has not been handed over is still null and is passed by.
    for (CListCtrl* list : {m_pListMovimenti, m_pListFatture, m_pListConti})
        if (list)
            list->DeleteAllItems();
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

// Works in two stages. The query takes documents with this id at either end, but IDDa and IDA
// alone do not say what kind of record they point to. The causal of each document gives the kinds
// of its two ends, and only documents where the party's own kind stands at the matching end are
// listed.
template <class TSet>
void CAnagraficaView<TSet>::FillDocuments(CListCtrl* list, bool invoices)
{
    const long id = StartSideList(list);
    if (id <= 0)
        return;
    // Both statements return their columns in the same order, because the rows are read by
    // position whichever is used. The limit of 500 applies before the kinds are tested, so fewer
    // rows may be listed.
    const std::string sql =
        invoices ? "SELECT TOP 500 IDFattura, IDCausale, Numero, Data, Descrizione, IDDa, IDA FROM Fatture "
                   "WHERE IDDitta = ? AND (IDDa = ? OR IDA = ?) AND (Data BETWEEN ? AND ?) ORDER BY Data DESC"
                 : "SELECT TOP 500 IDBolla, IDCausale, Numero, Data, Descrizione, IDDa, IDA FROM Bolle "
                   "WHERE IDDitta = ? AND (IDDa = ? OR IDA = ?) AND (Data BETWEEN ? AND ?) ORDER BY Data DESC";
    std::unique_ptr<db::Statement> st = registers::RunBound(m_session, sql,
                                            {IntParam(m_nIDDitta), IntParam(id), IntParam(id), registers::DayParam(m_stFrom, false),
                                             registers::DayParam(m_stTo, true)});
    if (!st)
        return;
    struct Doc {
        long key, causale, da, a;
        wxString numero, data, descrizione;
    };
    // The rows are collected first so that the statement can be released before the loop below
    // runs further queries on the same session for each document.
    std::vector<Doc> docs;
    while (st->MoveNext() == S_OK)
        docs.push_back({static_cast<long>(st->GetInt(0)), static_cast<long>(st->GetInt(1)),
                        st->IsNull(5) ? 0L : static_cast<long>(st->GetInt(5)),
                        st->IsNull(6) ? 0L : static_cast<long>(st->GetInt(6)), registers::ColumnText(*st, 2), registers::ColumnDate(*st, 3),
                        registers::ColumnText(*st, 4)});
    st.reset();
    for (const Doc& doc : docs) {
        int da = kNoKind, a = kNoKind;
        if (invoices)
            CauFattKinds(m_session, doc.causale, da, a);
        else
            CauMagKinds(m_session, doc.causale, da, a);
        // For party 7, a document with IDDa 7 stays if its causal's origin kind equals movDa. If
        // the kind differs, that 7 is the number of some other sort of record and the document is
        // passed over, unless the destination end matches.
        if (!((da == m_ana.movDa && doc.da == id) || (a == m_ana.movA && doc.a == id)))
            continue;
        // A causal that cannot be read leaves this text empty, and the document is listed all the
        // same.
        wxString causale;
        if (std::unique_ptr<db::Statement> c =
                registers::RunBound(m_session, "SELECT Descrizione FROM Causali WHERE IDCausale = ?", {IntParam(doc.causale)});
            c && c->MoveNext() == S_OK)
            causale = registers::ColumnText(*c, 0);
        const int row = list->InsertItem(list->GetItemCount(), doc.numero);
        list->SetItemText(row, 1, doc.descrizione);
        list->SetItemText(row, 2, doc.data);
        list->SetItemText(row, 3, causale);
        list->SetItemData(row, doc.key);
    }
}

// Lists the first notes of a party through the Tipo of its account. The match is on Tipo and not
// on the account itself, so notes on other accounts with the same Tipo are listed too. A party
// without an account gets no rows.
template <class TSet>
void CAnagraficaView<TSet>::FillConti()
{
    const long id = StartSideList(m_pListConti);
    if (id <= 0)
        return;
    std::unique_ptr<TSet> set = ReadRecord(id, false);
    if (!set || set->m_IDContoStatus != DBSTATUS_S_OK || set->m_IDConto <= 0)
        return;
    const long conto = set->m_IDConto;
    // The account id is all that is needed from here on, so the large record is freed before the
    // queries.
    set.reset();
    std::int64_t tipo = 0;
    if (!FirstInt(m_session, "SELECT Tipo FROM Conti WHERE IDConto = ?", {IntParam(conto)}, tipo))
        return;
    // The grouping folds the lines of one note into a single row: a note with two lines for this
    // party appears once.
    std::unique_ptr<db::Statement> st = registers::RunBound(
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
        const int row = m_pListConti->InsertItem(m_pListConti->GetItemCount(), registers::ColumnText(*st, 0));
        // A null protocol number shows as blank, not as 0.
        m_pListConti->SetItemText(row, 1, st->IsNull(1) ? wxString() : FormatInteger(static_cast<long>(st->GetInt(1))));
        m_pListConti->SetItemText(row, 2, registers::ColumnText(*st, 3));
        m_pListConti->SetItemText(row, 3, registers::ColumnDate(*st, 2));
        m_pListConti->SetItemData(row, static_cast<LPARAM>(st->GetInt(4)));
    }
}

// wParam numbers the side list from 1 and lParam is the row. The order of the table below is
// therefore part of the message's meaning: 3 picks sides[2], the invoices. Values outside 1 to 4
// are ignored.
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
    // Only the list whose document was opened is filled again, and only if OpenSideDocument
    // reports true.
    if (OpenSideDocument(side.list, side.kind, static_cast<int>(lParam)))
        (this->*side.fill)();
    return 1;
}

// ---- dialling ----------------------------------------------------------------------------

template <class TSet>
void CAnagraficaView<TSet>::Dial(int row, const wxString& text, const wxString& digits)
{
    // The question shows the number as text, while the dialog gets the separate digits.
    if (AfxMessageBox("Chiamare il numero " + text + "?", MB_YESNO | MB_ICONQUESTION, Frame()) == IDNO)
        return;
    std::unique_ptr<TSet> set = ReadRecord(GetRowData(row), false);
    if (!set)
        return;
    CDialogPhone dialog(HasListCtrl() ? &GetListCtrl() : nullptr);
    dialog.m_strNumber = digits;
    // The second name is added only behind a business name, so a record without RagSoc leaves the
    // dialog's name unset.
    if (set->m_RagSocStatus == DBSTATUS_S_OK) {
        dialog.m_strName = wxString(set->m_RagSoc);
        if (set->m_NomeStatus == DBSTATUS_S_OK && set->m_Nome[0])
            dialog.m_strName += " " + wxString(set->m_Nome);
    }
    // The photo is read straight from its bytes: no file of it is left anywhere.
    wxImage photo;
    if (set->m_FotoStatus == DBSTATUS_S_OK && set->m_FotoLength > 0) {
        wxMemoryInputStream stream(set->m_Foto, static_cast<size_t>(set->m_FotoLength));
        // Silences wxWidgets' own error messages for bytes that are not a readable image; the
        // dialog then opens without a photo.
        wxLogNull quiet;
        if (photo.LoadFile(stream) && photo.IsOk())
            dialog.m_pPhoto = &photo;
    }
    // The name and the decoded photo are held in their own objects by now, so the record can go
    // before the dialog opens. The image is declared outside the block above because the dialog is
    // given its address.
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
    // A wizard gets neither a record name nor navigation; both belong to the sheet of an existing
    // record.
    if (wizard) {
        sheet.m_psh.dwFlags |= PSH_WIZARD;
    } else {
        sheet.m_strRecordName = m_ana.recordName;
        sheet.m_bNavigation = navigation;
    }
    // Each page receives the session and the card callbacks before the sheet runs. OnOpen assigns
    // most of these callbacks just for its own duration.
    for (CCardPage* page : pages) {
        page->m_session = m_session;
        page->m_recordMoved = m_cardMoved;
        page->m_recordLeaving = m_cardLeaving;
        page->m_recordWritten = m_cardWritten;
        page->m_workDropped = m_cardDropped;
        sheet.AddPage(page);
    }
    return sheet.DoModal();
}

// The key is set through a pointer to member taken from m_ana, so one body serves both record
// types. Null is returned both for a missing row and for a failure; a caller that must tell them
// apart passes result and examines the code.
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
    // A code that is neither S_OK nor a failure, such as the end of an empty rowset, returns null
    // without an error message.
    if (reportErrors && FAILED(hr))
        GetOleError(hr);
    return nullptr;
}

// The card can move to other records while it is open, so set is captured by reference: the read
// step replaces the object and the other lambdas then see the new one. The snapshot in reads is
// taken anew at each read and is what a later change by another workstation is measured against.
// These locals have to live until OpenCard returns.
template <class TSet>
LRESULT CAnagraficaView<TSet>::OnOpen(WPARAM, LPARAM lParam)
{
    std::unique_ptr<TSet> set;
    // What the card wrote over is what it read: another workstation's save meanwhile is told.
    registers::CardReads reads;
    // A reference into reads, not a copy, so the helpers that receive it below work on the
    // snapshot the read step renews.
    std::vector<std::vector<std::uint8_t>>& read = reads.read;
    CardSteps steps;
    steps.read = [this, &set, &reads](long id) {
        if (!(set = ReadRecord(id, true)))
            return false;
        reads.Read(*set, id);
        return true;
    };
    m_cardMoved = [this, &set, &reads] { reads.Read(*set, static_cast<long>((*set).*m_ana.key)); };
    m_cardDropped = [this, &set, &reads] { reads.Dropped(static_cast<long>((*set).*m_ana.key)); };
    // The choices written with each record the card leaves: OK holds them with the shown one's.
    registers::LeftChoices left;
    m_cardWritten = [this, &set, &read, &left] {
        registers::NoteLeftChoices(m_ana.table, read, *set, (*set).*m_ana.key, left);
    };
    steps.run = [this, &set](bool navigation) { return RunSheet(*set, false, navigation); };
    // Fetches the record as stored at this moment without showing errors, and leaves the result
    // code to the helper that asked.
    const std::function<std::unique_ptr<TSet>(HRESULT&)> storedNow =
        [this, &set](HRESULT& hr) { return ReadRecord((*set).*m_ana.key, false, &hr); };
    steps.changedElsewhere = registers::ChangedSinceRead<TSet>(read, set, storedNow);
    steps.takeTheirs = registers::TakeTheirs<TSet>(read, set, storedNow);
    steps.holdChoices = registers::HoldChoices<TSet>(
        m_ana.table, read, set, &left, [this](const TSet& s) { return static_cast<long>(s.*m_ana.key); });
    // The stored phrase is written for the middle of a sentence, so its first letter is raised
    // here: a phrase like "il cliente" opens the question as "Il cliente".
    const wxString record(m_ana.newRecord);
    steps.changedQuestion = record.Left(1).Upper() + record.Mid(1) + L" è stato modificato in un'altra postazione dopo l'apertura della scheda. Salvare "
                                     L"comunque i dati della scheda al posto di quelli? Scegliere No per tornare alla "
                                     L"scheda.";
    steps.save = [&set] { return set->SetData(1); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<TSet>(m_ana.table, id, m_ana.contactLists));
    };
    steps.table = m_ana.table;
    const LRESULT result = OpenCard(lParam, steps);
    // These callbacks refer to local variables of this function, so they are cleared before it
    // returns; a later sheet would otherwise call into variables that no longer exist.
    m_cardMoved = nullptr;
    m_cardWritten = nullptr;
    m_cardDropped = nullptr;
    return result;
}

// The row is inserted before the wizard runs, and the pages then edit an existing record. The
// insert step builds the defaults, stores them, reads the row back and reports the new key through
// id.
template <class TSet>
LRESULT CAnagraficaView<TSet>::OnNew(WPARAM, LPARAM)
{
    std::unique_ptr<TSet> set;
    // The record as inserted, with its defaults: what the wizard chooses besides is held at Finish.
    std::vector<std::vector<std::uint8_t>> inserted;
    CardSteps steps;
    steps.insert = [this, &set, &inserted](long& id) {
        set = std::make_unique<TSet>();
        set->m_IDDittaParam = m_nIDDitta;
        (*set).*m_ana.keyParam = 0; // an empty rowset to insert into
        HRESULT hr = set->OpenRowset(m_session);
        if (hr == S_OK) {
            // Every column null but the few a new party starts with: no bank, credit line or
            // account of 0.
            NullColumns(*set);
            set->m_IDDitta = m_nIDDitta;
            set->m_IDDittaStatus = DBSTATUS_S_OK;
            set->m_PerSoc = 0;
            set->m_PerSocStatus = DBSTATUS_S_OK;
            set->m_Sesso = 0;
            set->m_SessoStatus = DBSTATUS_S_OK;
            wcscpy(set->m_Nazione, L"IT");
            // The length is in bytes, as OLE DB counts it: two characters of two bytes each.
            set->m_NazioneLength = 4;
            set->m_NazioneStatus = DBSTATUS_S_OK;
            // Called after the shared defaults, so a register can add its own or replace those set
            // above.
            SetNewDefaults(*set);
            hr = set->Insert(1);
            // The inserted row is read back so that the key and other values held by the database
            // are in the record when id and the snapshot are taken below.
            if (hr == S_OK)
                hr = set->GetData(0);
        }
        id = (*set).*m_ana.key;
        inserted = registers::CardColumnList(*set);
        return hr;
    };
    steps.run = [this, &set](bool) { return RunSheet(*set, true, false); };
    // The snapshot is still empty at this point and gets its content when the insert step runs, so
    // it must stay alive, like set, until NewCard returns.
    steps.holdChoices = registers::HoldChoices<TSet>(m_ana.table, inserted, set);
    steps.save = [&set] { return set->SetData(1); };
    steps.release = [&set] { set.reset(); };
    steps.draft = [this](long id) {
        return OpenCardDraft(registers::CardDraftSetup<TSet>(m_ana.table, id, m_ana.contactLists));
    };
    steps.table = m_ana.table;
    return NewCard(steps, m_ana.newRecord);
}

// ---- deleting ---------------------------------------------------------------------------

template <class TSet>
wxString CAnagraficaView<TSet>::MessageName(const TSet& set)
{
    wxString name;
    // Puts a space between parts but none in front: code A1 with names X and Y gives "[A1] X Y",
    // and a record with only X gives "X".
    const auto add = [&name](const wxString& part) { name = name.empty() ? part : name + " " + part; };
    if (set.m_CodiceStatus == DBSTATUS_S_OK && set.m_Codice[0])
        add("[" + wxString(set.m_Codice) + "]");
    if (set.m_RagSocStatus == DBSTATUS_S_OK && set.m_RagSoc[0])
        add(wxString(set.m_RagSoc));
    if (set.m_NomeStatus == DBSTATUS_S_OK && set.m_Nome[0])
        add(wxString(set.m_Nome));
    return name;
}

// Reports in two ways. S_OK with a message means the party is in use, S_OK with an untouched
// message means no use was found, and a failure means the question could not be answered. The
// first use found ends the search. A party that no longer exists is reported as a deleted row.
template <class TSet>
HRESULT CAnagraficaView<TSet>::CheckInUse(long id, wxString& message)
{
    HRESULT hr = S_OK;
    std::unique_ptr<TSet> set = ReadRecord(id, false, &hr);
    if (!set)
        return FAILED(hr) ? hr : DB_E_DELETEDROW;
    const wxString name = MessageName(*set);
    set.reset();
    const std::vector<Check> checks = InUseChecks(id);
    for (const Check& check : checks) {
        // The shared database keeps no quotations: a check of a table that is not there
        // would stop every delete.
        if (check.table && !HasTable(m_session, check.table))
            continue;
        // One returned row is enough to show use; its content is not read.
        std::unique_ptr<db::Statement> st = registers::RunBound(m_session, check.sql, check.params);
        if (!st)
            return E_FAIL;
        if (st->MoveNext() == S_OK) {
            message = wxString::Format(check.message, name);
            return S_OK;
        }
    }
    // First note: a line on an account that is associated with the register's parties.
    std::unique_ptr<db::Statement> lines = registers::RunBound(m_session, "SELECT IDConto FROM SottoPrimaNota WHERE IDAna = ?", {IntParam(id)});
    if (!lines)
        return E_FAIL;
    // The account ids are gathered and the statement released before each account is looked up
    // with a query of its own.
    std::vector<long> accounts;
    while (lines->MoveNext() == S_OK)
        if (!lines->IsNull(0))
            accounts.push_back(static_cast<long>(lines->GetInt(0)));
    lines.reset();
    for (long conto : accounts) {
        std::int64_t tipo = 0;
        bool failed = false;
        // The association is in the upper 16 bits of Tipo: 0x00020001 gives 2, which is compared
        // with associa, while the lower half is ignored.
        if (FirstInt(m_session, "SELECT Tipo FROM Conti WHERE IDConto = ?", {IntParam(conto)}, tipo, &failed) &&
            HIWORD(static_cast<DWORD>(tipo)) == m_ana.associa) {
            message = wxString::Format(m_ana.primaNota, name);
            return S_OK;
        }
        // An account that is missing or has no Tipo is passed over, but a query that could not run
        // stops with an error, so the party is not taken as unused on an unanswered question.
        if (failed)
            return E_FAIL;
    }
    return S_OK;
}

// DeleteSelected receives the use check and the removal as functions. The removal runs the
// statements of m_ana.deletes in their listed order with the same id, and after the first failure
// the remaining ones are skipped and that code is returned.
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
    return DeleteSelected(inUse, m_ana.deleteMany, m_ana.deleteOne, {m_ana.lock}, remove);
}

// Both instantiations are needed here because the members are defined in this source file.
// ReadPrintRecord is the exception: its body and its own instantiations are in
// AnagraficaPrint.cpp.
template class CAnagraficaView<ANAGRAFICHE::CClientiSet>;
template class CAnagraficaView<ANAGRAFICHE::CFornitoriSet>;

// The journal's record operations: a new entry, an entry opened, entries deleted, and an entry
// that another view posted. Each writes in one short transaction of the view's own, or in a
// savepoint of the host's, and keeps everything it wrote or nothing: the entry with its lines, its
// summary, the register balances and the chart's stored totals (the chart writes them on the same
// session when told of an account, before the commit). An entry's dialog holds no transaction:
// what the user builds stays in the dialog until OK, so that other workstations never wait on it.
#include "accounting/PNView.h"

#include "ElabDlg.h"
#include "Lookups.h"
#include "SaveRetry.h"
#include "ViewProtocol.h"
#include "accounting/PNDlg.h"
#include "accounting/PNPosting.h"
#include "data/PNSet.h"
#include "db/ErrorInfo.h"
#include "framework/BoundQuery.h"
#include "registers/RegisterDeletion.h"
#include "utl/Format.h"

#include "win/hostapp.h"
#include "win/msgbox.h"
#include "win/oledate.h"

#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const wchar_t* kWait = L"Attendere il completamento dell'operazione, potrebbero occorrere alcuni secondi!";

// "Contabilizzazione Movimento N.<number> del <date>".
wxString EntryTitle(const MOVIMENTI::CPNSet& record)
{
    const wxString numero = record.m_NumeroStatus == DBSTATUS_S_OK ? wxString(record.m_Numero) : wxString();
    const wxString data = record.m_DataStatus == DBSTATUS_S_OK ? FormatDate(record.m_Data) : wxString();
    return wxString(L"Contabilizzazione Movimento") + wxString::Format(L" N.%s del %s", numero, data);
}

// The progress window of a posting, for as long as it lives: a step per line, and with no line
// the bar at its end.
class PostingProgress {
public:
    PostingProgress(wxWindow* parent, const wxString& title, std::size_t lines) : m_lines(lines)
    {
        if (!HostHasToolkit())
            return;
        m_dialog = new CElabDlg(parent);
        if (!m_dialog->Create(CElabDlg::IDD, parent)) {
            m_dialog->Destroy();
            m_dialog = nullptr;
            return;
        }
        m_dialog->SetTitle(HostAppName());
        m_dialog->SetTitleLine(title);
        m_dialog->SetMessageLine(kWait);
        m_dialog->SetRange(0, 100);
        m_dialog->SetPos(0);
        if (lines > 0)
            m_dialog->SetStep(static_cast<int>(100 / lines));
        m_dialog->Show();
        m_dialog->Update();
    }
    ~PostingProgress()
    {
        if (!m_dialog)
            return;
        if (m_lines == 0)
            m_dialog->SetPos(100);
        m_dialog->Hide();
        m_dialog->Destroy();
    }
    PostingProgress(const PostingProgress&) = delete;
    PostingProgress& operator=(const PostingProgress&) = delete;

    void Step()
    {
        if (m_dialog)
            m_dialog->StepIt();
    }

private:
    CElabDlg* m_dialog = nullptr;
    std::size_t m_lines;
};

} // namespace

// ---- shared steps -------------------------------------------------------------------------

void CPNView::NotifyAccounts(const std::vector<LONG>& accounts)
{
    for (LONG account : accounts)
        SendToFrame(WM_UPDATEREG, VIEW_KIND_CONTI, account);
}

void CPNView::NotifyRegisters(const std::vector<int>& kinds)
{
    for (int kind : kinds)
        SendToFrame(WM_UPDATEALLDATA, static_cast<WPARAM>(kind), 0);
}

bool CPNView::RunWrite(Posted& posted, const std::function<HRESULT(Posted&)>& write)
{
    std::vector<LONG> told;
    bool busy = false;
    const HRESULT hr = registers::RunDeletion(
        m_session, Frame(),
        [&] {
            posted = Posted{};
            const HRESULT result = write(posted);
            for (LONG account : posted.accounts)
                if (std::find(told.begin(), told.end(), account) == told.end())
                    told.push_back(account);
            return result;
        },
        busy);
    if (hr == S_OK)
        return true;
    if (!busy)
        GetOleError(FAILED(hr) ? hr : E_FAIL);
    // What the chart was told went back with the transaction: it shows what is stored again.
    NotifyAccounts(told);
    return false;
}

void CPNView::NotifyLines(const wxString& title, const std::vector<pn::Line>& lines, Posted& posted)
{
    PostingProgress progress(Frame(), title, lines.size());
    for (const pn::Line& line : lines) {
        if (line.conto != 0) {
            posted.accounts.push_back(line.conto);
            SendToFrame(WM_UPDATEREG, VIEW_KIND_CONTI, line.conto);
        }
        progress.Step();
    }
}

void CPNView::NewEntryValues(MOVIMENTI::CPNSet& record) const
{
    // Today, or the period's end when today lies outside the period.
    COleDateTime data = COleDateTime::GetCurrentTime();
    const COleDateTime from(m_stFrom.wYear, m_stFrom.wMonth, m_stFrom.wDay, 0, 0, 0);
    const COleDateTime to(m_stTo);
    if (data < from || to < data)
        data = to;
    record.m_IDDitta = m_nIDDitta;
    record.m_Numerazione = 0;
    record.m_Data = data;
    record.m_IDDittaStatus = record.m_NumerazioneStatus = record.m_DataStatus = DBSTATUS_S_OK;
    record.m_IDPrimaNotaStatus = record.m_DescrizioneStatus = record.m_IDFatturaStatus = record.m_IDRegIvaStatus =
        record.m_NotesStatus = record.m_NumeroStatus = record.m_NumProtStatus = DBSTATUS_S_ISNULL;
}

HRESULT CPNView::ReadEntry(MOVIMENTI::CPNSet& record, LONG id)
{
    record.m_IDPrimaNotaParam = id;
    HRESULT hr = record.OpenRowset(m_session);
    if (hr == S_OK)
        hr = record.MoveFirst();
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}

int CPNView::RunEntryDialog(CPNDlg& dialog, MOVIMENTI::CPNSet& record)
{
    dialog.m_pRecord = &record;
    dialog.m_lIDDitta = m_nIDDitta;
    dialog.m_session = m_session;
    dialog.m_lHostValue = m_lHostValue;
    dialog.m_stFrom = m_stFrom;
    dialog.m_stTo = m_stTo;
    return dialog.ShowModal();
}

HRESULT CPNView::WriteEntry(const CPNDlg& dialog, const MOVIMENTI::CPNSet* read, LONG& id, Posted& posted,
                            Refusal& refusal)
{
    CardTransaction transaction;
    HRESULT hr = StartCard(transaction, true);
    if (FAILED(hr))
        return hr;
    // The dialog's record stays as typed: a try that fails leaves it for the next.
    auto values = std::make_unique<MOVIMENTI::CPNSet>(); // notes: large records
    *values = *dialog.m_pRecord;
    if (values->m_DataStatus == DBSTATUS_S_OK) {
        const COleDateTime data(values->m_Data);
        values->m_Data = COleDateTime(data.GetYear(), data.GetMonth(), data.GetDay(), 0, 0, 0);
    }
    pn::EntryToSave save;
    save.values = values.get();
    save.read = read;
    save.stored = dialog.StoredLines();
    save.numero = dialog.m_bNumeroAtSave;
    save.protocol = dialog.m_bNumProtAtSave;
    save.rifFatt = dialog.m_strRifFatt;
    save.totals = pn::Totals{dialog.m_curDare, dialog.m_curAvere};
    std::vector<pn::Line> lines = dialog.Lines();
    auto entry = std::make_unique<MOVIMENTI::CPNSet>();
    hr = pn::SaveEntry(m_session, m_nIDDitta, save, lines, *entry, posted.kinds);
    if (hr == S_FALSE || hr == DB_E_DELETEDROW || hr == pn::kAccountDeleted) {
        refusal = hr == S_FALSE ? Refusal::Changed : hr == DB_E_DELETEDROW ? Refusal::Deleted : Refusal::AccountDeleted;
        hr = S_FALSE;
    }
    const LONG key = entry->m_IDPrimaNota;
    const wxString title = EntryTitle(*entry);
    posted.key = key;
    posted.what = wxString::Format(
        L"Movimento N.%s del %s", entry->m_NumeroStatus == DBSTATUS_S_OK ? wxString(entry->m_Numero) : wxString(),
        entry->m_DataStatus == DBSTATUS_S_OK ? FormatDate(entry->m_Data) : wxString());
    entry.reset(); // no rowset left open at the commit
    if (hr == S_OK)
        NotifyLines(title, lines, posted);
    if (FAILED(hr) || refusal != Refusal::None) {
        CancelCard(transaction, false);
        return FAILED(hr) ? hr : S_FALSE;
    }
    hr = EndCard(transaction);
    if (SUCCEEDED(hr))
        id = key;
    return hr;
}

bool CPNView::SaveFromDialog(CPNDlg& dialog, const MOVIMENTI::CPNSet* read, LONG& id, Posted& posted)
{
    std::vector<LONG> told;
    Refusal refusal = Refusal::None;
    bool busy = false;
    const HRESULT hr = saveretry::Run(
        m_session, &dialog,
        [&] {
            posted = Posted{};
            refusal = Refusal::None;
            const HRESULT result = WriteEntry(dialog, read, id, posted, refusal);
            for (LONG account : posted.accounts)
                if (std::find(told.begin(), told.end(), account) == told.end())
                    told.push_back(account);
            return result;
        },
        &busy);
    if (hr == S_OK)
        return true;
    // A new entry whose commit lost its answer is there only if the server kept it: its key,
    // given inside the transaction, is never given again. Told either way; a stored one closes
    // the dialog, so that it is not entered twice.
    if (FAILED(hr) && !read && posted.key > 0 && db::IsCommitOutcomeUnknown(m_session.GetErrorRecords())) {
        const LONG key = posted.key;
        const bool stored = saveretry::TellLostCommit(
            &dialog,
            [this, key](bool& found) {
                std::vector<LONG> ids;
                if (!shvw::ReadIds(m_session, L"SELECT IDPrimaNota FROM PrimaNota WHERE IDPrimaNota = ?", {key}, ids))
                    return m_session.Failed(E_FAIL);
                found = !ids.empty();
                return S_OK;
            },
            posted.what);
        if (stored) {
            id = key;
            return true;
        }
        NotifyAccounts(told);
        return false;
    }
    if (refusal == Refusal::Changed)
        AfxMessageBox(L"Il movimento è stato modificato da un'altra postazione dopo che è stato aperto: per non "
                      L"sovrascrivere quelle modifiche non è stato salvato. Annullare e riaprire il movimento per "
                      L"vederlo aggiornato.",
                      MB_OK | MB_ICONEXCLAMATION, &dialog);
    else if (refusal == Refusal::AccountDeleted)
        AfxMessageBox(L"Mentre il movimento era aperto, un'altra postazione ha eliminato il conto di una riga. Il "
                      L"movimento non è stato salvato: sceglierne un altro e salvare di nuovo.",
                      MB_OK | MB_ICONEXCLAMATION, &dialog);
    else if (refusal == Refusal::Deleted)
        AfxMessageBox(L"Il movimento è stato eliminato da un'altra postazione dopo che è stato aperto: non è stato "
                      L"salvato.",
                      MB_OK | MB_ICONEXCLAMATION, &dialog);
    else if (!busy)
        GetOleError(FAILED(hr) ? hr : E_FAIL);
    // What the chart was told went back with the transaction: it shows what is stored again.
    NotifyAccounts(told);
    return false;
}

// ---- the operations -----------------------------------------------------------------------

bool CPNView::EditEntry(bool isNew, LONG& id)
{
    auto record = std::make_unique<MOVIMENTI::CPNSet>(); // notes: large records
    std::unique_ptr<MOVIMENTI::CPNSet> read;             // a stored entry as the dialog shows it
    if (isNew) {
        NewEntryValues(*record);
    } else {
        auto reader = std::make_unique<MOVIMENTI::CPNSet>();
        const HRESULT hr = ReadEntry(*reader, id);
        if (FAILED(hr)) {
            GetOleError(hr);
            return false;
        }
        *record = *reader;
        read = std::make_unique<MOVIMENTI::CPNSet>();
        *read = *reader;
        reader.reset(); // read and let go: nothing stays open while the dialog waits
    }
    CPNDlg dialog(Frame());
    dialog.m_bNumeroAtSave = dialog.m_bNumProtAtSave = isNew;
    Posted posted;
    dialog.m_save = [this, &read, &id, &posted](CPNDlg& d) { return SaveFromDialog(d, read.get(), id, posted); };
    if (RunEntryDialog(dialog, *record) != wxID_OK)
        return false;
    NotifyRegisters(posted.kinds);
    return true;
}

LRESULT CPNView::OnNew(WPARAM, LPARAM)
{
    LONG id = 0;
    if (!HasListCtrl() || !EditEntry(true, id))
        return 0;
    ShowNewRecord(id, L"il movimento");
    return id;
}

LRESULT CPNView::OnOpen(WPARAM, LPARAM lParam)
{
    if (!HasListCtrl())
        return 0;
    LONG id = static_cast<LONG>(lParam);
    if (id == 0)
        id = SingleSelectedId();
    if (id <= 0 || GetDataRow(id) < 0)
        return 0; // only an entry of the list opens
    if (!EditEntry(false, id))
        return 0;
    ShowEdited(id);
    return id;
}

LRESULT CPNView::OnDel(WPARAM, LPARAM)
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return 0;
    if (AfxMessageBox(wxString::Format(L"Si desidera eliminare %s? Attenzione l'operazione non potrà essere annullata.",
                                       rows.size() > 1 ? L"le registrazioni selezionate" : L"la registrazione selezionata"),
                      MB_YESNO | MB_ICONQUESTION, Frame()) != IDYES)
        return 0;
    std::vector<long> ids;
    for (int row : rows)
        ids.push_back(GetRowData(row));
    wxBusyCursor wait;
    Posted posted;
    const bool kept = RunWrite(posted, [&](Posted& attempt) {
        for (long id : ids) {
            // The accounts before the lines go: the chart recomputes them without the entry.
            std::vector<pn::Line> lines;
            HRESULT hr = pn::ReadEntryLines(m_session, id, lines) ? S_OK : m_session.Failed(E_FAIL);
            if (SUCCEEDED(hr))
                hr = pn::DeleteEntry(m_session, m_nIDDitta, id, attempt.kinds);
            if (FAILED(hr))
                return hr;
            for (const pn::Line& line : lines)
                if (line.conto != 0 &&
                    std::find(attempt.accounts.begin(), attempt.accounts.end(), line.conto) == attempt.accounts.end())
                    attempt.accounts.push_back(line.conto);
        }
        NotifyAccounts(attempt.accounts);
        return S_OK;
    });
    if (!kept)
        return 0;
    NotifyRegisters(posted.kinds);
    RefillAfterDelete(rows.back());
    return 1;
}

LRESULT CPNView::OnUpdateReg(WPARAM, LPARAM lParam)
{
    if (lParam <= 0)
        return 0;
    wxBusyCursor wait;
    const LONG id = static_cast<LONG>(lParam);
    Posted posted;
    const bool kept = RunWrite(posted, [&](Posted& attempt) {
        auto record = std::make_unique<MOVIMENTI::CPNSet>();
        HRESULT hr = ReadEntry(*record, id);
        std::vector<pn::Line> lines;
        if (SUCCEEDED(hr) && !pn::ReadEntryLines(m_session, id, lines))
            hr = m_session.Failed(E_FAIL);
        if (FAILED(hr))
            return hr;
        const wxString rifFatt = record->m_IDFatturaStatus == DBSTATUS_S_OK
                                     ? pn::InvoiceReference(m_session, record->m_IDFattura)
                                     : wxString();
        const wxString title = rifFatt.empty() ? EntryTitle(*record) : L"Contabilizzazione Fattura " + rifFatt;
        record.reset(); // no rowset left open at the commit
        NotifyLines(title, lines, attempt);
        // The invoice's save wrote the entry's summary with it; an entry posted without one (by an
        // earlier version) gets it here: the plain sums of its lines.
        hr = pn::InsertMissingSummary(m_session, id, rifFatt, pn::PlainTotals(lines));
        if (SUCCEEDED(hr))
            hr = pn::UpdateAna(m_session, m_nIDDitta, id, attempt.kinds);
        return FAILED(hr) ? hr : S_OK;
    });
    if (!kept)
        return 0;
    NotifyRegisters(posted.kinds);
    if (HasListCtrl())
        FillData();
    return 1;
}

void CPNView::OpenRow(long id)
{
    SendMessage(&GetListCtrl(), WM_RECORDOPEN, 0, id);
}

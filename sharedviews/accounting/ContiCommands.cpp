// The commands of the accounts view that change the trees: new, open, delete, the register
// links and the stored totals after postings. Every change is written at once and mirrored
// item by item; the tree is never refilled here.
#include "accounting/AssContiDlg.h"
#include "accounting/CentriDlg.h"
#include "accounting/ContiDialog.h"
#include "accounting/ContiView.h"
#include "db/DraftTables.h"
#include "accounting/ContiWnd.h"

#include "AccountTotals.h"
#include "framework/BoundQuery.h"
#include "Lookups.h"
#include "SaveRetry.h"
#include "SaveStep.h"
#include "ViewProtocol.h"
#include "data/ContoDraft.h"
#include "data/ContoTexts.h"
#include "registers/CardSnapshot.h"
#include "registers/RegisterDeletion.h"
#include "db/RowImage.h"
#include "db/Savepoint.h"
#include "utl/Format.h"
#include "win/message.h"
#include "win/msgbox.h"

#include <wx/menu.h>

#include <algorithm>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace {

// The periods of the stored totals and of the movement test before a deletion.
const COleDateTime kTotaliDa(1800, 1, 1, 0, 0, 0), kMovimentiDa(1500, 1, 1, 0, 0, 0), kFino(2500, 12, 31, 23, 59, 59);

wxString Euro0()
{
    return FormatCurrency(COleCurrency(), L"€");
}

template <std::size_t N>
wxString Text(const wchar_t (&buffer)[N], DBSTATUS status)
{
    return status == DBSTATUS_S_OK ? shvw::Text(buffer) : wxString();
}

void SetNull(DBSTATUS& status)
{
    status = DBSTATUS_S_ISNULL;
}

struct LinkTest {
    const wchar_t* sql;
    const wchar_t* message;
};

const LinkTest kLinkTests[] = {
    {L"SELECT IDCliente FROM Clienti WHERE IDConto = ?",
     L"Il conto [%s] %s è associato ai clienti, togliere tutte le associazioni al conto e riprovare!"},
    {L"SELECT IDFornitore FROM Fornitori WHERE IDConto = ?",
     L"Il conto [%s] %s è associato ai fornitori, togliere tutte le associazioni al conto e riprovare!"},
    {L"SELECT IDDipendente FROM Dipendenti WHERE IDConto = ?",
     L"Il conto [%s] %s è associato ai dipendenti, togliere tutte le associazioni al conto e riprovare!"},
    {L"SELECT IDAutomezzo FROM Automezzi WHERE IDConto = ?",
     L"Il conto [%s] %s è associato agli automezzi, togliere tutte le associazioni al conto e riprovare!"},
    {L"SELECT IDCantiere FROM Cantieri WHERE IDConto = ?",
     L"Il conto [%s] %s è associato ai cantieri, togliere tutte le associazioni al conto e riprovare!"},
    {L"SELECT IDIva FROM Iva WHERE IDConto = ? OR IDContoInd = ?",
     L"Il conto [%s] %s è associato all'I.V.A., togliere tutte le associazioni al conto e riprovare!"},
};

// What the account card lets the user change, as the record holds it.
std::vector<wxString> CardTexts(const ANAGRAFICHE::CContiSet& set)
{
    const auto text = [](const wchar_t* value, DBSTATUS status) {
        return status == DBSTATUS_S_OK ? wxString(value) : wxString();
    };
    return {text(set.m_Nome, set.m_NomeStatus), text(set.m_Codice, set.m_CodiceStatus),
            text(set.m_Descrizione, set.m_DescrizioneStatus),
            set.m_TipoStatus == DBSTATUS_S_OK ? wxString::Format(L"%ld", static_cast<long>(set.m_Tipo)) : wxString()};
}

// One item's row of a tree (type: Conti.Type): S_OK when it was read.
HRESULT ReadConto(db::CSession& session, ANAGRAFICHE::CContiSet& set, long idDitta, long idConto, int type)
{
    set.m_IDDittaParam = idDitta;
    set.m_IDContoParam = idConto;
    set.m_TypeParam = static_cast<short>(type);
    const HRESULT hr = set.OpenRowset(session);
    return hr == S_OK ? set.MoveFirst() : hr;
}

// The first row of a statement: S_OK when there is one, S_FALSE when none, else the failure.
HRESULT FindRow(db::CSession& session, const wchar_t* sql, const std::vector<SqlParam>& values)
{
    shvw::CBoundQuery query;
    const HRESULT hr = shvw::OpenBound(query, session, sql, values);
    if (FAILED(hr))
        return hr;
    const HRESULT row = query.MoveFirst();
    return FAILED(row) ? row : (row == S_OK ? S_OK : S_FALSE);
}

// The cost-centre card over the view's window: the item's record, its complete code and, on
// OK, the shares the user left in it.
bool RunCentriCard(CContiView& view, CContiView::CentroCard& card)
{
    CCentriDlg dialog(view.GetWindow());
    dialog.m_session = *view.m_session;
    dialog.m_nIDDitta = view.m_lIDDitta;
    dialog.m_nType = view.m_nMode - 1;
    dialog.m_nIDMastro = card.idMastro;
    dialog.m_strCodiceCompleto = card.nuovo && !card.prefisso.empty() ? card.prefisso + "." : card.prefisso;
    dialog.m_pConto = card.record;
    // Stored at OK while the card is still up: a save that fails keeps what was typed.
    dialog.m_save = [&card](CCentriDlg& d) {
        card.conti.assign(d.m_arrIDConto.begin(), d.m_arrIDConto.end());
        card.valori.assign(d.m_arrValore.begin(), d.m_arrValore.end());
        return !card.store || card.store(&d);
    };
    return dialog.ShowModal() == wxID_OK;
}

} // namespace

// ---- the context menu ----

std::unique_ptr<wxMenu> CContiView::MakeContextMenu(bool hit)
{
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_CONTI_NEWMASTER, L"Nuovo &principale\tIns", L"Consente di inserire un nuovo mastro");
    menu->Append(ID_CONTI_NEW, L"&Nuovo secondario\tCtrl+K", L"Consente di inserire un nuovo conto");
    menu->Append(ID_CONTI_OPEN, L"&Apri\tInvio", L"Consente di aprire il mastro o conto selezionato");
    menu->Append(ID_CONTI_DELETE, L"&Elimina\tCtrl+Canc", L"Consente di eliminare il mastro o conto selezionato");
    menu->AppendSeparator();
    menu->Append(ID_CONTI_ASSOCIAZIONI, L"&Associazioni anagrafiche\tCtrl+A",
                 L"Consente di associare le anagrafiche al conto o mastro selezionato");
    if (!hit)
        for (int id : {ID_CONTI_OPEN, ID_CONTI_DELETE, ID_CONTI_NEW, ID_CONTI_ASSOCIAZIONI})
            menu->Enable(id, false);
    return menu;
}

void CContiView::OnNMRclick(const wxPoint& point)
{
    if (!m_pWnd)
        return;
    wxRect rect;
    Item* hit = ItemAt(point, &rect);
    if (!hit)
        rect = wxRect();
    const int level = hit ? CContiTree::GetDepth(hit) : 0;
    // The header row, and the glyph and icon of a row, take no menu.
    if ((hit && hit == GetFirstVisible()) || point.x <= rect.x + level * m_nIndent + 30)
        return;
    if (hit)
        SelectItem(hit);
    else {
        m_pSelected = nullptr;
        RefreshAll();
    }
    std::unique_ptr<wxMenu> menu = MakeContextMenu(hit != nullptr);
    const wxPoint screen = m_pWnd->ClientToScreen(point);
    if (screen.x < 0 && screen.y < 0)
        return;
    int chosen = wxID_NONE;
    if (m_trackMenu) {
        chosen = m_trackMenu(*menu, screen);
    } else {
        // The menu belongs to the frame, as the frame's own commands do.
        wxWindow* owner = wxGetTopLevelParent(m_pWnd);
        chosen = owner->GetPopupMenuSelectionFromUser(*menu, owner->ScreenToClient(screen));
    }
    if (chosen != wxID_NONE && menu->IsEnabled(chosen))
        OnCommand(chosen);
}

bool CContiView::OnCommand(int id)
{
    switch (id) {
    case ID_CONTI_NEWMASTER: OnNewMaster(); return true;
    case ID_CONTI_NEW: OnNew(); return true;
    case ID_CONTI_OPEN: OnOpen(); return true;
    case ID_CONTI_DELETE: OnDelete(); return true;
    case ID_CONTI_ASSOCIAZIONI: OnAssociazioni(); return true;
    default: return false;
    }
}

// ---- new items ----

void CContiView::OnNewMaster()
{
    NewItem(nullptr, false);
}

void CContiView::OnNew()
{
    if (m_pSelected && m_pSelected->HasTexts())
        NewItem(m_pSelected, false);
}

LRESULT CContiView::OnNewVal(LPARAM idMastro)
{
    wxBusyCursor wait;
    return NewItem(idMastro > 0 ? FindItem(static_cast<long>(idMastro)) : nullptr, true);
}

LRESULT CContiView::OnNewValSec()
{
    OnNew();
    return 1;
}

long CContiView::NewItem(Item* parent, bool bySum)
{
    if (!m_session)
        return 0;
    const long idMastro = parent ? parent->GetData() : 0;
    ANAGRAFICHE::CContiSet set;
    set.m_IDDittaParam = m_lIDDitta;
    set.m_IDContoParam = 0; // an empty rowset to insert into
    set.m_TypeParam = static_cast<short>(m_nMode - 1);
    if (set.OpenRowset(*m_session) != S_OK)
        return 0;
    if (m_nMode != 1) {
        const long id = NewCentro(parent, set, bySum);
        if (id >= 0)
            SendToFrame(WM_UPDATENUMBER, VIEW_KIND_CONTI, 0);
        return std::max(id, 0L);
    }
    const long parentType = parent ? GetItemType(parent) : 0;
    set.m_Tipo = parentType;
    set.m_TipoStatus = DBSTATUS_S_OK;
    long id = 0;
    CContiDialog dialog(m_pWnd);
    dialog.m_pConto = &set;
    dialog.SetLocks(parentType);
    dialog.m_strPrefisso = parent ? GetCodix(idMastro) : wxString();
    dialog.m_bPunto = true;
    dialog.m_lIDMastro = idMastro;
    dialog.m_session = m_session;
    dialog.m_lIDDitta = m_lIDDitta;
    if (dialog.ShowModal() == wxID_OK) {
        set.m_IDDitta = m_lIDDitta;
        set.m_IDDittaStatus = DBSTATUS_S_OK;
        set.m_IDMastro = idMastro;
        set.m_IDMastroStatus = DBSTATUS_S_OK;
        set.m_Type = 0;
        set.m_TypeStatus = DBSTATUS_S_OK;
        SetNull(set.m_DareStatus);
        SetNull(set.m_AvereStatus);
        SetNull(set.m_SaldoStatus);
        // Written once the card has closed, through the save loop: Riprova writes what it took.
        const shvw::StepOutcome outcome = shvw::WriteStep(*m_session, m_pWnd, [&] {
            HRESULT hr = set.Insert(1);
            if (hr == S_OK)
                hr = set.GetData(0);
            return FAILED(hr) ? hr : S_OK;
        });
        if (outcome == shvw::StepOutcome::Written && set.m_IDConto > 0) {
            id = set.m_IDConto;
            Item* item = InsertItem(Text(set.m_Nome, set.m_NomeStatus), SingleIcon(set.m_Tipo & 0xFFFF), id, parent);
            RefreshTexts(item, set);
            for (int column = 3; column <= 5; ++column)
                SetItemText(item, column, Euro0());
            if (parent) {
                m_bExpanding = true;
                m_tree.SetExpanded(parent, true);
                m_bExpanding = false;
                parent->SetImage(HierarchyIcon(parentType & 0xFFFF));
            }
            UpdateRowCount();
            m_pSelected = item;
            EnsureVisible(item);
            RefreshAll();
        }
    }
    SendToFrame(WM_UPDATENUMBER, VIEW_KIND_CONTI, 0);
    return id;
}

long CContiView::NewCentro(Item* parent, ANAGRAFICHE::CContiSet& set, bool bySum)
{
    const auto& showCard = m_centroCard ? m_centroCard : RunCentriCard;
    const long idMastro = parent ? parent->GetData() : 0;
    set.m_Tipo = 0;
    set.m_TipoStatus = DBSTATUS_S_OK;
    // A record without key is a new one for the card.
    set.m_IDContoStatus = set.m_NomeStatus = set.m_CodiceStatus = set.m_DescrizioneStatus = DBSTATUS_S_ISNULL;
    CentroCard card;
    card.idMastro = idMastro;
    card.prefisso = parent ? GetCodix(idMastro) : wxString();
    card.nuovo = true;
    card.record = &set;
    long id = 0;
    COleCurrency dare, avere;
    // Nothing is written while the card is up: the item and its shares go in one short
    // transaction at OK.
    card.store = [&](wxWindow* window) {
        card.stored = StoreCentro(window, [&] {
            dare = avere = COleCurrency();
            if (bySum) {
                for (std::size_t i = 0; i < card.conti.size() && i < card.valori.size(); ++i) {
                    COleCurrency d, a;
                    GetTotalConto(card.conti[i], m_session, kTotaliDa, kFino, 0, d, a);
                    dare += MulCurrency(d, card.valori[i]);
                    avere += MulCurrency(a, card.valori[i]);
                }
            }
            set.m_IDDitta = m_lIDDitta;
            set.m_IDDittaStatus = DBSTATUS_S_OK;
            set.m_IDMastro = idMastro;
            set.m_IDMastroStatus = DBSTATUS_S_OK;
            set.m_Type = static_cast<short>(m_nMode - 1);
            set.m_TypeStatus = DBSTATUS_S_OK;
            set.m_Tipo = 0;
            if (bySum) {
                set.m_Dare = dare;
                set.m_Avere = avere;
                set.m_Saldo = dare - avere;
                set.m_DareStatus = set.m_AvereStatus = set.m_SaldoStatus = DBSTATUS_S_OK;
            } else {
                SetNull(set.m_DareStatus);
                SetNull(set.m_AvereStatus);
                SetNull(set.m_SaldoStatus);
            }
            HRESULT hr = set.Insert(1);
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
            if (set.GetData(0) != S_OK || set.m_IDConto < 1)
                return m_session->Failed(E_FAIL);
            id = set.m_IDConto;
            return WriteShares(id, card);
        });
        return card.stored;
    };
    if (!showCard(*this, card))
        return 0;
    if (!card.stored && !card.store(m_pWnd))
        return 0;
    Item* item = InsertItem(Text(set.m_Nome, set.m_NomeStatus), 2, id, parent);
    RefreshTexts(item, set);
    for (int column = 3; column <= 5; ++column)
        SetItemText(item, column, bySum ? FormatCurrency(column == 3 ? dare : column == 4 ? avere : dare - avere, wxString())
                                        : Euro0());
    if (parent) {
        m_bExpanding = true;
        m_tree.SetExpanded(parent, true);
        m_bExpanding = false;
        parent->SetImage(HierarchyIcon(0));
    }
    UpdateRowCount();
    m_pSelected = item;
    EnsureVisible(item);
    RefreshAll();
    return id;
}

bool CContiView::StoreCentro(wxWindow* window, const std::function<HRESULT()>& write)
{
    // Opened from a card that keeps its work in a draft, the account is that card's work, as in
    // the card's transaction: kept in a level of its draft, stored with the card or dropped with it.
    if (db::CDraftTables::IsOpenOn(*m_session)) {
        db::CDraftTables level(*m_session);
        db::DraftSetup setup;
        setup.tables = {"Conti", "Associazioni"};
        setup.references = {{"Conti", "IDMastro", "Conti", "", 0}};
        setup.written = {AccountDraftColumns()};
        db::DraftOutcome handed;
        HRESULT hr = level.Open(setup);
        if (SUCCEEDED(hr))
            hr = write();
        if (SUCCEEDED(hr))
            hr = level.WriteBack(handed);
        if (SUCCEEDED(hr))
            return true;
        GetOleError(hr);
        return false;
    }
    bool busy = false;
    const HRESULT hr = saveretry::Run(
        *m_session, window,
        [&] {
            const bool hosted = m_session->IsTransactionActive();
            const HRESULT result = db::RunInSavepoint(*m_session, write);
            // A commit that failed may leave the transaction open: nobody else would end it.
            if (FAILED(result) && !hosted && m_session->IsTransactionActive())
                m_session->Abort();
            return result;
        },
        &busy);
    if (SUCCEEDED(hr))
        return true;
    if (!busy)
        saveretry::TellFailure(*m_session, window, hr);
    return false;
}

HRESULT CContiView::WriteShares(long idCentro, const CentroCard& card)
{
    for (std::size_t i = 0; i < card.conti.size() && i < card.valori.size(); ++i) {
        // The share keeps its ten decimals: it is bound as a number, never printed.
        const HRESULT hr = shvw::ExecuteBound(*m_session,
                                              L"INSERT INTO Associazioni (IDCentro, IDConto, Valore) VALUES(?, ?, ?)",
                                              {static_cast<LONG>(idCentro), static_cast<LONG>(card.conti[i]),
                                               card.valori[i]});
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

void CContiView::RefreshTexts(Item* item, const Row& row)
{
    SetItemText(item, 0, Text(row.m_Nome, row.m_NomeStatus));
    SetItemText(item, 1, GetCodix(row.m_IDConto));
    SetItemText(item, 2, Text(row.m_Descrizione, row.m_DescrizioneStatus));
    SetItemType(item, row.m_TipoStatus == DBSTATUS_S_OK ? row.m_Tipo : 0);
    RefreshRow(item);
}

// ---- opening ----

void CContiView::OnOpen()
{
    if (!m_pSelected || !m_pSelected->HasTexts() || !m_session)
        return;
    if (m_nMode == 1)
        OpenConto(m_pSelected, PackContoTipo(1, 1), true);
    else
        OpenCentro(m_pSelected);
}

LRESULT CContiView::OnOpenVal(LPARAM idConto)
{
    if (idConto <= 0) {
        OnOpen();
        return idConto;
    }
    wxBusyCursor wait;
    Item* item = FindItem(static_cast<long>(idConto));
    if (!item || !m_session)
        return 0;
    if (m_nMode != 1) {
        // The cost-centre card, as the Open command shows it.
        OpenCentro(item);
        return m_bLastSaved ? idConto : 0;
    }
    return OpenConto(item, GetItemType(item), false) ? idConto : 0;
}

bool CContiView::OpenConto(Item* item, long locks, bool bySelection)
{
    const long id = item->GetData();
    ANAGRAFICHE::CContiSet set;
    HRESULT hr = ReadConto(*m_session, set, m_lIDDitta, id, 0);
    if (hr != S_OK) {
        // The command says nothing; a request by message is answered with the reason.
        if (!bySelection)
            GetOleError(FAILED(hr) ? hr : E_FAIL);
        return false;
    }
    // What the card shows: OK compares the stored row with it before writing, so that another
    // workstation's change since is asked about, never written over in silence.
    const std::vector<wxString> read = CardTexts(set);
    std::vector<wxString> shown = read;
    for (;;) {
        CContiDialog dialog(m_pWnd);
        dialog.m_pConto = &set;
        dialog.SetLocks(locks);
        dialog.m_strPrefisso = GetCodix(id);
        dialog.m_bPunto = false;
        dialog.m_lIDMastro = set.m_IDMastroStatus == DBSTATUS_S_OK ? set.m_IDMastro : 0;
        dialog.m_session = m_session;
        dialog.m_lIDDitta = m_lIDDitta;
        if (dialog.ShowModal() != wxID_OK)
            return false;
        // A plain OK writes nothing: another workstation's change since stays.
        if (CardTexts(set) == read)
            return true;
        // Written once the card has closed, through the save loop: Riprova writes what it took.
        bool again = false;
        for (;;) {
            bool changed = false;
            const shvw::StepOutcome outcome = shvw::WriteStep(*m_session, m_pWnd, [&] {
                // Held before it is compared, so that nothing comes between the comparison and the write.
                HRESULT stored = db::RowExists(*m_session, "Conti", "IDConto", id, db::RowLock::Update);
                ANAGRAFICHE::CContiSet now;
                if (stored == S_OK)
                    stored = ReadConto(*m_session, now, m_lIDDitta, id, 0);
                if (stored != S_OK)
                    return FAILED(stored) ? stored : DB_E_DELETEDROW;
                changed = CardTexts(now) != shown;
                if (changed)
                    return S_FALSE;
                // The totals are the postings' (kept up to date on every workstation), not the card's.
                set.m_Dare = now.m_Dare;
                set.m_DareStatus = now.m_DareStatus;
                set.m_Avere = now.m_Avere;
                set.m_AvereStatus = now.m_AvereStatus;
                set.m_Saldo = now.m_Saldo;
                set.m_SaldoStatus = now.m_SaldoStatus;
                const HRESULT written = set.SetData(1);
                return FAILED(written) ? written : S_OK;
            });
            if (outcome == shvw::StepOutcome::Written)
                break;
            if (!changed)
                return false;
            if (AfxMessageBox(registers::ChangedElsewhereQuestion(L"il dato «" + item->GetText(0) + L"»", L"finestra"),
                              MB_YESNO | MB_ICONQUESTION, m_pWnd) != IDYES) {
                again = true; // back to the card, with what the user typed
                break;
            }
            // Written over: compared from now on with what the other workstation stored.
            ANAGRAFICHE::CContiSet now;
            if (ReadConto(*m_session, now, m_lIDDitta, id, 0) != S_OK)
                return false;
            shown = CardTexts(now);
        }
        if (!again)
            break;
    }
    RefreshTexts(item, set);
    return true;
}

void CContiView::OpenCentro(Item* item)
{
    m_bLastSaved = false;
    const auto& showCard = m_centroCard ? m_centroCard : RunCentriCard;
    const long id = item->GetData();
    ANAGRAFICHE::CContiSet set;
    if (ReadConto(*m_session, set, m_lIDDitta, id, m_nMode - 1) != S_OK)
        return;
    CentroCard card;
    card.idConto = id;
    card.idMastro = set.m_IDMastroStatus == DBSTATUS_S_OK ? set.m_IDMastro : 0;
    card.prefisso = GetCodix(id);
    card.record = &set;
    // Nothing is written while the card is up: the item and its shares go in one short
    // transaction at OK.
    card.store = [&](wxWindow* window) {
        card.stored = StoreCentro(window, [&] {
            HRESULT hr = set.SetData(1);
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
            hr = shvw::ExecuteBound(*m_session, L"DELETE FROM Associazioni WHERE IDCentro = ?", {static_cast<LONG>(id)});
            return SUCCEEDED(hr) ? WriteShares(id, card) : hr;
        });
        return card.stored;
    };
    if (!showCard(*this, card))
        return;
    if (!card.stored && !card.store(m_pWnd))
        return;
    RefreshTexts(item, set);
    m_bLastSaved = true;
}

// ---- deleting ----

LRESULT CContiView::OnDel()
{
    OnDelete();
    return 1;
}

void CContiView::DeleteDataChildren(long idConto, std::vector<long>& ids) const
{
    ANAGRAFICHE::CContiSet set;
    set.m_IDDittaParam = m_lIDDitta;
    set.m_IDContoParam = idConto;
    set.m_TypeParam = static_cast<short>(m_nMode - 1);
    std::vector<long> children;
    if (set.OpenRowset(*m_session,
                       L"SELECT Codice, Descrizione, IDConto, IDDitta, IDMastro, Nome, Tipo, Dare, Avere, Saldo, Type "
                       L"FROM Conti WHERE IDDitta = ? AND IDMastro = ? AND Type = ?") != S_OK)
        return;
    for (HRESULT hr = set.MoveFirst(); hr == S_OK; hr = set.MoveNext())
        children.push_back(set.m_IDConto);
    set.Close();
    for (long child : children) {
        // A damaged chart whose account is its own ancestor is walked once.
        if (std::find(ids.begin(), ids.end(), child) != ids.end())
            continue;
        ids.push_back(child);
        DeleteDataChildren(child, ids);
    }
}

HRESULT CContiView::AccountInUse(const std::vector<long>& ids, long idConto, wxString& message) const
{
    message.clear();
    // Any line counts, also lines whose amounts cancel out: they would point at an account
    // that no longer exists.
    for (long id : ids) {
        const HRESULT hr = FindRow(*m_session,
                                   L"SELECT SottoPrimaNota.IDConto FROM PrimaNota INNER JOIN SottoPrimaNota ON "
                                   L"PrimaNota.IDPrimaNota = SottoPrimaNota.IDPrimaNota WHERE SottoPrimaNota.IDConto = ? "
                                   L"AND (PrimaNota.Data BETWEEN ? AND ?)",
                                   {static_cast<LONG>(id), kMovimentiDa, kFino});
        if (FAILED(hr))
            return hr;
        if (hr == S_OK) {
            message = wxString::Format(L"Il conto %s %s è movimentato, eliminare tutte le registrazioni del conto "
                                       L"e riprovare!",
                                       GetContoCodice(idConto, m_session, 1), GetContoDescrizione(idConto, m_session, 1));
            return S_OK;
        }
    }
    for (long id : ids) {
        for (const LinkTest& test : kLinkTests) {
            std::vector<SqlParam> values{static_cast<LONG>(id)};
            if (test.sql == kLinkTests[5].sql)
                values.emplace_back(static_cast<LONG>(id));
            const HRESULT hr = FindRow(*m_session, test.sql, values);
            if (FAILED(hr))
                return hr;
            if (hr == S_OK) {
                message = wxString::Format(test.message, GetContoCodice(id, m_session, 1),
                                           GetContoDescrizione(id, m_session, 1));
                return S_OK;
            }
        }
    }
    return S_OK;
}

void CContiView::OnDelete()
{
    Item* item = m_pSelected;
    if (!item || !item->HasTexts() || !m_session)
        return;
    const long id = item->GetData();
    std::vector<long> ids{id};
    DeleteDataChildren(id, ids);
    wxString refusal;
    if (m_nMode == 1) {
        if (const HRESULT hr = AccountInUse(ids, id, refusal); FAILED(hr)) {
            GetOleError(hr);
            return;
        }
        if (!refusal.empty()) {
            AfxMessageBox(refusal, MB_OK, m_pWnd);
            return;
        }
    }
    const wxString question = wxString::Format(
        L"Si desidera eliminare [%s] %s e tutti i suoi conti? Attenzione l'operazione non potrà essere annullata!",
        GetContoCodice(id, m_session, m_nMode), GetContoDescrizione(id, m_session, m_nMode));
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION, m_pWnd) != IDYES)
        return;
    // While the question was shown another workstation may have posted to the sub-tree, linked
    // a record to it or added an account under it: inside the deleting transaction (a savepoint
    // of the host's, or one of its own) the accounts are held and checked again, and a refusal
    // takes back everything, told with nothing held.
    bool busy = false;
    const HRESULT hr = registers::RunDeletion(*m_session, m_pWnd, [&]() -> HRESULT {
        refusal.clear();
        std::vector<long> held{id};
        DeleteDataChildren(id, held);
        HRESULT step = registers::HoldRecords(*m_session, {{"Conti", "IDConto"}}, held);
        if (step == S_OK && m_nMode == 1)
            step = AccountInUse(held, id, refusal);
        if (step != S_OK || !refusal.empty())
            return FAILED(step) ? step : S_FALSE;
        for (long each : held) {
            step = shvw::ExecuteBound(*m_session, L"DELETE FROM Conti WHERE IDConto = ?", {static_cast<LONG>(each)});
            if (SUCCEEDED(step) && m_nMode != 1)
                step = shvw::ExecuteBound(*m_session, L"DELETE FROM Associazioni WHERE IDCentro = ?",
                                          {static_cast<LONG>(each)});
            if (FAILED(step))
                return step;
        }
        return S_OK;
    }, busy);
    if (hr != S_OK) {
        if (!refusal.empty())
            AfxMessageBox(refusal, MB_OK, m_pWnd);
        else if (FAILED(hr) && !busy)
            saveretry::TellFailure(*m_session, m_pWnd, hr);
        return;
    }
    RemoveItem(item);
    UpdateRowCount();
    RefreshAll();
    SendToFrame(WM_UPDATENUMBER, VIEW_KIND_CONTI, 0);
}

void CContiView::RemoveItem(Item* item)
{
    std::vector<const Item*> stack{item};
    while (!stack.empty()) {
        const Item* each = stack.back();
        stack.pop_back();
        if (const auto found = m_mapItems.find(each->GetData()); found != m_mapItems.end() && found->second == each)
            m_mapItems.erase(found);
        m_mapItemTypes.erase(each);
        if (each == m_pSelected)
            m_pSelected = nullptr;
        for (const auto& child : each->GetChildren())
            stack.push_back(child.get());
    }
    m_tree.Delete(item);
}

// ---- register links ----

void CContiView::OnAssociazioni()
{
    if (!m_pSelected || !m_pSelected->HasTexts() || !m_session)
        return;
    CAssContiDlg dialog(m_pWnd);
    dialog.m_session = m_session;
    dialog.m_lIDDitta = m_lIDDitta;
    dialog.m_lIDConto = m_pSelected->GetData();
    dialog.m_nAssocia = static_cast<short>((static_cast<unsigned long>(GetItemType(m_pSelected)) >> 16) & 0xFFFF);
    dialog.ShowModal();
}

// ---- stored totals ----

void CContiView::UpdateConto(long idConto)
{
    if (idConto < 1 || !m_session)
        return;
    COleCurrency dare, avere;
    if (m_nMode == 1)
        GetTotalConto(idConto, m_session, kTotaliDa, kFino, 0, dare, avere);
    else
        GetTotalContoEx(idConto, m_session, kTotaliDa, kFino, 0, dare, avere);
    const COleCurrency saldo = dare - avere;
    ANAGRAFICHE::CContiSet set;
    if (ReadConto(*m_session, set, m_lIDDitta, idConto, m_nMode - 1) != S_OK)
        return;
    set.m_Dare = dare;
    set.m_Avere = avere;
    set.m_Saldo = saldo;
    set.m_DareStatus = set.m_AvereStatus = set.m_SaldoStatus = DBSTATUS_S_OK;
    if (set.SetData(1) != S_OK)
        return;
    if (Item* item = FindItem(idConto)) {
        SetItemText(item, 3, FormatCurrency(dare, wxString()));
        SetItemText(item, 4, FormatCurrency(avere, wxString()));
        SetItemText(item, 5, FormatCurrency(saldo, wxString()), true);
    }
}

void CContiView::UpdateUpwards(long idConto, std::set<long>& done)
{
    // Each account once: on a damaged chart an account may be its own ancestor.
    for (long id = idConto; id > 0 && done.insert(id).second;) {
        UpdateConto(id);
        std::vector<LONG> parent;
        if (!shvw::ReadIds(*m_session, L"SELECT IDMastro FROM Conti WHERE IDConto = ?", {static_cast<LONG>(id)}, parent) ||
            parent.empty())
            break;
        id = parent.front();
    }
}

LRESULT CContiView::OnUpdateReg(LPARAM idConto)
{
    if (idConto <= 0)
        return 0;
    if (!m_session)
        return 1;
    std::set<long> done;
    if (m_nMode == 1) {
        UpdateUpwards(static_cast<long>(idConto), done);
        return 1;
    }
    // The items of this tree that hold a share of the account.
    std::vector<LONG> centres;
    shvw::ReadIds(*m_session,
                  L"SELECT Associazioni.IDCentro FROM Associazioni INNER JOIN Conti ON Conti.IDConto = "
                  L"Associazioni.IDCentro WHERE Associazioni.IDConto = ? AND Conti.Type = ? AND Conti.IDDitta = ?",
                  {static_cast<LONG>(idConto), static_cast<LONG>(m_nMode - 1), static_cast<LONG>(m_lIDDitta)}, centres);
    for (LONG centre : centres)
        UpdateUpwards(centre, done);
    return 1;
}

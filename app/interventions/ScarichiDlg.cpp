/*
 * Edits a list of spare-part rows through a single set of editors under the list. Inserting,
 * saving and removing change only the list and the edits held in m_rows; WriteRows turns those
 * edits into database changes later, in a session its caller supplies. Selecting a row loads its
 * values into the editors, while choosing an article or typing the start of a code brings the
 * other editors into line. The editor handlers and the loading of a row stay idle until
 * OnInitDialog has filled the combos and the list and set m_bReady.
 */
#include "interventions/ScarichiDlg.h"

#include "core/records/ArticoliMagSet.h"
#include "core/records/ScarichiSet.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"
#include "warehouse/ArticlePicker.h"

#include <wx/bitmap.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>

namespace {

// Reads one row by its own key, for LoadSelectedRow and WriteRows. Both pass it with
// m_IDInterventoParam, so that parameter carries a row key here, while in FillRows it holds the
// intervention's key.
const wchar_t* const kRowByKey = L"SELECT * FROM Scarichi WHERE IDScarico = ?";

} // namespace

CScarichiDlg::CScarichiDlg() : CManPage(IDD, "Scarico Ricambi", 8, 10, 26, IDC_STRIP) {}

CScarichiDlg::~CScarichiDlg() = default;

void CScarichiDlg::BuildControls()
{
    wxBoxSizer* main = BeginLayout();
    m_rows.m_pList = new CListCtrl(this, IDC_LIST, wxDefaultPosition, wxSize(-1, 160));
    m_rows.m_pList->SetExtendedStyle(LVS_EX_LABELTIP | LVS_EX_FULLROWSELECT);
    m_rows.InsertColumns("Un.Mis.", "ColSca");
    articlepicker::StripeRows(m_rows.m_pList);
    main->Add(m_rows.m_pList, 1, wxEXPAND);

    m_rows.m_pToolBar = new wxToolBar(this, IDC_TOOLBAR, wxDefaultPosition, wxDefaultSize,
                               wxTB_FLAT | wxTB_HORIZONTAL | wxTB_TEXT | wxTB_HORZ_LAYOUT);
    m_rows.AddTools(ID_INSERISCI, ID_SALVA, ID_RIMUOVI);
    main->Add(m_rows.m_pToolBar, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 5);

    m_rows.m_pCodice = new wxTextCtrl(this, IDC_CODICE);
    m_rows.m_pArticolo = new wxChoice(this, IDC_ARTICOLO);
    m_rows.m_pUnMis = new wxChoice(this, IDC_UNMIS);
    m_rows.m_pQt = new wxTextCtrl(this, IDC_QT);
    auto* grid = new wxFlexGridSizer(4, 4, 8);
    grid->AddGrowableCol(3, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Codice articolo"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_rows.m_pCodice);
    grid->Add(new wxStaticText(this, wxID_ANY, "A&rticolo"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_rows.m_pArticolo, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Un.di misura"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_rows.m_pUnMis);
    grid->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("&Quantità")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_rows.m_pQt);
    main->Add(grid, 0, wxEXPAND);

    Bind(wxEVT_TOOL, &CScarichiDlg::OnInserisci, this, ID_INSERISCI);
    Bind(wxEVT_TOOL, &CScarichiDlg::OnSalva, this, ID_SALVA);
    Bind(wxEVT_TOOL, &CScarichiDlg::OnRimuovi, this, ID_RIMUOVI);
    m_rows.m_pArticolo->Bind(wxEVT_CHOICE, &CScarichiDlg::OnSelendokArticolo, this);
    m_rows.m_pUnMis->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdateButtons(); });
    m_rows.m_pCodice->Bind(wxEVT_TEXT, &CScarichiDlg::OnChangeCodice, this);
    m_rows.m_pCodice->Bind(wxEVT_KEY_DOWN, &CScarichiDlg::OnKeyCodice, this);
    m_rows.m_pCodice->Bind(wxEVT_KEY_UP, &CScarichiDlg::OnKeyCodice, this);
    m_rows.m_pQt->Bind(wxEVT_TEXT, &CScarichiDlg::OnChangeQt, this);
    m_rows.m_pList->Bind(wxEVT_LIST_ITEM_SELECTED, &CScarichiDlg::OnItemSelected, this);
    // Destroy events are command events and climb from child windows to this page. The object test
    // lets the widths be stored for the page's own destruction only, not again for each control
    // that goes.
    Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == this && m_rows.m_pList)
            m_rows.StoreColumnWidths("ColSca");
        event.Skip();
    });
    EndLayout(main);
}

void CScarichiDlg::OnInitDialog()
{
    wxBusyCursor wait;
    CManPage::OnInitDialog();
    FillCombos();
    FillRows();
    m_rows.SetZeroQuantity();
    // Set before a row is selected: LoadSelectedRow returns at once while this is false, and the
    // first row's values would not reach the editors.
    m_bReady = true;
    m_rows.SelectFirst([this] { ArticleChosen(); });
    UpdateButtons();
}

void CScarichiDlg::FillCombos()
{
    articlepicker::FillCombos(m_session, m_rows.m_pArticolo, m_rows.m_pUnMis);
}

// The stored rows with the edits kept from an earlier showing of the sheet (none on a first
// one): a changed row with its new values, a removed one left out, the rest after them.
void CScarichiDlg::FillRows()
{
    CScarichiSet rows;
    rows.m_IDInterventoParam = m_nIDIntervento;
    if (rows.OpenRowset(m_session) != S_OK)
        return;
    auto article = std::make_unique<CArticoliMagSet>();
    // Code and description come from the article record, so a row whose article cannot be read
    // gets no line in the list. A null code shows as empty text.
    auto append = [&](const CArticleRows::Edit& row) {
        if (CArticleRows::ReadArticle(m_session, *article, row.idArticolo))
            m_rows.AppendRow({article->m_CodiceStatus == DBSTATUS_S_OK ? wxString(article->m_Codice) : "",
                              article->m_Descrizione, m_rows.UnitText(row.idUM), FormatNumber(row.qt, 0)},
                             row.key);
    };
    const std::vector<LONG>& removed = m_rows.RemovedKeys();
    std::vector<LONG> listed;
    for (HRESULT hr = rows.MoveFirst(); hr == S_OK; hr = rows.MoveNext()) {
        const LONG key = rows.m_IDScarico;
        if (std::find(removed.begin(), removed.end(), key) != removed.end())
            continue;
        const CArticleRows::Edit* edit = m_rows.FindEdit(key);
        append(edit ? *edit : CArticleRows::Edit{key, rows.m_IDArticolo, rows.m_IDUM, rows.m_Qt});
        // Noted even when append found no article, so that the loop below does not take the row
        // for an added one.
        listed.push_back(key);
    }
    // Edits whose key matched no stored row come last; rows added in an earlier showing reappear
    // this way. With stored keys 5, 6 and 7, key 6 removed and edits for 7 and 9, the list shows 5
    // as stored, 7 as edited, then 9.
    for (const CArticleRows::Edit& edit : m_rows.GetEdits().edits)
        if (std::find(listed.begin(), listed.end(), edit.key) == listed.end())
            append(edit);
}

bool CScarichiDlg::CanInsert() const
{
    return m_rows.HasValues();
}

void CScarichiDlg::UpdateButtons()
{
    m_rows.UpdateTools();
}

// Brings the code and the unit into line with the article selected in the combo. ChangeValue
// raises no text event, so writing the code does not start OnChangeCodice again. An article with a
// null code or unit leaves that editor as it was.
void CScarichiDlg::ArticleChosen()
{
    auto article = std::make_unique<CArticoliMagSet>();
    if (CArticleRows::ReadArticle(m_session, *article, articlepicker::SelectedData(m_rows.m_pArticolo))) {
        if (article->m_CodiceStatus == DBSTATUS_S_OK)
            m_rows.m_pCodice->ChangeValue(article->m_Codice);
        if (article->m_IDUMStatus == DBSTATUS_S_OK)
            articlepicker::SelectByData(m_rows.m_pUnMis, article->m_IDUM);
    }
    UpdateButtons();
}

// A row's texts from the editors: the code as typed, the quantity as read from its edit.
CArticleRows::RowTexts CScarichiDlg::RowTexts() const
{
    return {m_rows.m_pCodice->GetValue(), m_rows.m_pArticolo->GetStringSelection(),
            m_rows.m_pUnMis->GetStringSelection(), FormatNumber(m_rows.Quantity(), 0)};
}

void CScarichiDlg::OnInserisci(wxCommandEvent&)
{
    if (!CanInsert())
        return;
    // AddRow records the new row and gives the key that is stored with the list line. Saving,
    // removing and loading later find the row by that key through GetItemData, not by its
    // position.
    const int n = m_rows.AppendRow(RowTexts(), m_rows.AddRow());
    const int previous = m_rows.SelectedRow();
    if (previous != -1)
        m_rows.m_pList->SetItemState(previous, 0, LVIS_SELECTED);
    m_rows.m_pList->SelectItem(n);
    UpdateButtons();
}

void CScarichiDlg::OnSalva(wxCommandEvent&)
{
    const int n = m_rows.SelectedRow();
    if (n == -1 || !CanInsert())
        return;
    // The edit and the visible line are updated separately, both from the editors; leaving one out
    // would make the list disagree with what WriteRows stores.
    m_rows.ChangeRow(static_cast<LONG>(m_rows.m_pList->GetItemData(n)));
    m_rows.SetRowTexts(n, RowTexts());
}

void CScarichiDlg::OnRimuovi(wxCommandEvent&)
{
    const int n = m_rows.SelectedRow();
    if (n == -1)
        return;
    // The key must be read while the line still exists: once it is gone, index n may belong to the
    // next row or to none.
    m_rows.RemoveRow(static_cast<LONG>(m_rows.m_pList->GetItemData(n)));
    if (m_rows.RemoveFromList(n))
        LoadSelectedRow();
    UpdateButtons();
}

HRESULT CScarichiDlg::WriteRows(db::CSession& session, LONG nIDIntervento) const
{
    // The key comes from the caller because a new intervention has m_nIDIntervento 0 while the
    // page is open. The status is set with it so that the column is written as a value, not as
    // null.
    auto setParent = [nIDIntervento](CScarichiSet& r) {
        r.m_IDIntervento = nIDIntervento;
        r.m_IDInterventoStatus = DBSTATUS_S_OK;
    };
    return m_rows.WriteEdits<CScarichiSet>(session, &CScarichiSet::m_IDInterventoParam, kRowByKey,
                                           "DELETE FROM Scarichi WHERE IDScarico = ?", setParent);
}

// Copies the selected row into the editors, taking the values from ReadRow and not from the list's
// texts, which hold no article or unit keys. If the row cannot be read, the editors keep what they
// show.
void CScarichiDlg::LoadSelectedRow()
{
    const int n = m_rows.SelectedRow();
    if (!m_bReady || n == -1)
        return;
    const LONG key = static_cast<LONG>(m_rows.m_pList->GetItemData(n));
    CArticleRows::Edit values;
    if (!m_rows.ReadRow<CScarichiSet>(m_session, key, &CScarichiSet::m_IDInterventoParam, kRowByKey, values))
        return;
    articlepicker::SelectByData(m_rows.m_pArticolo, values.idArticolo);
    ArticleChosen();
    // Must follow ArticleChosen, which selects the article's own unit. If the article has unit 2
    // and the row was entered with unit 5, the combo goes to 2 and then to 5; in the other order
    // the row's unit would be lost.
    articlepicker::SelectByData(m_rows.m_pUnMis, values.idUM);
    m_rows.m_pQt->ChangeValue(FormatNumber(values.qt, 0));
    // Needed although ArticleChosen has already updated the buttons: the unit and quantity were
    // set after that, and ChangeValue raises no event to do it.
    UpdateButtons();
}

void CScarichiDlg::OnItemSelected(wxListEvent& event)
{
    LoadSelectedRow();
    event.Skip();
}

void CScarichiDlg::OnSelendokArticolo(wxCommandEvent&)
{
    if (m_bReady)
        ArticleChosen();
}

void CScarichiDlg::OnChangeQt(wxCommandEvent&)
{
    if (m_bReady)
        UpdateButtons();
}

void CScarichiDlg::OnKeyCodice(wxKeyEvent& event)
{
    articlepicker::TrackDeleteKey(event, m_bDeleting);
}

// Completes a typed code from the first article found for it. While Backspace or Delete is held
// nothing is completed, since the characters just erased would come straight back.
void CScarichiDlg::OnChangeCodice(wxCommandEvent&)
{
    if (!m_bReady || m_bDeleting)
        return;
    const wxString typed = m_rows.m_pCodice->GetValue();
    if (typed.empty()) {
        UpdateButtons();
        return;
    }
    const articlepicker::CodeMatch match = articlepicker::FindByCodePrefix(m_session, typed);
    if (match.found) {
        articlepicker::SelectByData(m_rows.m_pArticolo, match.id);
        ArticleChosen();
        const long length = static_cast<long>(typed.length());
        // Selects only the part the user did not type, so the next key replaces it. Typing "AB"
        // with "AB12" found puts the whole code in the edit and selects positions 2 to 4, the
        // "12".
        m_rows.m_pCodice->SetSelection(length, m_rows.m_pCodice->GetLastPosition());
    }
    UpdateButtons();
}

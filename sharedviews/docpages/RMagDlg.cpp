/*
 * Runs a modal dialog that spreads the quantity of one document row over a warehouse or department
 * and the places below it. Loading reads the row, builds the tree of places, fills in stock and
 * placed quantities and, for some outgoing rows, proposes a split. The list items and m_lines run
 * in parallel: item i shows m_lines[i], and entry 0 is the root. An edit travels from the list
 * text into m_lines, is recalculated there and is written back to the list. Closing with OK checks
 * the sum against the row's quantity, then writes a placement per line in one save step.
 */
#include "docpages/RMagDlg.h"

#include "Lookups.h"
#include "SaveStep.h"
#include "data/Quantity.h"
#include "framework/BoundQuery.h"
#include "ui/ColumnTitle.h"
#include "utl/Format.h"
#include "warehouses/MagazziniImages.h"
#include "warehouses/RepartiRows.h"
#include "win/msgbox.h"
#include "win/notify.h"
#include "win/profile.h"

#include <wx/button.h>
#include <wx/imaglist.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

namespace {

// These values index kColumns and are also the list's column positions, so the enum and the table
// must keep the same order.
enum { COL_LUOGO = 0, COL_UM = 1, COL_GIAC = 2, COL_NUOVA = 3, COL_QT = 4, COL_COUNT = 5 };
enum { IMG_MAGAZZINO = MAG_IMG_HOUSE, IMG_RAMO = MAG_IMG_OPEN, IMG_FOGLIA = MAG_IMG_SHELF };

struct Column {
    const wchar_t* title;
    // Key under the profile section "Lists" where the column's width is kept between runs.
    const wchar_t* entry;
};
constexpr Column kColumns[COL_COUNT] = {{L"Mag./Rep./Scaf.", L"ColRMag0"},
                                        {L"Un.Mis.", L"ColRMag1"},
                                        {L"Giacenza", L"ColRMag2"},
                                        {L"Nuova Giacenza", L"ColRMag3"},
                                        {L"Quantità", L"ColRMag4"}};
constexpr int kColumnWidth = 100;
constexpr int kUnitWidth = 50;

// A quantity as the list shows it and reads it back.
double Shown(double value)
{
    // Formatting and parsing use the same settings, so two doubles that look alike in the list
    // come back as the same number.
    return ParseNumber(FormatNumber(value, 0), 0, 1);
}

} // namespace

CRMagDlg::CRMagDlg(wxWindow* pParent)
    : wxDialog(pParent, wxID_ANY, L"Riordino Magazzino", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    BuildControls();
}

CRMagDlg::~CRMagDlg() = default;

void CRMagDlg::BuildControls()
{
    // Positions are in dialog units, so the layout scales with the dialog's font.
    auto rect = [this](int x, int y, int w, int h) {
        return wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h)));
    };
    SetClientSize(ConvertDialogToPixels(wxSize(273, 209)));
    const wxRect info = rect(7, 7, 259, 28);
    auto* text = new wxStaticText(this, wxID_STATIC,
                                  L"Per modificare la quantità da spostare nelle varie parti del magazzino, fare clic su "
                                  L"una cella della colonna 'Quantità' e digitare il numero desiderato, ovviamente deve "
                                  L"essere minore o uguale alla somma totale degli articoli.",
                                  info.GetPosition(), info.GetSize());
    text->Wrap(info.width);
    const wxRect list = rect(7, 39, 259, 143);
    m_lcMag = new CListEditEx(this, IDC_LIST_MAG, list.GetPosition(), list.GetSize(),
                              LVS_REPORT | LVS_SINGLESEL);
    const wxRect chiudi = rect(169, 187, 47, 15), aiuto = rect(219, 187, 47, 15);
    auto* ok = new wxButton(this, wxID_OK, L"&Chiudi", chiudi.GetPosition(), chiudi.GetSize());
    ok->SetDefault();
    new wxButton(this, IDC_AIUTO, L"&Aiuto", aiuto.GetPosition(), aiuto.GetSize());
    // A constant opacity, set before the window shows; without a compositor it stays opaque.
    SetTransparent(242);

    // Every way out runs the closing check: the button, Enter, Escape and the close box.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
    BindNotify(this, LEN_SETEDITVALUE, IDC_LIST_MAG, &CRMagDlg::OnListEditSetEditValue);
}

// Bundles the key that the docpages stock functions take. Warehouse, article, variant and unit
// come from ReadDocumentRow, so the result is complete only after that has run; the row's id and
// the note-or-invoice flag must be set before DoModal.
docpages::PlacedRow CRMagDlg::Placed() const
{
    docpages::PlacedRow row;
    row.idSottoMov = m_lIDSottoMov;
    row.bolla = m_bBolla;
    row.idMagazzino = m_lIDMagazzino;
    row.idArticolo = m_lIDArticolo;
    row.idVariante = m_lIDVariante;
    row.idUM = m_lIDUM;
    return row;
}

double CRMagDlg::GetMagGiac(long idReparto)
{
    return docpages::GetMagGiac(m_session, Placed(), idReparto);
}

double CRMagDlg::GetMagROrd(long idReparto)
{
    return docpages::GetMagROrd(m_session, Placed(), idReparto);
}

// The data is loaded before the window shows: if loading fails, the dialog never appears and the
// caller gets IDCANCEL. The inner block ends the wait cursor before the modal loop starts.
int CRMagDlg::DoModal()
{
    bool loaded = false;
    {
        shvw::CWaitCursor wait;
        loaded = Load();
    }
    if (!loaded)
        return IDCANCEL;
    CentreOnParent();
    return ShowModal() == wxID_OK ? IDOK : IDCANCEL;
}

// The order of steps matters: ReadDocumentRow supplies the article, unit, warehouse and department
// ids that the later queries use, BuildTree creates the lines that ReadQuantities fills, and the
// new stock is computed from those quantities last.
bool CRMagDlg::Load()
{
    SetTitle(m_bUscita ? L"Riordino Magazzino (Uscita)" : L"Riordino Magazzino (Entrata)");
    m_ilMag = CreateRepartiImages();
    m_lcMag->SetExtendedStyle(m_lcMag->GetExtendedStyle() | LVS_EX_LABELTIP);
    m_lcMag->SetImageList(m_ilMag.get(), LVSIL_SMALL);
    CProfile& profile = GetAppProfile();
    for (int col = 0; col < COL_COUNT; ++col) {
        // A stored width wins; otherwise the title's fitted width is used. Either way the column
        // gets at least 20 pixels, so it can still be seen and dragged.
        const int width = profile.GetProfileInt(
            L"Lists", kColumns[col].entry,
            TitleFitWidth(m_lcMag, kColumns[col].title, col == COL_UM ? kUnitWidth : kColumnWidth));
        m_lcMag->InsertColumn(col, kColumns[col].title, LVCFMT_LEFT, std::max(20, width));
        m_lcMag->SetColumnData(col, col == COL_QT ? 0x20002 : 0);
    }
    if (!ReadDocumentRow())
        return false;
    // The residue starts as the whole quantity; ReadQuantities takes away what is already placed
    // when a proposal is possible.
    m_fResiduo = m_fQt;

    shvw::CBoundQuery gestione;
    LONG kind = 0;
    // Gestione 1 selects LIFO and 2 FIFO. With another value both flags are false; if the read
    // fails they stay as they were and loading goes on.
    if (shvw::OpenBound(gestione, m_session, L"SELECT Gestione FROM Articoli WHERE IDArticolo = ?", {LONG(m_lIDArticolo)}) ==
            S_OK &&
        gestione.MoveFirst() == S_OK && gestione.GetValue(1, kind) == DBSTATUS_S_OK) {
        m_bLifo = kind == 1;
        m_bFifo = kind == 2;
    }

    shvw::CBoundQuery unit;
    HRESULT hr = shvw::OpenBound(unit, m_session, L"SELECT Sigla FROM UnMis WHERE IDUM = ?", {LONG(m_lIDUM)});
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    std::wstring sigla;
    // Unlike the stock method above, the unit is required: a missing row stops the load with an
    // error, and an empty abbreviation stops it without a message.
    if ((hr = unit.MoveFirst()) != S_OK) {
        GetOleError(FAILED(hr) ? hr : E_FAIL);
        return false;
    }
    if (unit.GetValue(1, sigla) != DBSTATUS_S_OK || sigla.empty())
        return false;

    std::vector<LONG> placed;
    shvw::ReadIds(m_session, L"SELECT IDSottoMov FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                  {LONG(m_lIDSottoMov), LONG(m_bBolla ? 1 : 0)}, placed);
    if (!BuildTree(sigla, !placed.empty()))
        return false;
    ReadQuantities();
    docpages::UpdateNewGiac(m_lines, m_bUscita);
    // Only an outgoing article under LIFO or FIFO gets a proposal, and only for what is not yet
    // placed. With a quantity of 10 and 4 already placed, 6 are handed to ProposeByLoads; with all
    // 10 placed nothing is proposed. The new stock is then computed again because the quantities
    // may have changed.
    if (m_bUscita && (m_bLifo || m_bFifo) && m_fResiduo > 0) {
        std::vector<LONG> departments;
        if (docpages::LoadDepartments(m_session, Placed(), m_bLifo, departments))
            docpages::ProposeByLoads(m_lines, departments, m_fResiduo);
        docpages::UpdateNewGiac(m_lines, m_bUscita);
    }
    ShowFigures();
    return true;
}

// An outgoing row takes its place from the Da side of the document, an incoming one from the A
// side. All four queries return the same seven columns in the same order, so the reading below
// serves each of them.
bool CRMagDlg::ReadDocumentRow()
{
    const wchar_t* sql = nullptr;
    if (m_bBolla)
        sql = m_bUscita ? L"SELECT Bolle.IDDa, Bolle.IDDaOther, SottoBolle.Qt, SottoBolle.IDUM, SottoBolle.IDArticolo, "
                          L"SottoBolle.IDVariante, Bolle.Data FROM Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = "
                          L"SottoBolle.IDBolla WHERE SottoBolle.IDSottoBolla = ?"
                        : L"SELECT Bolle.IDA, Bolle.IDAOther, SottoBolle.Qt, SottoBolle.IDUM, SottoBolle.IDArticolo, "
                          L"SottoBolle.IDVariante, Bolle.Data FROM Bolle LEFT JOIN SottoBolle ON Bolle.IDBolla = "
                          L"SottoBolle.IDBolla WHERE SottoBolle.IDSottoBolla = ?";
    else
        sql = m_bUscita ? L"SELECT Fatture.IDDa, Fatture.IDDaOther, SottoFatture.Qt, SottoFatture.IDUM, "
                          L"SottoFatture.IDArticolo, SottoFatture.IDVariante, Fatture.Data FROM Fatture LEFT JOIN "
                          L"SottoFatture ON Fatture.IDFattura = SottoFatture.IDFattura WHERE SottoFatture.IDSottoFattura = ?"
                        : L"SELECT Fatture.IDA, Fatture.IDAOther, SottoFatture.Qt, SottoFatture.IDUM, "
                          L"SottoFatture.IDArticolo, SottoFatture.IDVariante, Fatture.Data FROM Fatture LEFT JOIN "
                          L"SottoFatture ON Fatture.IDFattura = SottoFatture.IDFattura WHERE SottoFatture.IDSottoFattura = ?";
    shvw::CBoundQuery query;
    HRESULT hr = shvw::OpenBound(query, m_session, sql, {LONG(m_lIDSottoMov)});
    if (hr == S_OK && (hr = query.MoveFirst()) != S_OK && !FAILED(hr))
        hr = E_FAIL; // the row is gone
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    LONG value = 0;
    // Null ids become 0. A department of 0 makes BuildTree show the whole warehouse.
    m_lIDMagazzino = query.GetValue(1, value) == DBSTATUS_S_OK ? value : 0;
    m_lIDReparto = query.GetValue(2, value) == DBSTATUS_S_OK ? value : 0;
    double qt = 0;
    // A null quantity leaves m_fQt as it was, and the variant and date below are treated likewise.
    if (query.GetValue(3, qt) == DBSTATUS_S_OK)
        m_fQt = qt;
    m_lIDUM = query.GetValue(4, value) == DBSTATUS_S_OK ? value : 0;
    m_lIDArticolo = query.GetValue(5, value) == DBSTATUS_S_OK ? value : 0;
    if (query.GetValue(6, value) == DBSTATUS_S_OK)
        m_lIDVariante = value;
    DBTIMESTAMP stamp{};
    if (query.GetValue(7, stamp) == DBSTATUS_S_OK)
        m_dtData = TimeStampToOleDate(stamp);
    return true;
}

// Adds the list item and its m_lines entry together. Since m_lines only grows at the end, nItem
// must be the next free position, or the two would no longer match by index. Depth is shown as
// indentation; idReparto is 0 for the warehouse itself.
int CRMagDlg::AddLine(int nItem, const wxString& text, int image, int depth, long idReparto, const wxString& um)
{
    LVITEM item;
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM;
    item.iItem = nItem;
    item.pszText = text;
    item.iImage = image;
    item.iIndent = depth;
    item.lParam = idReparto;
    const int index = m_lcMag->InsertItem(item);
    m_lcMag->SetItemText(index, COL_UM, um);
    m_lcMag->SetItemDataEx(index, m_lIDMagazzino, idReparto);
    m_arrLivelli.push_back(static_cast<unsigned>(depth));
    docpages::RMagLine line;
    line.idReparto = idReparto;
    line.depth = depth;
    m_lines.push_back(line);
    return index;
}

void CRMagDlg::SetImage(int nItem, int image)
{
    LVITEM item;
    // The mask limits the change to the icon, leaving text, indent and item data alone.
    item.mask = LVIF_IMAGE;
    item.iItem = nItem;
    item.iImage = image;
    m_lcMag->SetItem(item);
}

// Builds one of two trees. With a department on the row, that department is the root and its stock
// includes everything below it. Without one, the root is the warehouse with id 0, its stock is
// GetMagGiac(0) as returned, and the departments' figures are not added to it. False means that
// loading must stop.
bool CRMagDlg::BuildTree(const wxString& um, bool placed)
{
    (void)placed;
    std::vector<long> shown;
    int next = 0;
    if (m_lIDReparto > 0) {
        std::vector<warehouses::RepartoRow> top;
        if (!warehouses::ReadReparti(m_session,
                                     L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti "
                                     L"WHERE IDReparto = ?",
                                     m_lIDReparto, top)) {
            GetOleError(E_FAIL);
            return false;
        }
        if (top.empty() || top.front().descrizione.empty())
            return true; // an empty list: the dialog can only be left with cancel
        AddLine(next++, top.front().descrizione.Left(50), IMG_MAGAZZINO, 0, m_lIDReparto, um);
        double giac = GetMagGiac(m_lIDReparto);
        shown.push_back(m_lIDReparto);
        // giac enters holding the root's own stock and leaves with that of its descendants added.
        if (!InsertChildren(m_lIDReparto, next, 1, um, giac, shown))
            return false;
        // More than one line means that children were added, so the root changes to the branch
        // icon.
        if (next > 1)
            SetImage(0, IMG_RAMO);
        m_lines.front().giacenza = giac;
        return true;
    }
    shvw::CBoundQuery magazzino;
    HRESULT hr = shvw::OpenBound(magazzino, m_session, L"SELECT Descrizione FROM Magazzini WHERE IDMagazzino = ?",
                                 {LONG(m_lIDMagazzino)});
    if (hr == S_OK && (hr = magazzino.MoveFirst()) != S_OK && !FAILED(hr))
        hr = E_FAIL;
    if (hr != S_OK) {
        GetOleError(hr);
        return false;
    }
    std::wstring descrizione;
    if (magazzino.GetValue(1, descrizione) != DBSTATUS_S_OK || descrizione.empty())
        return false;
    magazzino.Close();
    AddLine(next++, wxString(descrizione).Left(50), IMG_MAGAZZINO, 0, 0, um);
    m_lines.front().giacenza = GetMagGiac(0);

    std::vector<warehouses::RepartoRow> departments;
    if (!warehouses::ReadReparti(m_session,
                                 L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti "
                                 L"WHERE IDMagazzino = ? AND IDParent = 0 ORDER BY IDReparto",
                                 m_lIDMagazzino, departments)) {
        GetOleError(E_FAIL);
        return false;
    }
    // A department without a description is left out together with everything below it, since its
    // children are never read.
    for (const warehouses::RepartoRow& department : departments) {
        if (department.descrizione.empty())
            continue;
        const int index = AddLine(next++, department.descrizione.Left(50), IMG_RAMO, 1, department.key, um);
        double giac = GetMagGiac(department.key);
        // Registered before the descent, so that a parent link leading back to this department is
        // cut off.
        shown.push_back(department.key);
        if (!InsertChildren(department.key, next, 2, um, giac, shown))
            return false;
        m_lines[static_cast<size_t>(index)].giacenza = giac;
    }
    return true;
}

// Adds the descendants depth first, each child directly followed by its own subtree. nItem is the
// running insert position shared by all levels, and giac gathers the stock of the subtree: with 5
// of its own, a child holding 3 and a grandchild holding 2, the child shows 5 and the parent ends
// at 10.
bool CRMagDlg::InsertChildren(long idParent, int& nItem, int depth, const wxString& um, double& giac,
                              std::vector<long>& shown)
{
    // The level is read whole and its statement closed before descending into each child.
    std::vector<warehouses::RepartoRow> children;
    if (!warehouses::ReadReparti(m_session,
                                 L"SELECT Descrizione, IDMagazzino, IDParent, IDReparto FROM Reparti "
                                 L"WHERE IDParent = ? ORDER BY IDReparto",
                                 idParent, children)) {
        GetOleError(E_FAIL);
        return false;
    }
    for (const warehouses::RepartoRow& child : children) {
        // Parent links that loop (damaged data) would add the same rows for ever.
        if (child.descrizione.empty() || std::find(shown.begin(), shown.end(), child.key) != shown.end())
            continue;
        shown.push_back(child.key);
        const int index = AddLine(nItem++, child.descrizione.Left(50), IMG_FOGLIA, depth, child.key, um);
        double below = GetMagGiac(child.key);
        // If nItem has moved past this position after the recursion, the child has lines below it
        // and gets the branch icon.
        const int first = nItem;
        if (!InsertChildren(child.key, nItem, depth + 1, um, below, shown))
            return false;
        if (nItem > first)
            SetImage(index, IMG_RAMO);
        // The line is reached by index because the recursion appends to m_lines, which may move
        // its elements and invalidate a reference taken earlier.
        m_lines[static_cast<size_t>(index)].giacenza = below;
        giac += below;
    }
    return true;
}

// Loads the quantity placed on each line and settles the root. For a row with no placements yet,
// the root takes the whole quantity, unless LIFO or FIFO applies on the way out: then it starts at
// 0 and the residue is left for the proposal. A new row of 10 thus opens with 10 on the root, or
// with 0 there and 10 to propose.
void CRMagDlg::ReadQuantities()
{
    if (m_lines.empty())
        return;
    std::vector<LONG> placed;
    shvw::ReadIds(m_session, L"SELECT IDSottoMov FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ?",
                  {LONG(m_lIDSottoMov), LONG(m_bBolla ? 1 : 0)}, placed);
    const bool nuova = placed.empty();
    const bool proposal = m_bUscita && (m_bLifo || m_bFifo);
    for (size_t i = 1; i < m_lines.size(); ++i) {
        m_lines[i].quantita = GetMagROrd(m_lines[i].idReparto);
        if (proposal)
            m_fResiduo -= m_lines[i].quantita;
    }
    docpages::RMagLine& top = m_lines.front();
    if (proposal) {
        // m_lIDReparto is the root's id in both kinds of tree, being 0 when the root is the
        // warehouse.
        top.quantita = nuova ? 0 : GetMagROrd(m_lIDReparto);
        m_fResiduo -= top.quantita;
        // What the rounding of the placed quantities leaves over is nothing to propose.
        if (!quantity::Positive(m_fResiduo))
            m_fResiduo = 0;
    } else {
        top.quantita = nuova ? m_fQt : GetMagROrd(m_lIDReparto);
    }
}

void CRMagDlg::ShowFigures()
{
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int item = static_cast<int>(i);
        const docpages::RMagLine& line = m_lines[i];
        m_lcMag->SetItemText(item, COL_GIAC, FormatNumber(line.giacenza, 0));
        // A line whose new stock is not meant to show gets an empty cell, not a zero.
        m_lcMag->SetItemText(item, COL_NUOVA, line.nuovaShown ? FormatNumber(line.nuova, 0) : wxString());
        m_lcMag->SetItemText(item, COL_QT, FormatNumber(line.quantita, 0));
    }
}

void CRMagDlg::UpdateNewGiac()
{
    // The list's text is the source here, so the quantities take on the precision displayed.
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i].quantita = ParseNumber(m_lcMag->GetItemText(static_cast<int>(i), COL_QT), 0, 1);
    docpages::UpdateNewGiac(m_lines, m_bUscita);
    ShowFigures();
}

void CRMagDlg::OnListEditSetEditValue(VmrNotifyEvent&)
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        m_lines[i].quantita = ParseNumber(m_lcMag->GetItemText(static_cast<int>(i), COL_QT), 0, 1);
    // The quantities are adjusted against the row's total first, because the new stock is
    // calculated from them.
    docpages::TopTakesRest(m_lines, m_fQt);
    docpages::UpdateNewGiac(m_lines, m_bUscita);
    ShowFigures();
}

void CRMagDlg::OnOK()
{
    m_lcMag->SetEditValue();
    // No location to place into: nothing can be written, whichever way the user leaves.
    if (m_lines.empty()) {
        SaveColumns();
        EndModal(wxID_CANCEL);
        return;
    }
    double sum = 0;
    for (const docpages::RMagLine& line : m_lines)
        sum += line.quantita;
    // The exact comparison comes first; on a difference both sides are rounded to what the list
    // shows. A sum of 0.1 and 0.2 differs from 0.3 in its last binary digits yet passes, whereas 9
    // against 10 brings up the message and keeps the dialog open.
    if (sum != m_fQt) {
        sum = Shown(sum);
        m_fQt = Shown(m_fQt);
        if (std::fabs(sum - m_fQt) > 1e-9) {
            AfxMessageBox(L"Quantità non corrispondenti al totale del movimento!", MB_OK, this);
            return;
        }
    }
    const docpages::PlacedRow row = Placed();
    // The whole part of an OLE date is the day, so 45000.75 becomes 45000 and the time is dropped.
    const DATE day = std::floor(m_dtData.m_dt);
    // The placements go together, through the save loop: after "Annulla" on a wait the
    // quantities stay for another OK.
    const shvw::StepOutcome outcome = shvw::WriteStep(m_session, this, [&] {
        // Every line is passed on, those with quantity 0 included. The first result other than
        // S_OK ends the loop and is returned as a failure, so a partial set is not reported as
        // written.
        for (const docpages::RMagLine& line : m_lines) {
            const HRESULT hr = docpages::WritePlacement(m_session, row, line.idReparto, !m_bUscita, line.quantita, day);
            if (hr != S_OK)
                return FAILED(hr) ? hr : E_FAIL;
        }
        return S_OK;
    });
    if (outcome == shvw::StepOutcome::Waited)
        return;
    SaveColumns();
    // Only a completed write counts as OK; any other outcome that reaches this point makes DoModal
    // answer IDCANCEL.
    EndModal(outcome == shvw::StepOutcome::Written ? wxID_OK : wxID_CANCEL);
}

// Stores the widths under the keys that Load reads, with the same minimum of 20.
void CRMagDlg::SaveColumns()
{
    CProfile& profile = GetAppProfile();
    for (int col = 0; col < COL_COUNT && col < m_lcMag->GetColumnCount(); ++col)
        profile.WriteProfileInt(L"Lists", kColumns[col].entry, std::max(20, m_lcMag->GetColumnWidth(col)));
}

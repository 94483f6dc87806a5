/*
 * Moves the connection string, the filter period and the active company between the controls and
 * the page's members, and accepts a string only once it has opened. Two sessions are in play:
 * m_session, and m_sessionNew, which the connection button opens; m_bNewConn tells which of them
 * the companies dialog works on. The edit holds a masked string while m_strPassword holds the real
 * password, so ShowConn and EditedConn must be used as a pair. OpenSupported is the gate for both
 * the button and the saving of the page.
 */
#include "prefs/PrefGenDlg.h"

#include "ConnDlg.h"
#include "Lookups.h"
#include "company/DitteDialog.h"
#include "SharedUpdate.h"
#include "framework/BoundQuery.h"
#include "prefs/PrefRules.h"
#include "tables/TableDialog.h"
#include "ui/LongDatePicker.h"
#include "utl/ControlHelpers.h"
#include "win/msgbox.h"
#include "win/profile.h"

#include <wx/accel.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <memory>

wxIMPLEMENT_DYNAMIC_CLASS(CPrefGenDlg, wxPanel);

namespace {

// A probe, not a read: OpenSupported looks only at whether it prepares and executes, so a result
// without rows passes, while a database lacking the table or one of these columns is refused.
const char* const kInfoConnSql =
    "SELECT IDConn, IDDitta, Computer, Utente, IP, DataAccesso, DataUscita FROM InfoConn WHERE IDDitta = 0";

const wchar_t* const kNote =
    L"In basso è presente la stringa in formato testo usata per la connessione corrente. Se avete conoscenza delle "
    L"connessioni OLE DB è possibile scriverla direttamente, altrimenti utilizzate la connessione guidata in alto.";

// The picker gives the day; the member keeps its time of day, as a date picker over a full
// date and time does.
COleDateTime TakeDate(const CLongDatePicker& picker, const COleDateTime& member)
{
    // A picker without a valid day leaves the member as it was. Otherwise a member at 14:30 on the
    // 5th and a picked 10th give the 10th at 14:30; a member that is itself invalid contributes no
    // time, which gives midnight.
    const wxDateTime day = picker.GetValue();
    if (!day.IsValid())
        return member;
    const COleDateTimeSpan time = member.IsValid() ? member - member.DateOnly() : COleDateTimeSpan();
    return COleDateTime::FromWxDateTime(day).DateOnly() + time;
}

// The client data is the company's id itself, cast to a pointer by FillDitte, and must never be
// dereferenced. The index has to be a valid position, not wxNOT_FOUND.
LONG ItemId(const wxChoice& combo, int index)
{
    return static_cast<LONG>(reinterpret_cast<wxIntPtr>(combo.GetClientData(static_cast<unsigned>(index))));
}

} // namespace

CPrefGenDlg::CPrefGenDlg()
    : CPropertyPage(IDD, "Generale"), m_dtInizio(COleDateTime::GetCurrentTime()),
      m_dtFine(COleDateTime::GetCurrentTime())
{
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBnClickedButtonConn(); }, IDC_BUTTON_CONN);
    // The toolbar button and the Ctrl+M accelerator both arrive as this one menu event, so a
    // single handler serves them.
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { OnGestDitte(); }, ID_GEST_DITTE);
}

CPrefGenDlg::~CPrefGenDlg()
{
    // Closes only the connection this page opened; m_session is left alone.
    ReleaseNewConn();
}

wxString CPrefGenDlg::ToolTipText(int id)
{
    return id == ID_GEST_DITTE ? wxString("Visualizza ditte (Ctrl+M)") : wxString();
}

void CPrefGenDlg::BuildControls()
{
    auto* main = new wxBoxSizer(wxVERTICAL);
    m_btnConn = new CCustDrawButton(this, IDC_BUTTON_CONN, "&Connessione Server Dati...");
    main->Add(m_btnConn, 0, wxALIGN_CENTER_HORIZONTAL);
    auto* note = new wxStaticText(this, wxID_ANY, kNote);
    note->Wrap(FromDIP(440));
    main->Add(note, 0, wxEXPAND | wxTOP, 10);
    // Enter starts a new line: one pair a line.
    m_editConn = new wxTextCtrl(this, IDC_EDIT_CONN, wxString(), wxDefaultPosition, FromDIP(wxSize(440, 120)),
                                wxTE_MULTILINE | wxTE_DONTWRAP);
    main->Add(m_editConn, 1, wxEXPAND | wxTOP, 6);

    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->AddGrowableCol(1, 1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Data &Iniziale Filtro Dati:"), 0, wxALIGN_CENTER_VERTICAL);
    m_dpInizio = new CLongDatePicker(this, IDC_DATA_INIZIO);
    grid->Add(m_dpInizio, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "Data &Finale Filtro Dati:"), 0, wxALIGN_CENTER_VERTICAL);
    m_dpFine = new CLongDatePicker(this, IDC_DATA_FINE);
    grid->Add(m_dpFine, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, "&Ditta Attiva:"), 0, wxALIGN_CENTER_VERTICAL);
    // The list sorts itself, so an entry's position says nothing about the order of the rows read.
    // The company is therefore identified through ItemId and not by its index.
    m_cbDitte = new wxChoice(this, IDC_COMBO_DITTA, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxCB_SORT);
    m_pToolBar = CreateFieldToolBar(this, IDC_TOOLBAR, {{ID_GEST_DITTE, L"", TTI_TABLE, L""}});
    m_pToolBar->SetToolShortHelp(ID_GEST_DITTE, ToolTipText(ID_GEST_DITTE));
    ToolBarCustomDraw(m_pToolBar, 1);
    grid->Add(PlaceBesideField(m_cbDitte, m_pToolBar), 1, wxEXPAND);
    main->Add(grid, 0, wxEXPAND | wxTOP, 12);

    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(main, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(border);
}

void CPrefGenDlg::OnInitDialog()
{
    wxAcceleratorEntry keys[] = {{wxACCEL_NORMAL, WXK_F1, ID_HELP},
                                 {wxACCEL_CTRL, WXK_F1, ID_CONTEXT_HELP},
                                 {wxACCEL_CTRL, 'M', ID_GEST_DITTE}};
    SetAcceleratorTable(wxAcceleratorTable(3, keys));
    // The id is read before the list is filled because FillDitte looks for it there. The profile's
    // value replaces whatever m_nIDDitta held, and 0 stands for none.
    m_nIDDitta = GetAppProfile().GetProfileInt("Settings", "Ditta", 0);
    FillDitte(m_session);
}

void CPrefGenDlg::DoDataExchange(CDataExchange* pDX)
{
    // Showing the values leaves the company out: FillDitte has already selected it.
    if (!pDX->m_bSaveAndValidate) {
        m_dpInizio->SetValue(m_dtInizio.ToWxDateTime());
        m_dpFine->SetValue(m_dtFine.ToWxDateTime());
        ShowConn(m_strConn);
        return;
    }
    m_dtInizio = TakeDate(*m_dpInizio, m_dtInizio);
    m_dtFine = TakeDate(*m_dpFine, m_dtFine);
    const int selected = m_cbDitte->GetSelection();
    // The code below relies on Fail not returning: with no entry selected, ItemId would otherwise
    // be asked for index -1. PrepareCtrl comes first so that the refusal is tied to the control at
    // fault.
    const prefs::PrefRefusal refusal = prefs::CheckPeriodAndCompany(m_dtInizio, m_dtFine, selected != wxNOT_FOUND,
                                                                    IDC_DATA_FINE, IDC_COMBO_DITTA);
    if (refusal.refused()) {
        if (refusal.focusId == IDC_COMBO_DITTA)
            m_nIDDitta = 0;
        pDX->PrepareCtrl(refusal.focusId);
        pDX->Fail(refusal.message);
    }
    m_nIDDitta = ItemId(*m_cbDitte, selected);

    pDX->PrepareEditCtrl(IDC_EDIT_CONN);
    const wxString conn = EditedConn();
    // The edited string is tried on a local connection that is closed straight after, so the
    // page's own new connection is not disturbed. m_strConn changes only after the trial succeeds;
    // a string that does not open leaves the previous one in place. Fail takes no message here
    // because OpenSupported has already shown one.
    db::CDataSource source;
    db::CSession session;
    if (!OpenSupported(conn, source, session))
        pDX->Fail();
    session.Close();
    source.Close();
    m_strConn = conn;
}

void CPrefGenDlg::FillDitte(db::CSession session)
{
    m_cbDitte->Clear();
    // Fills the list and then settles the selection. A session that is not open, or a query that
    // fails, gives an empty list and the id 0 without a message. A row whose RagSoc is null is
    // skipped, and a null Nome leaves RagSoc standing alone, with no trailing space.
    shvw::CBoundQuery query;
    // Only what the list shows is read, not every company's logo and notes.
    if (session.IsOpen() &&
        shvw::OpenBound(query, session, L"SELECT IDDitta, RagSoc, Nome FROM Ditte WHERE IDDitta > ?", {LONG(0)}) == S_OK)
        for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
            LONG id = 0;
            std::wstring ragSoc, nome;
            query.GetValue(1, id);
            if (query.GetValue(2, ragSoc) != DBSTATUS_S_OK)
                continue;
            const bool hasNome = query.GetValue(3, nome) == DBSTATUS_S_OK;
            const wxString text = hasNome ? wxString(ragSoc) + " " + wxString(nome) : wxString(ragSoc);
            m_cbDitte->Append(text, reinterpret_cast<void*>(static_cast<wxIntPtr>(id)));
        }
    SetComboDropWidth(m_cbDitte);
    // m_nIDDitta is kept when the list still has it. If it is 7 and the list holds only 3 and 5,
    // the first entry in sorted order is selected and m_nIDDitta takes its id, so member and
    // selection agree.
    for (unsigned i = 0; i < m_cbDitte->GetCount(); ++i)
        if (ItemId(*m_cbDitte, static_cast<int>(i)) == m_nIDDitta) {
            m_cbDitte->SetSelection(static_cast<int>(i));
            return;
        }
    if (m_cbDitte->IsEmpty()) {
        m_nIDDitta = 0;
        return;
    }
    m_cbDitte->SetSelection(0);
    m_nIDDitta = ItemId(*m_cbDitte, 0);
}

void CPrefGenDlg::OnBnClickedButtonConn()
{
    CConnDlg dlg(nullptr);
    dlg.m_strConn = EditedConn();
    if (dlg.DoModal() != IDOK)
        return;
    // The earlier new connection has to go first, since OpenSupported opens into the same two
    // members. The flag is set only after success; after a failure it stays false and OnGestDitte
    // works on m_session again.
    ReleaseNewConn();
    if (!OpenSupported(dlg.m_strConn, m_dataSourceNew, m_sessionNew))
        return;
    m_bNewConn = true;
    FillDitte(m_sessionNew);
    m_strConn = dlg.m_strConn;
    ShowConn(m_strConn);
}

void CPrefGenDlg::OnGestDitte()
{
    // The dialog must edit the same database the list was filled from. After OK the list is read
    // again, since companies may have changed, and the id chosen in the dialog is set beforehand
    // so that FillDitte selects it.
    db::CSession& session = m_bNewConn ? m_sessionNew : m_session;
    CDitteDialog dlg;
    dlg.m_session = session;
    dlg.m_nIDDitta = m_nIDDitta;
    if (dlg.ShowModal() != wxID_OK)
        return;
    m_nIDDitta = dlg.m_nIDDitta;
    FillDitte(session);
}

wxString CPrefGenDlg::EditedConn() const
{
    // The line breaks become semicolons first, because the password can be put back only in a
    // string that parses into pairs.
    return prefs::UnmaskPassword(prefs::LinesToConn(m_editConn->GetValue()), m_strPassword);
}

void CPrefGenDlg::ShowConn(const wxString& conn)
{
    // MaskPassword also stores the real password in m_strPassword. Setting the edit by another
    // route would leave that member belonging to a different string. ChangeValue, unlike SetValue,
    // sends no text event.
    m_editConn->ChangeValue(prefs::ConnToLines(prefs::MaskPassword(conn, m_strPassword)));
}

void CPrefGenDlg::ReleaseNewConn()
{
    // The flag makes a second call harmless. The session is closed before the data source it was
    // opened on.
    if (!m_bNewConn)
        return;
    m_sessionNew.Close();
    m_dataSourceNew.Close();
    m_bNewConn = false;
}

// On true the caller owns an open source and session and must close them; on false both are
// already closed.
bool CPrefGenDlg::OpenSupported(const wxString& conn, db::CDataSource& source, db::CSession& session)
{
    wxBusyCursor wait;
    HRESULT hr = source.OpenFromInitializationString(conn.ToStdWstring().c_str());
    if (SUCCEEDED(hr))
        hr = session.Open(source);
    if (FAILED(hr)) {
        GetOleError(hr);
        session.Close();
        source.Close();
        return false;
    }
    std::unique_ptr<db::Statement> command;
    const bool supported =
        SUCCEEDED(session.GetConnection()->Prepare(kInfoConnSql, command)) && SUCCEEDED(command->Execute());
    // The statement is released before the session is closed or the database updated, so that
    // nothing prepared is still held on the connection.
    command.reset();
    if (!supported) {
        session.Close();
        source.Close();
        AfxMessageBox("Database non supportato!");
        return false;
    }
    // As the connection dialog does: a database made before brought up to date.
    shvw::BringUpToDate(session, nullptr);
    return true;
}

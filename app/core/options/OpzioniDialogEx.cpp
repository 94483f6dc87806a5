/*
 * Lets the user pick the main database and the firm's logo. The database choice just gathers in
 * the page's members: the "..." button opens a file dialog or the server dialog according to the
 * kind, and the caller acts on the members after the sheet closes with OK. The logo does not wait
 * for OK: a click on the frame loads an image, previews it, asks, and writes the file at once.
 * CLogoFrame paints the preview if there is one, otherwise the logo read from disk.
 */
#include "core/options/OpzioniDialogEx.h"

#include "core/options/OpzioniDialog.h"
#include "core/server/SQLConnDlg.h"
#include "win/durable.h"
#include "win/folders.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {
constexpr const char* kLogoFailed = "Impossibile salvare questa immagine come logo!";
}

// The etched frame that shows the stored logo, or the image being chosen until the user
// answers; a click on it chooses a new logo.
class CLogoFrame : public wxWindow {
public:
    // The full repaint on resize is needed because the picture is stretched to the whole client
    // area. wxBG_STYLE_PAINT leaves the background to OnPaint, which clears it itself.
    CLogoFrame(wxWindow* parent, int id)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(152, 92), wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE)
    {
        SetCursor(wxCursor(wxCURSOR_HAND));
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &CLogoFrame::OnPaint, this);
        LoadStored();
    }

    // Reads logo.jpg again; false when it exists but does not load.
    bool LoadStored()
    {
        // Emptied first, so that a logo file that has gone no longer shows. Nothing is repainted
        // here; the caller refreshes.
        m_logo = wxImage();
        const wxString file = LogoFilePath();
        // Having no logo yet is a normal state, not a failure.
        if (!wxFileName::FileExists(file))
            return true;
        wxLogNull quiet; // a broken file is reported by the caller, not by wx's log window
        // The type is detected from the content, because SaveLogo puts a BMP under the name
        // logo.jpg.
        return m_logo.LoadFile(file, wxBITMAP_TYPE_ANY);
    }

    void SetPreview(const wxImage& image)
    {
        m_preview = image;
        Refresh();
        // Paints at once, since a modal question follows and the user must see the image while
        // answering it.
        Update();
    }
    void ClearPreview()
    {
        m_preview = wxImage();
        Refresh();
    }

private:
    // Fills the rectangle without keeping the image's proportions. An empty rectangle is left out
    // because Scale needs positive sizes; a frame 2 pixels wide would give the stored logo a width
    // of 0.
    static void Stretch(wxDC& dc, const wxImage& image, const wxRect& rect)
    {
        if (rect.width <= 0 || rect.height <= 0)
            return;
        dc.DrawBitmap(wxBitmap(image.Scale(rect.width, rect.height, wxIMAGE_QUALITY_NORMAL)), rect.GetTopLeft());
    }

    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxRect rect(GetClientSize());
        dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
        dc.Clear();
        // Etched outline.
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
        dc.DrawRectangle(rect.x + 1, rect.y + 1, rect.width - 1, rect.height - 1);
        // Drawn second and one pixel up and left, so the shadow covers the highlight where the two
        // cross and the line looks etched.
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(rect.x, rect.y, rect.width - 1, rect.height - 1);

        if (m_preview.IsOk()) {
            Stretch(dc, m_preview, rect);
        } else if (m_logo.IsOk()) {
            dc.SetPen(*wxBLACK_PEN);
            dc.DrawRectangle(rect);
            // At the starting size of 152 by 92 this leaves 150 by 90 inside the black line, the
            // same 5:3 as the 100x60 in the page's hint.
            Stretch(dc, m_logo, wxRect(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2));
        }
    }

    wxImage m_logo;
    wxImage m_preview;
};

wxString LogoFilePath()
{
    return wxFileName(GetUserDataFolder("Velmora", "Brivolta"), "logo.jpg").GetFullPath();
}

bool SaveLogo(const wxImage& image)
{
    const wxFileName target(LogoFilePath());
    if (!wxFileName::DirExists(target.GetPath()) && !wxFileName::Mkdir(target.GetPath(), 0700, wxPATH_MKDIR_FULL))
        return false;
    // The image is written beside the target and put in its place afterwards, so a failed write
    // leaves the old logo as it was.
    const wxString temp = MakeTempFileBeside(target.GetFullPath());
    if (temp.empty())
        return false;
    wxLogNull quiet;
    // BMP whatever the name says: the readers of the logo go by the content.
    if (!image.SaveFile(temp, wxBITMAP_TYPE_BMP)) {
        wxRemoveFile(temp);
        return false;
    }
    return DurableReplaceFile(temp, target.GetFullPath());
}

COpzioniDialogEx::COpzioniDialogEx() : CPropertyPage(IDD, "Archivi") {}

void COpzioniDialogEx::BuildControls()
{
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_STATIC, "Tipo di archivio:"), 0, wxALIGN_CENTER_VERTICAL);
    // What the program really opens: its own database file, or the shared PostgreSQL server.
    const wxString kinds[] = {"File di database locale .mdb", "Archivio su server PostgreSQL"};
    // The row number is stored as the kind, so the order of the rows must match KIND_FILE 0 and
    // KIND_SERVER 1.
    grid->Add(new wxChoice(this, IDC_COMBO_TIPOARCHIVIO, wxDefaultPosition, wxDefaultSize, 2, kinds), 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_STATIC, "Archivio:"), 0, wxALIGN_CENTER_VERTICAL);
    auto* archive = new wxBoxSizer(wxHORIZONTAL);
    archive->Add(new wxTextCtrl(this, IDC_EDIT_ARCHIVIO, wxString(), wxDefaultPosition, wxSize(320, -1), wxTE_READONLY),
                 1, wxALIGN_CENTER_VERTICAL);
    archive->Add(new wxButton(this, IDC_BUTTON_ARCHIVIO, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                 wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
    grid->Add(archive, 1, wxEXPAND);

    auto* logo = new wxBoxSizer(wxHORIZONTAL);
    m_pLogo = new CLogoFrame(this, IDC_STATIC_LOGO);
    logo->Add(m_pLogo, 0, wxRIGHT, 10);
    auto* hint = new wxStaticText(this, wxID_STATIC,
                                  "Per inserire il logo fare clic sullo spazio qui a sinistra. L'immagine verrà "
                                  "ridimensionata in base alle proporzioni accettate.\n(100x60)");
    hint->Wrap(260);
    logo->Add(hint, 1, wxALIGN_CENTER_VERTICAL);

    auto* main = new wxBoxSizer(wxVERTICAL);
    main->Add(grid, 0, wxEXPAND | wxALL, 10);
    main->Add(logo, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(main);

    Bind(wxEVT_BUTTON, &COpzioniDialogEx::OnBnClickedButtonArchivio, this, IDC_BUTTON_ARCHIVIO);
    Bind(wxEVT_CHOICE, &COpzioniDialogEx::OnCbnSelendokComboTipoArchivio, this, IDC_COMBO_TIPOARCHIVIO);
    // Bound on the frame itself: mouse events do not travel up to the parent window as command
    // events do.
    m_pLogo->Bind(wxEVT_LEFT_UP, &COpzioniDialogEx::OnStnClickedLogo, this);
    Bind(wxEVT_MENU, &COpzioniDialogEx::OnHelp, this, ID_HELP);
}

bool COpzioniDialogEx::TransferDataToWindow()
{
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(IDC_COMBO_TIPOARCHIVIO)))
        combo->SetSelection(m_nTipoArchivio == KIND_FILE || m_nTipoArchivio == KIND_SERVER ? m_nTipoArchivio
                                                                                          : wxNOT_FOUND);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_ARCHIVIO)))
        edit->ChangeValue(m_strArchivio);
    return true;
}

// Server, user and password have no control on this page, so they are not read here; the
// connection dialog sets them.
bool COpzioniDialogEx::TransferDataFromWindow()
{
    if (auto* combo = dynamic_cast<wxChoice*>(FindWindow(IDC_COMBO_TIPOARCHIVIO)))
        m_nTipoArchivio = combo->GetSelection();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_ARCHIVIO)))
        m_strArchivio = edit->GetValue();
    return true;
}

void COpzioniDialogEx::OnBnClickedButtonArchivio(wxCommandEvent&)
{
    // Takes in a kind changed since the page was filled; without it the wrong dialog could open.
    TransferDataFromWindow();
    if (m_nTipoArchivio == KIND_FILE) {
        const wxFileName current(m_strArchivio);
        wxFileDialog dlg(this, "Selezione File Database", current.GetPath(), current.GetFullName(),
                         "File di database locale|*.mdb;*.mde", wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dlg.ShowModal() != wxID_OK)
            return;
        // The server members keep their values; the file form of the connection string does not
        // use them.
        m_strArchivio = dlg.GetPath();
    } else if (m_nTipoArchivio == KIND_SERVER) {
        CSQLConnDlg dlg(this);
        dlg.m_strDatabase = m_strArchivio;
        dlg.m_strServer = m_strServer;
        dlg.m_strPassword = m_strPassword;
        dlg.m_strUser = m_strUser;
        if (dlg.DoModal() != IDOK)
            return;
        // The four values are copied together after OK, so a cancelled dialog leaves the earlier
        // login whole.
        m_strArchivio = dlg.m_strDatabase;
        m_strServer = dlg.m_strServer;
        m_strPassword = dlg.m_strPassword;
        m_strUser = dlg.m_strUser;
    } else {
        return;
    }
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_ARCHIVIO)))
        edit->ChangeValue(m_strArchivio);
}

// The old text names an archive of the kind selected before, so it is emptied. The member follows
// at the next TransferDataFromWindow.
void COpzioniDialogEx::OnCbnSelendokComboTipoArchivio(wxCommandEvent&)
{
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(IDC_EDIT_ARCHIVIO)))
        edit->ChangeValue(wxString());
}

void COpzioniDialogEx::OnStnClickedLogo(wxMouseEvent& event)
{
    event.Skip();
    const wxString appName = wxTheApp ? wxTheApp->GetAppDisplayName() : wxString("Brivolta");
    wxFileDialog dlg(this, appName + " : Selezione Immagine", wxString(), wxString(),
                     "Tutti i documenti immagine |*.bmp;*.jpeg;*.png;*.jpg;*.gif;*.emf;*.ico;*.wmf;*.tiff",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dlg.ShowModal() != wxID_OK)
        return;
    wxImage image;
    {
        wxLogNull quiet;
        if (!image.LoadFile(dlg.GetPath(), wxBITMAP_TYPE_ANY)) {
            AfxMessageBox(kLogoFailed, MB_ICONWARNING, this);
            return;
        }
    }
    m_pLogo->SetPreview(image);
    if (AfxMessageBox("Salvare questa immagine come proprio logo?", MB_YESNO | MB_ICONQUESTION, this) == IDYES) {
        if (!SaveLogo(image))
            AfxMessageBox(kLogoFailed, MB_ICONWARNING, this);
        // Read back from disk, so the frame shows what is really stored: after a failed save, that
        // is the old logo.
        m_pLogo->LoadStored();
    } else if (!m_pLogo->LoadStored()) {
        AfxMessageBox(kLogoFailed, MB_ICONWARNING, this);
    }
    // Comes last because its refresh paints the logo just read; until then the preview hides it.
    m_pLogo->ClearPreview();
}

void COpzioniDialogEx::OnHelp(wxCommandEvent&)
{
    SendOptionsHelp(this);
}

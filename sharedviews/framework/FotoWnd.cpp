/*
 * A box that shows a photo and lets the user choose, scan, edit, delete or zoom it. New pictures
 * go through SetPicture, which encodes them as JPEG and refuses those that are too large, while
 * LoadJpeg takes bytes that are already encoded; both end in Accept. The decoded m_image, its
 * encoded m_jpeg and the scaled copy m_scaled describe the same photo and have to change together.
 * A click in the top right corner opens the menu, and one elsewhere starts the file selection.
 */
#include "FotoWnd.h"

#include "FotoView.h"
#include "ImageEditor.h"
#include "ScanDlg.h"
#include "res/Foto.xpm"
#include "utl/Format.h"
#include "win/hostapp.h"
#include "win/msgbox.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/settings.h>

#include <memory>

namespace {

// The JPEG handler stands for the whole set: when it is registered, nothing is added. The
// functions here that read or write images call this first, so the application need not have done
// it.
void EnsureImageHandlers()
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
        wxInitAllImageHandlers();
}

const wxString kImpossibile = "Impossibile modificare l'immagine!";

} // namespace

// Returns an empty vector both for an invalid image and for a failed encoding; logging is
// silenced, so no message appears.
std::vector<std::uint8_t> EncodeFotoJpeg(const wxImage& image)
{
    std::vector<std::uint8_t> bytes;
    if (!image.IsOk())
        return bytes;
    EnsureImageHandlers();
    wxMemoryOutputStream out;
    wxLogNull quiet;
    if (!image.SaveFile(out, wxBITMAP_TYPE_JPEG))
        return bytes;
    bytes.resize(out.GetSize());
    if (!bytes.empty())
        out.CopyTo(bytes.data(), bytes.size());
    return bytes;
}

wxImage DecodeFoto(const void* data, std::size_t size)
{
    wxImage image;
    // Missing data gives an invalid image, the same result as unreadable data, so callers need
    // just one IsOk test.
    if (!data || size == 0)
        return image;
    EnsureImageHandlers();
    wxMemoryInputStream in(data, size);
    wxLogNull quiet; // a picture that cannot be read is the caller's case, not a log window's
    if (!image.LoadFile(in, wxBITMAP_TYPE_ANY))
        return wxImage();
    return image;
}

wxString FotoSizeMessage(std::size_t bytes)
{
    // The size is shown in units of 1024 bytes, so 204800 bytes read as 200 KB. The accented text
    // goes through FromUTF8 because a plain narrow literal would be converted by the current
    // locale.
    return wxString::FromUTF8("La dimensione dell'immagine è ") + FormatNumber(static_cast<double>(bytes) / 1024.0, 0) +
           " KB" + " e non è indicata per essere gestita in un database" +
           wxString::FromUTF8(" in quanto l'archivio aumenterebbe a dismisura.") +
           wxString::FromUTF8(" Utilizzare un'immagine minore di 150 KB.");
}

// Hands back the encoded bytes with the verdict, so that SetPicture stores exactly what was
// measured and does not encode twice.
FotoJpeg TestFotoSize(const wxImage& image)
{
    FotoJpeg result;
    result.bytes = EncodeFotoJpeg(image);
    result.fits = FotoFitsColumn(result.bytes.size());
    return result;
}

// Allows creation by class name: the default constructor runs first and Create follows.
wxIMPLEMENT_DYNAMIC_CLASS(CFotoWnd, wxWindow);

wxBEGIN_EVENT_TABLE(CFotoWnd, wxWindow)
    EVT_PAINT(CFotoWnd::OnPaint)
    EVT_LEFT_DOWN(CFotoWnd::OnLButtonDown)
    EVT_MOTION(CFotoWnd::OnMouseMove)
    EVT_LEAVE_WINDOW(CFotoWnd::OnMouseLeave)
    EVT_MENU(CFotoWnd::ID_FOTO_SELECT, CFotoWnd::OnFotoSelect)
    EVT_MENU(CFotoWnd::ID_FOTO_ACQUIRE, CFotoWnd::OnFotoAcquire)
    EVT_MENU(CFotoWnd::ID_FOTO_MODIFY, CFotoWnd::OnFotoModify)
    EVT_MENU(CFotoWnd::ID_FOTO_DELETE, CFotoWnd::OnFotoDelete)
    EVT_MENU(CFotoWnd::ID_VIEW_ALL, CFotoWnd::OnViewAll)
    EVT_MENU(CFotoWnd::ID_VIEW_2, CFotoWnd::OnView2)
    EVT_MENU(CFotoWnd::ID_VIEW_4, CFotoWnd::OnView4)
    EVT_MENU(CFotoWnd::ID_VIEW_8, CFotoWnd::OnView8)
    EVT_MENU(CFotoWnd::ID_VIEW_24, CFotoWnd::OnView24)
    EVT_MENU(CFotoWnd::ID_VIEW_50, CFotoWnd::OnView50)
wxEND_EVENT_TABLE()

CFotoWnd::CFotoWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    Create(parent, id, pos, size, style);
}

bool CFotoWnd::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
{
    // wxAutoBufferedPaintDC, used in OnPaint, also expects this style.
    SetBackgroundStyle(wxBG_STYLE_PAINT); // the paint covers the whole box
    return wxWindow::Create(parent, id, pos, size, style | wxFULL_REPAINT_ON_RESIZE);
}

// The zoom window is not closed: it has its own copy of the photo and lives on.
CFotoWnd::~CFotoWnd() = default;

// Keeps the given bytes as they are, with no second encoding and no size test. Data that cannot be
// decoded empties the box, unlike SetPicture, which leaves the current photo in place when it
// fails.
bool CFotoWnd::LoadJpeg(const void* data, std::size_t size)
{
    const wxImage image = DecodeFoto(data, size);
    if (!image.IsOk()) {
        ClearPhoto();
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    Accept(image, std::vector<std::uint8_t>(bytes, bytes + size));
    return true;
}

bool CFotoWnd::SetPicture(const wxImage& image)
{
    if (!image.IsOk())
        return false;
    FotoJpeg jpeg = TestFotoSize(image);
    // Too large a photo is reported to the user here, so callers can ignore the result.
    if (!jpeg.fits) {
        AfxMessageBox(FotoSizeMessage(jpeg.bytes.size()), MB_OK, this);
        return false;
    }
    Accept(image, std::move(jpeg.bytes));
    return true;
}

void CFotoWnd::Accept(const wxImage& image, std::vector<std::uint8_t> jpeg)
{
    m_image = image;
    m_jpeg = std::move(jpeg);
    // Draw compares just the size of the scaled copy, so without this reset a new photo in an
    // unchanged box would still show the old one.
    m_scaled = wxBitmap();
    Refresh();
}

void CFotoWnd::ClearPhoto()
{
    m_image = wxImage();
    m_jpeg.clear();
    m_scaled = wxBitmap();
    Refresh();
}

bool CFotoWnd::IsInHotCorner(const wxPoint& p) const
{
    // The triangle (right - 15, top), (right - 1, top), (right - 1, top + 14): the points
    // right of its diagonal.
    const int right = GetClientSize().x;
    const int dx = p.x - (right - 15);
    // With a client width of 100 the triangle starts at x = 85. At x = 90, dx is 5, so y from 0 to
    // 5 is inside and y = 6 is outside. Draw fills the same triangle, so the two must be changed
    // together.
    return p.y >= 0 && p.x < right && dx >= 0 && p.y <= 14 && p.y <= dx;
}

const wxBitmap& CFotoWnd::Placeholder()
{
    // Drawn only on a screen of 24 bits or more; on a shallower one the box draws its text.
    if (!m_bPlaceholderTried) {
        int depth = wxDisplayDepth();
        // An unknown depth counts as a shallow screen, which leads to the text.
        if (depth <= 0)
            depth = 8;
        if (depth >= 24) {
            // Set just on this branch, so on a shallow screen the depth is tested again at the
            // next paint and the picture can still appear if it rises.
            m_bPlaceholderTried = true;
            m_placeholder = wxBitmap(Foto_xpm);
        }
    }
    return m_placeholder;
}

void CFotoWnd::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Draw(dc);
}

void CFotoWnd::Draw(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxRect client(size);
    // Leaves one pixel for the border. In a very small box this becomes empty, and the tests below
    // then skip the scaling, which needs a size above zero.
    const wxRect inside = wxRect(client).Deflate(1);

    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_APPWORKSPACE)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(client);

    if (m_image.IsOk() && !inside.IsEmpty()) {
        // Stretched to the box: the proportions are not kept.
        if (!m_scaled.IsOk() || m_scaled.GetSize() != inside.GetSize())
            m_scaled = wxBitmap(m_image.Scale(inside.width, inside.height, wxIMAGE_QUALITY_HIGH));
        dc.DrawBitmap(m_scaled, inside.GetTopLeft());
    } else if (!inside.IsEmpty()) {
        const wxBitmap& placeholder = Placeholder();
        wxWindow* parent = GetParent();
        dc.SetFont(parent ? parent->GetFont() : GetFont());
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (placeholder.IsOk()) {
            const wxImage image = placeholder.ConvertToImage().Scale(inside.width, inside.height);
            dc.DrawBitmap(wxBitmap(image), inside.GetTopLeft());
        } else {
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
            dc.DrawRectangle(inside);
            dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
            dc.DrawLabel("Immagine", inside, wxALIGN_CENTER);
        }
        const wxString hint = "Click qui per selezionare un'immagine";
        // The hint is left out when it is wider than the box. Otherwise it starts at the top of a
        // band 50 high in the middle: in a box 150 high the band begins at 50.
        if (dc.GetTextExtent(hint).x < client.width) {
            wxRect band = client;
            if (band.height > 50) {
                band.y += (band.height - 50) / 2;
                band.height = 50;
            }
            dc.SetTextForeground(wxColour(90, 90, 90));
            dc.DrawLabel(hint, band, wxALIGN_CENTER_HORIZONTAL | wxALIGN_TOP);
        }
    }

    // Drawn last so that the corner stays visible over the photo or the placeholder.
    const int right = size.x;
    const wxPoint corner[3] = {{right - 15, 0}, {right - 1, 0}, {right - 1, 14}};
    const wxColour colour = wxSystemSettings::GetColour(m_bHot ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(wxPen(colour));
    dc.SetBrush(wxBrush(colour));
    dc.DrawPolygon(3, corner);
}

void CFotoWnd::SetHot(bool hot)
{
    // Called at each mouse movement, so it repaints only when the state really changes, and then
    // just the small square around the triangle.
    if (hot == m_bHot)
        return;
    m_bHot = hot;
    RefreshRect(wxRect(GetClientSize().x - 16, 0, 16, 16));
}

void CFotoWnd::OnMouseMove(wxMouseEvent& event)
{
    SetHot(IsInHotCorner(event.GetPosition()));
    event.Skip();
}

void CFotoWnd::OnMouseLeave(wxMouseEvent& event)
{
    SetHot(false);
    event.Skip();
}

// The caller owns the menu, and the menu owns its submenu. Without a photo it offers just the two
// ways to get one.
wxMenu* CFotoWnd::CreateFotoMenu() const
{
    auto* menu = new wxMenu;
    menu->Append(ID_FOTO_SELECT, "&Scegli");
    menu->Append(ID_FOTO_ACQUIRE, "&Acquisisci");
    if (HasPhoto()) {
        menu->Append(ID_FOTO_MODIFY, "&Modifica");
        menu->Append(ID_FOTO_DELETE, "&Cancella");
        auto* view = new wxMenu;
        view->Append(ID_VIEW_ALL, "&Reale");
        view->Append(ID_VIEW_2, "&Zoom x 2");
        view->Append(ID_VIEW_4, "Zoom x &4");
        view->Append(ID_VIEW_8, "Zoom x &8");
        view->Append(ID_VIEW_24, "Zoom x &24");
        view->Append(ID_VIEW_50, "Zoom x &50");
        menu->AppendSubMenu(view, "&Visualizza");
    }
    return menu;
}

void CFotoWnd::OnLButtonDown(wxMouseEvent& event)
{
    if (IsInHotCorner(event.GetPosition())) {
        // The pointer frees the menu once PopupMenu has returned. The chosen command reaches this
        // window through the event table.
        std::unique_ptr<wxMenu> menu(CreateFotoMenu());
        PopupMenu(menu.get(), wxPoint(GetClientSize().x - 15, 0));
        return;
    }
    wxCommandEvent select(wxEVT_MENU, ID_FOTO_SELECT);
    OnFotoSelect(select);
}

void CFotoWnd::OnFotoSelect(wxCommandEvent&)
{
    const wxString appName = HostAppName();
    wxFileDialog dlg(this, appName + " : Selezione Immagine", wxString(), wxString(),
                     "Tutti i documenti immagine |*.bmp;*.jpeg;*.png;*.jpg;*.gif;*.emf;*.ico;*.wmf;*.tiff",
                     wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling leaves the current photo as it was.
    if (dlg.ShowModal() != wxID_OK)
        return;
    // A file that cannot be read (EMF and WMF have no reader here) is ignored.
    EnsureImageHandlers();
    wxImage image;
    {
        // The block limits the silence to reading the file.
        wxLogNull quiet;
        if (!image.LoadFile(dlg.GetPath(), wxBITMAP_TYPE_ANY))
            return;
    }
    SetPicture(image);
}

void CFotoWnd::OnFotoAcquire(wxCommandEvent&)
{
    // Lives until the function ends, so it covers the scan and also the message SetPicture may
    // show.
    CMainWindowDisabler disabled;
    const wxImage image = AcquireScannerImage(this);
    if (image.IsOk())
        SetPicture(image);
}

void CFotoWnd::OnFotoModify(wxCommandEvent&)
{
    if (!HasPhoto())
        return;
    // The stored bytes are preferred because encoding the image again would lose quality; that
    // happens just when there are none.
    const std::vector<std::uint8_t> jpeg = m_jpeg.empty() ? EncodeFotoJpeg(m_image) : m_jpeg;
    std::vector<std::uint8_t> edited;
    switch (EditJpegExternally(jpeg, edited)) {
    case EditResult::NoEditor:
        AfxMessageBox("Nessun programma installato per modificare immagini bitmap!", MB_OK, this);
        return;
    case EditResult::Failed:
        AfxMessageBox(kImpossibile, MB_OK, this);
        return;
    case EditResult::Unchanged:
        return; // nothing to reload: a second encoding would only lose quality
    case EditResult::Edited:
        break;
    }
    const wxImage image = DecodeFoto(edited.data(), edited.size());
    if (!image.IsOk()) {
        AfxMessageBox(kImpossibile, MB_OK, this);
        return;
    }
    // The edited picture goes through the usual size test, so an edit that makes it too large is
    // refused and the earlier photo stays.
    SetPicture(image);
}

void CFotoWnd::OnFotoDelete(wxCommandEvent&)
{
    ClearPhoto();
}

void CFotoWnd::CreateAndView(int zoom)
{
    if (!HasPhoto())
        return;
    // One zoom window per box: the previous one goes before the next is made.
    if (m_wndView)
        m_wndView->Destroy();
    auto* view = new CFotoView;
    if (!view->Create(m_image, zoom)) {
        // After a failed Create nobody else holds the frame, so it is deleted here. Once created,
        // it is left to wxWidgets, and Destroy is the way to end it.
        delete view;
        return;
    }
    m_wndView = view;
    view->Show();
    view->Update();
}

// The photo box of record pages: shows a record's photo stretched to its size (or a placeholder
// with a hint), and offers, from the triangle in its top-right corner, to choose a picture file,
// acquire one from a scanner, edit it in the desktop's image program, delete it and view it
// zoomed. A click anywhere else chooses a file at once.
//
// Every picture that enters the box is converted to JPEG and refused when the JPEG is larger
// than the photo columns hold; the box keeps those JPEG bytes beside the picture, so that a
// store writes exactly them (no second encoding that would degrade the photo or outgrow the
// column). Pictures stay in memory; only the external editor gets a file.
#pragma once

#include "FotoView.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class wxMenu;

// The largest JPEG a photo column holds, in bytes.
inline constexpr std::size_t kMaxFotoBytes = 150000;

// True when JPEG bytes of this size fit the photo column.
constexpr bool FotoFitsColumn(std::size_t bytes) { return bytes <= kMaxFotoBytes; }

// The picture as JPEG, as the photo columns store it; empty when it cannot be encoded.
std::vector<std::uint8_t> EncodeFotoJpeg(const wxImage& image);

// Decodes a picture held in memory (any format the image handlers know); not Ok when it cannot.
wxImage DecodeFoto(const void* data, std::size_t size);

// The message shown for a picture whose JPEG form is too large.
wxString FotoSizeMessage(std::size_t bytes);

// The size test every picture passes before it enters a box: its JPEG form, and whether that
// fits the column. A picture that cannot be encoded has no JPEG and passes (it is taken as it
// is, and a later store finds nothing to write).
struct FotoJpeg {
    std::vector<std::uint8_t> bytes;
    bool fits = true;
};
FotoJpeg TestFotoSize(const wxImage& image);

class CFotoWnd : public wxWindow {
public:
    // Command ids of the corner menu.
    enum {
        ID_FOTO_SELECT = 1025,
        ID_FOTO_ACQUIRE = 1026,
        ID_FOTO_MODIFY = 1027,
        ID_FOTO_DELETE = 1028,
        ID_VIEW_2 = 1029,
        ID_VIEW_4 = 1030,
        ID_VIEW_8 = 1031,
        ID_VIEW_24 = 1032,
        ID_VIEW_50 = 1033,
        ID_VIEW_ALL = 1034,
    };

    CFotoWnd() = default;
    CFotoWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = 0);
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
    ~CFotoWnd() override;

    // The photo shown; not Ok when the box is empty.
    const wxImage* GetImage() const { return &m_image; }
    bool HasPhoto() const { return m_image.IsOk(); }

    // The JPEG bytes a store writes: those the photo passed the size test with, or those it was
    // loaded with. Empty when the box is empty (or the picture could not be encoded).
    const std::vector<std::uint8_t>& GetJpegBytes() const { return m_jpeg; }

    // Shows the photo stored as these JPEG bytes and keeps them; false (and an empty box) when
    // they are not a picture.
    bool LoadJpeg(const void* data, std::size_t size);
    // Takes a picture as the user's choice would: the size test first; false (box unchanged,
    // size message shown) when it is refused. A picture that is not Ok is ignored.
    bool SetPicture(const wxImage& image);
    // Empties the box.
    void ClearPhoto();

    // The corner menu as it would open now (the caller owns it).
    wxMenu* CreateFotoMenu() const;
    // The triangle of the corner menu, in client coordinates.
    bool IsInHotCorner(const wxPoint& point) const;

    // Paints the box as it looks now (what its paint handler draws).
    void Draw(wxDC& dc);

    // The zoom window last opened by the box, while it is open.
    CFotoView* GetZoomView() const { return m_wndView.get(); }
    void CreateAndView(int zoom);

    void OnFotoSelect(wxCommandEvent& event);
    void OnFotoAcquire(wxCommandEvent& event);
    void OnFotoModify(wxCommandEvent& event);
    void OnFotoDelete(wxCommandEvent& event);
    void OnViewAll(wxCommandEvent&) { CreateAndView(1); }
    void OnView2(wxCommandEvent&) { CreateAndView(2); }
    void OnView4(wxCommandEvent&) { CreateAndView(4); }
    void OnView8(wxCommandEvent&) { CreateAndView(8); }
    void OnView24(wxCommandEvent&) { CreateAndView(24); }
    void OnView50(wxCommandEvent&) { CreateAndView(50); }

private:
    void OnPaint(wxPaintEvent& event);
    void OnLButtonDown(wxMouseEvent& event);
    void OnMouseMove(wxMouseEvent& event);
    void OnMouseLeave(wxMouseEvent& event);
    void SetHot(bool hot);
    void Accept(const wxImage& image, std::vector<std::uint8_t> jpeg);
    const wxBitmap& Placeholder();

    wxImage m_image;
    std::vector<std::uint8_t> m_jpeg;
    wxBitmap m_scaled;       // the photo at the size last painted
    wxBitmap m_placeholder;  // loaded on the first paint without a photo, on a deep screen
    bool m_bPlaceholderTried = false;
    bool m_bHot = false;
    wxWeakRef<CFotoView> m_wndView;

    wxDECLARE_DYNAMIC_CLASS(CFotoWnd);
    wxDECLARE_EVENT_TABLE();
};

/*
 * Builds a dialog with a photo box above a hyperlink edit and supplies the helpers its tests need:
 * generated images, painting off the screen, reading single pixels and counting the entries of the
 * private temporary folder.
 */
#include "PhotoTestDlg.h"

#include "win/folders.h"

#include <wx/dcmemory.h>
#include <wx/sizer.h>

#include <random>

namespace phototest {

CPhotoTestDlg::CPhotoTestDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Prova foto")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // Both controls are children of the dialog, which destroys them; the two members only point to
    // them.
    foto = new CFotoWnd(this, IDC_FOTO, wxDefaultPosition, wxSize(240, 320));
    edit = new CHyperEdit(this, IDC_MAIL, wxString(), wxDefaultPosition, wxSize(300, -1));
    sizer->Add(foto, 0, wxALL, 8);
    sizer->Add(edit, 0, wxALL, 8);
    SetSizerAndFit(sizer);
}

wxImage Solid(int width, int height, const wxColour& colour)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), colour.Red(), colour.Green(), colour.Blue());
    return image;
}

wxImage Noise(int width, int height, unsigned seed)
{
    wxImage image(width, height);
    std::mt19937 random(seed);
    unsigned char* data = image.GetData();
    // Three bytes per pixel are filled, and the same seed gives the same picture again.
    for (int i = 0; i < width * height * 3; ++i)
        data[i] = static_cast<unsigned char>(random() & 0xFF);
    return image;
}

void SavePicture(const wxImage& image, const std::filesystem::path& file)
{
    image.SaveFile(file.string());
}

wxImage Painted(const wxSize& size, const std::function<void(wxDC&, const wxSize&)>& paint)
{
    wxBitmap bitmap(size);
    {
        // The context must end before the conversion, as it holds the bitmap until then.
        wxMemoryDC dc(bitmap);
        paint(dc, size);
    }
    return bitmap.ConvertToImage();
}

wxColour ColourAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

std::size_t TempFileCount()
{
    const wxString folder = GetPrivateTempFolder("Velmora", "Brivolta");
    std::size_t count = 0;
    std::error_code error;
    // A folder that cannot be opened gives 0 instead of an exception.
    for (auto it = std::filesystem::directory_iterator(std::string(folder.utf8_str()), error);
         !error && it != std::filesystem::directory_iterator(); ++it)
        ++count;
    return count;
}

} // namespace phototest

// The test host of the photo box and the hyperlink edit: a small non-modal dialog over the
// test frame, as a record page would hold them.
#pragma once

#include "FotoWnd.h"
#include "HyperEdit.h"

#include <wx/dialog.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <filesystem>
#include <functional>
#include <string>

namespace phototest {

class CPhotoTestDlg : public wxDialog {
public:
    enum { IDC_FOTO = 481, IDC_MAIL = 3273 };
    explicit CPhotoTestDlg(wxWindow* parent);
    CFotoWnd* foto = nullptr;
    CHyperEdit* edit = nullptr;
};

// A picture of one colour.
wxImage Solid(int width, int height, const wxColour& colour);
// A picture of noise, whose JPEG form grows with its size.
wxImage Noise(int width, int height, unsigned seed = 1);
// Writes the picture in the format of the file's extension.
void SavePicture(const wxImage& image, const std::filesystem::path& file);
// What a paint function draws on a picture of this size (off the screen, which other tests'
// windows may cover).
wxImage Painted(const wxSize& size, const std::function<void(wxDC&, const wxSize&)>& paint);
wxColour ColourAt(const wxImage& image, int x, int y);
// Every file in the private temporary folder.
std::size_t TempFileCount();

} // namespace phototest

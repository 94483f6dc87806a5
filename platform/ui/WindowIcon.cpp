/*
 * Collects a theme's PNG icons into a bundle and hands bundles to GTK as the default window icons,
 * whose number can be read back.
 */
#include "ui/WindowIcon.h"

#include <wx/bitmap.h>
#include <wx/filename.h>

#include <gtk/gtk.h>

#include <vector>

wxIconBundle LoadThemeIcons(const wxString& strThemeFolder, const wxString& strName)
{
    wxIconBundle icons;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const wxString path = wxFileName(wxString::Format("%s/%dx%d/apps", strThemeFolder, size, size), strName + ".png")
                                  .GetFullPath();
        if (!wxFileName::FileExists(path))
            continue;
        wxIcon icon;
        // A file that fails to load costs only its own size.
        if (icon.LoadFile(path, wxBITMAP_TYPE_PNG))
            icons.AddIcon(icon);
    }
    return icons;
}

void SetDefaultWindowIcons(const wxIconBundle& icons)
{
    // GTK keeps a default icon list for every window that has none; wx has no call for it.
    GList* list = nullptr;
    // The GList holds bare pixbuf pointers owned by these bitmaps, so they must live until GTK has
    // taken its references below.
    std::vector<wxBitmap> bitmaps;
    bitmaps.reserve(icons.GetIconCount());
    for (size_t i = 0; i < icons.GetIconCount(); ++i) {
        bitmaps.emplace_back(icons.GetIconByIndex(i));
        if (GdkPixbuf* pixbuf = bitmaps.back().GetPixbuf())
            list = g_list_append(list, pixbuf);
    }
    gtk_window_set_default_icon_list(list); // takes its own references
    g_list_free(list);
}

size_t GetDefaultWindowIconCount()
{
    GList* list = gtk_window_get_default_icon_list();
    const size_t count = g_list_length(list);
    // The list is the caller's to free; the icons in it stay GTK's.
    g_list_free(list);
    return count;
}

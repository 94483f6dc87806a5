/*
 * Adds style rules to a toolbar's own GTK widget through one helper. The two public calls differ
 * only in the rule they pass, and both can apply to one toolbar, since each adds a provider
 * instead of replacing one.
 */
#include "ui/ToolBarLook.h"

#include <wx/toolbar.h>

#include <gtk/gtk.h>

namespace {

// The style rules given to the toolbar itself: wx wraps it in an event box, which paints nothing.
void AddToolBarStyle(wxToolBar* toolbar, const char* css)
{
    if (!toolbar)
        return;
    auto* widget = static_cast<GtkWidget*>(toolbar->GetHandle());
    if (GTK_IS_BIN(widget) && gtk_bin_get_child(GTK_BIN(widget)))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!GTK_IS_TOOLBAR(widget))
        return;
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, css, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context keeps its own reference, so the rules outlive this one.
    g_object_unref(provider);
    toolbar->InvalidateBestSize();
    toolbar->Refresh();
}

} // namespace

void ShowParentBackground(wxToolBar* toolbar)
{
    AddToolBarStyle(toolbar, "toolbar { background: none; }");
}

void DropToolBarPadding(wxToolBar* toolbar)
{
    AddToolBarStyle(toolbar, "toolbar { padding: 0; }");
}

#include "ImageEditor.h"

#include "win/folders.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The working file, removed whatever happens.
class WorkFile {
public:
    explicit WorkFile(std::string path) : m_path(std::move(path)) {}
    ~WorkFile()
    {
        if (!m_path.empty())
            std::remove(m_path.c_str());
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A new file of our own "fotoXXXXXX.jpg" in the private temporary folder; "" when it cannot be made.
std::string MakeWorkFile(const std::vector<std::uint8_t>& bytes)
{
    const wxString folder = GetPrivateTempFolder("Velmora", "Brivolta");
    if (folder.empty())
        return std::string();
    std::string name = std::string(folder.utf8_str()) + "/fotoXXXXXX.jpg";
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0)
        return std::string();
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += static_cast<size_t>(n);
    }
    ok = (close(fd) == 0) && ok;
    if (!ok) {
        std::remove(name.c_str());
        return std::string();
    }
    return name;
}

bool ReadBytes(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

void OnLaunched(GDesktopAppInfo*, GPid pid, gpointer data)
{
    *static_cast<GPid*>(data) = pid;
}

// Starts the program the MIME database opens JPEG pictures with, on the file; its process, or
// 0 when it was handed to one already running. False when there is none or it cannot start.
bool LaunchEditor(const std::string& path, GPid& pid)
{
    pid = 0;
    GAppInfo* app = g_app_info_get_default_for_type("image/jpeg", FALSE);
    if (!app)
        return false;
    bool launched = false;
    if (G_IS_DESKTOP_APP_INFO(app)) {
        GFile* file = g_file_new_for_path(path.c_str());
        gchar* uri = g_file_get_uri(file);
        GList* uris = g_list_append(nullptr, uri);
        GError* error = nullptr;
        // The program's own argument vector with our file in it: no shell is involved.
        launched = g_desktop_app_info_launch_uris_as_manager(
            G_DESKTOP_APP_INFO(app), uris, nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, OnLaunched,
            &pid, &error);
        if (error)
            g_error_free(error);
        g_list_free(uris);
        g_free(uri);
        g_object_unref(file);
    }
    g_object_unref(app);
    return launched;
}

// Waits for the program to end with the application's windows disabled, so that nothing else
// is started meanwhile; the windows still repaint.
void WaitForEditor(GPid pid)
{
    if (pid <= 0)
        return;
    wxWindowDisabler disabled;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
            loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_TIMER);
        wxMilliSleep(20);
    }
}

} // namespace

EditResult EditJpegExternally(const std::vector<std::uint8_t>& jpeg, std::vector<std::uint8_t>& edited)
{
    edited.clear();
    GAppInfo* app = g_app_info_get_default_for_type("image/jpeg", FALSE);
    if (!app)
        return EditResult::NoEditor;
    g_object_unref(app);
    if (jpeg.empty())
        return EditResult::Failed;
    WorkFile file(MakeWorkFile(jpeg));
    if (file.path().empty())
        return EditResult::Failed;
    GPid pid = 0;
    if (!LaunchEditor(file.path(), pid))
        return EditResult::NoEditor;
    WaitForEditor(pid);
    if (!ReadBytes(file.path(), edited) || edited.empty())
        return EditResult::Failed;
    return edited == jpeg ? EditResult::Unchanged : EditResult::Edited;
}

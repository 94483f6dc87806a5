/*
 * Checks the address and the path first, so that a refused one starts no process, then spawns
 * xdg-email and blocks until that child ends. Every failure leaves through one lambda that fills
 * the optional error text and returns false.
 */
#include "export/ExportMail.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

bool IsPlainMailAddress(const wxString& address)
{
    if (address.empty() || address.StartsWith("-") || address.Lower().StartsWith("mailto:"))
        return false;
    int at = 0;
    for (wxUniChar c : address) {
        const auto v = c.GetValue();
        if (v <= 0x20 || v == 0x7F || (v >= 0x80 && v < 0xA0) || wxString("?&,;<>\"'\\").Find(c) != wxNOT_FOUND)
            return false;
        if (c == '@')
            ++at;
    }
    // The count refuses "a@b@c" (2); "@b" and "a@" pass the count with 1 and need the two end
    // tests.
    return at == 1 && !address.StartsWith("@") && !address.EndsWith("@");
}

bool SendExportMail(const wxString& path, const wxString& address, wxString* error)
{
    auto fail = [error](const wxString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!IsPlainMailAddress(address))
        return fail("the address is not a plain mail address");
    if (!wxFileName(path).IsAbsolute())
        return fail("the attachment is not an absolute path");

    std::vector<std::string> args = {"xdg-email",
                                     "--subject",
                                     "Dati manutenzioni",
                                     "--body",
                                     "In allegato trovate il file con i dati delle manutenzioni.",
                                     "--attach",
                                     path.utf8_string(),
                                     address.utf8_string()};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // closing null ends the list.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp returns the error number itself, hence strerror(rc) and not errno.
    const int rc = posix_spawnp(&pid, "xdg-email", nullptr, nullptr, argv.data(), environ);
    if (rc != 0)
        return fail(wxString::Format("xdg-email cannot be started: %s", std::strerror(rc)));
    int status = 0;
    pid_t done = 0;
    // A signal can interrupt the wait before the child has ended, so EINTR waits again.
    do
        done = waitpid(pid, &status, 0);
    while (done < 0 && errno == EINTR);
    if (done != pid)
        return fail("xdg-email could not be waited for");
    // The exit code has meaning only after a normal exit; a child ended by a signal is reported as
    // -1.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return fail(wxString::Format("xdg-email ended with status %d", WIFEXITED(status) ? WEXITSTATUS(status) : -1));
    return true;
}

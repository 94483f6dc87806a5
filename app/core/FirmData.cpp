/*
 * Turns the installer's user and company into proposals for the firm's data dialog, and writes
 * what is confirmed back to the profile. The proposals come from section Application, while the
 * test for a first run reads section Settings. SplitUserName fills the two name fields, which are
 * joined again after OK.
 */
#include "core/FirmData.h"

#include "core/DittaDlg.h"
#include "win/profile.h"

void SplitUserName(const wxString& user, wxString& nome, wxString& cognome)
{
    nome.clear();
    cognome.clear();
    // Searches from the end: "A B C" gives "A B" and "C". A blank found only at position 0 does
    // not split.
    const int blank = user.Find(' ', true);
    if (blank > 0) {
        nome = user.Left(blank);
        nome.Trim(true).Trim(false);
        cognome = user.Mid(blank + 1);
        cognome.Trim(true).Trim(false);
    } else {
        nome = user;
    }
}

void RunFirstRunFirmData(db::CSession& session)
{
    CProfile& profile = GetAppProfile();
    if (!profile.GetProfileString("Settings", "Nome").empty() || !profile.GetProfileString("Settings", "Cognome").empty() ||
        !profile.GetProfileString("Settings", "RagSoc").empty())
        return;

    CDittaDlg dlg;
    dlg.m_pSession = &session;
    const wxString user = profile.GetProfileString("Application", "Utente");
    if (!user.empty())
        SplitUserName(user, dlg.m_strNome, dlg.m_strCognome);
    const wxString company = profile.GetProfileString("Application", "Azienda");
    if (!company.empty())
        dlg.m_strRagSoc = company;
    if (dlg.ShowModal() != wxID_OK)
        return;

    wxString name = dlg.m_strNome;
    if (!dlg.m_strCognome.empty())
        name += (name.empty() ? "" : " ") + dlg.m_strCognome;
    // An empty name or company is not written, so the installer's value stays.
    if (!name.empty())
        profile.WriteProfileString("Application", "Utente", name);
    if (!dlg.m_strRagSoc.empty())
        profile.WriteProfileString("Application", "Azienda", dlg.m_strRagSoc);
}

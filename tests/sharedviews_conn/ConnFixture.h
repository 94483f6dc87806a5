// What the connection dialog's tests share: a host frame, the application's name, an
// in-memory profile whose Directory points at the model files, and the dialog run modally
// with a test's steps.
#pragma once

#include "ConnDlg.h"
#include "BuildPaths.h"

#include "Gui.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"

#include "win/msgbox.h"
#include "win/profile.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <memory>

// The connection string of a file database, as the dialog writes it.
inline wxString JetString(const std::filesystem::path& file)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + wxString(file.string()) +
           ";User ID=Admin;Password=;Mode=Share Deny None";
}

// Gives the tests the protected members (the creation routines, the folders).
class CConnDlgProbe : public CConnDlg {
public:
    using CConnDlg::CConnDlg;
    using CConnDlg::CopyTables;
    using CConnDlg::CreateJet4Database;
    using CConnDlg::CreateMSSQLDatabase;
    using CConnDlg::GetUserFolder;
};

class ConnTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetHost("Zorbenta");
        SetAppProfile(std::make_unique<CProfile>());
        GetAppProfile().WriteProfileString("Settings", "Directory", wxString(buildpaths::ProgramDir()) + "/");
        frame = new wxFrame(nullptr, wxID_ANY, "host", wxPoint(40, 40), wxSize(300, 200));
        frame->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        frame->Destroy();
        testenv::PumpEvents();
        SetAppProfile(nullptr);
    }

    static void SetHost(const wxString& name)
    {
        wxTheApp->SetAppName(name);
        wxTheApp->SetAppDisplayName(name);
    }

    // Runs the dialog on `conn`; `drive` runs while it is up. The dialog's result.
    int Run(CConnDlgProbe& dlg, const wxString& conn, std::function<void(CConnDlgProbe&)> drive)
    {
        dlg.m_strConn = conn;
        testenv::DriveNextModal<CConnDlgProbe>(hook, [drive](CConnDlgProbe& d) { drive(d); },
                                               [this](wxDialog*) { return static_cast<int>(wxID_CANCEL); });
        return dlg.DoModal();
    }

    static wxString Text(wxWindow& dlg, int id)
    {
        wxWindow* w = dlg.FindWindow(id);
        if (auto* t = dynamic_cast<wxTextCtrl*>(w))
            return t->GetValue();
        if (auto* c = dynamic_cast<wxComboBox*>(w))
            return c->GetValue();
        return w ? w->GetLabel() : wxString();
    }
    // Types into an edit as the user does: the change event follows.
    static void Type(wxWindow& dlg, int id, const wxString& text)
    {
        if (auto* t = dynamic_cast<wxTextCtrl*>(dlg.FindWindow(id)))
            t->SetValue(text);
        else if (auto* c = dynamic_cast<wxComboBox*>(dlg.FindWindow(id)))
            c->SetValue(text);
    }
    static void ChooseKind(CConnDlg& dlg, int kind)
    {
        dlg.m_cbTipoData->SetSelection(kind);
        wxCommandEvent event(wxEVT_CHOICE, CConnDlg::IDC_COMBO_TIPODATA);
        event.SetEventObject(dlg.m_cbTipoData);
        event.SetInt(kind);
        dlg.m_cbTipoData->ProcessWindowEvent(event);
    }
    // The dialog as the screen shows it, saved for a person to look at.
    static void Picture(wxWindow& dlg, const std::string& name) { testenv::SaveScreenPicture(dlg, name); }
    static bool Shown(wxWindow& dlg, int id) { return dlg.FindWindow(id)->IsShown(); }
    static bool OkEnabled(wxWindow& dlg) { return dlg.FindWindow(wxID_OK)->IsEnabled(); }

    wxFrame* frame = nullptr;
    testenv::MessageBoxHook hook;
};

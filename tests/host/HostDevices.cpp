// The host's devices: the device page in a plain preference sheet ("preferenze"), whose reader
// values go to the profile section Hardware\LetCodBarre after OK; the reader test on the stored
// reader ("lettore"); the keypad dialog on the host's own key table ("tasti").
//
// Members (--set): porte=<port>,<port> lists extra ports (a test's pseudo-terminals);
// chiudi=1 ends the reader test when an article is found; the cash register's values start
// from cassa.porta, cassa.baud ... (the host keeps them in memory only).
#include "HostRegistry.h"

#include "devices/PrefDispDlg.h"
#include "devices/TastiDialog.h"
#include "devices/TestDispDialog.h"

#include "PropSheetEx.h"
#include "TestFrame.h"
#include "utl/Color.h"
#include "win/profile.h"

#include <wx/app.h>
#include <wx/settings.h>
#include <wx/utils.h>
#include <wx/tokenzr.h>

#include <array>

namespace shvwhost {

namespace {

// The same section is read by both the preference sheet and the reader test, so what one saves the
// other uses.
const wxString kReader = "Hardware\\LetCodBarre";

// The host's keypad: the resource's captions on the button face.
std::array<CProgTasti, kTasti>& HostTasti()
{
    // Built on the first call rather than at program start, because the system colours are asked
    // for here. Later calls return the same array, so changes made through a dialog last until the
    // host ends.
    static std::array<CProgTasti, kTasti> tasti = [] {
        // The position is the key's index: "1" is key 0, "0" is key 9 and "Cassa" is key 26. Keys
        // 19 to 25 have no caption.
        static const wchar_t* const labels[kTasti] = {L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9",
                                                      L"0", L"00", L"000", L",", L"-", L"+", L":", L"x", L"=",
                                                      L".", L"", L"", L"", L"", L"", L"", L"", L"Cassa"};
        std::array<CProgTasti, kTasti> t;
        for (int i = 0; i < kTasti; ++i) {
            t[i].SetNome(labels[i]);
            t[i].crTesto = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
            t[i].crRiempimento = ToColorRef(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        }
        return t;
    }();
    return tasti;
}

void UseExtraPorts(const HostContext& context)
{
    std::vector<wxString> ports;
    // This mode skips empty tokens, so "a,,b" gives two ports. Without the member the list is
    // empty and is still passed on.
    wxStringTokenizer tokens(context.Member("porte"), ",", wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens())
        ports.push_back(tokens.GetNextToken());
    CSerialPort::SetExtraPorts(ports);
}

// Whatever is not wxID_OK is reported as "Annulla", including a dialog closed in some other way.
wxString ResultName(int result)
{
    return result == wxID_OK ? "OK" : "Annulla";
}

void PrintTasti(const HostContext& context)
{
    for (int i = 0; i < kTasti; ++i) {
        const CProgTasti& t = HostTasti()[i];
        wxString command;
        // Control characters are written as hex escapes to keep each key on one output line: a
        // carriage return, code 13, prints as \x0D.
        for (wxUniChar c : t.GetComando())
            command += c < 32 ? wxString::Format("\\x%02X", static_cast<unsigned>(c.GetValue())) : wxString(c);
        context.print(wxString::Format("tasto %d %s|%s|%06X|%06X", i, t.GetNome(), command,
                                       static_cast<unsigned>(t.crTesto), static_cast<unsigned>(t.crRiempimento)));
    }
}

int RunPreferenze(HostContext& context)
{
    UseExtraPorts(context);
    CProfile& profile = GetAppProfile();
    CPrefDispDlg page;
    page.m_session = context.session;
    page.m_nIDDitta = context.company;
    // A value not yet in the profile starts as an empty port or 0.
    page.m_strPortaLettore = profile.GetProfileString(kReader, "Port", wxString());
    page.m_nBaudLettore = profile.GetProfileInt(kReader, "Baud", 0);
    page.m_nDatiLettore = static_cast<short>(profile.GetProfileInt(kReader, "Data", 0));
    page.m_nStopLettore = static_cast<short>(profile.GetProfileInt(kReader, "Stop", 0));
    page.m_nParitaLettore = static_cast<short>(profile.GetProfileInt(kReader, "Parity", 0));
    page.m_nFlussoLettore = static_cast<short>(profile.GetProfileInt(kReader, "Flow", 0));
    // Numbers missing from the members default to "0", and text that is not a number also converts
    // to 0.
    page.m_strPortaCassa = context.Member("cassa.porta");
    page.m_nBaudCassa = wxAtol(context.Member("cassa.baud", "0"));
    page.m_nDatiCassa = static_cast<short>(wxAtoi(context.Member("cassa.dati", "0")));
    page.m_nStopCassa = static_cast<short>(wxAtoi(context.Member("cassa.stop", "0")));
    page.m_nParitaCassa = static_cast<short>(wxAtoi(context.Member("cassa.parita", "0")));
    page.m_nFlussoCassa = static_cast<short>(wxAtoi(context.Member("cassa.flusso", "0")));
    // The page gets a pointer to the host's own array, not a copy, so PrintTasti below shows the
    // table as the page left it. The array is static and outlives the sheet.
    page.m_pTasti = HostTasti().data();

    CPropSheetEx sheet(L"Preferenze", &context.frame);
    // The flag has to be cleared before DoModal, which builds the sheet from this header.
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.AddPage(&page);
    // The sheet's answer is turned into a wx identifier because ResultName and the test below
    // compare with wxID_OK.
    const int result = sheet.DoModal() == IDOK ? wxID_OK : wxID_CANCEL;
    context.print("risultato " + ResultName(result));
    // A cancelled sheet leaves the profile untouched and prints no values. It still returns 0, so
    // the outcome is read from the "risultato" line.
    if (result != wxID_OK)
        return 0;
    profile.WriteProfileString(kReader, "Port", page.m_strPortaLettore);
    profile.WriteProfileInt(kReader, "Baud", page.m_nBaudLettore);
    profile.WriteProfileInt(kReader, "Data", page.m_nDatiLettore);
    profile.WriteProfileInt(kReader, "Stop", page.m_nStopLettore);
    profile.WriteProfileInt(kReader, "Parity", page.m_nParitaLettore);
    profile.WriteProfileInt(kReader, "Flow", page.m_nFlussoLettore);
    // The casts make the arguments match %ld, whatever integer type the page uses for the speed.
    context.print(wxString::Format("lettore %s %ld %d %d %d %d", page.m_strPortaLettore, static_cast<long>(page.m_nBaudLettore),
                                   page.m_nDatiLettore, page.m_nStopLettore, page.m_nParitaLettore, page.m_nFlussoLettore));
    context.print(wxString::Format("cassa %s %ld %d %d %d %d", page.m_strPortaCassa, static_cast<long>(page.m_nBaudCassa),
                                   page.m_nDatiCassa, page.m_nStopCassa, page.m_nParitaCassa, page.m_nFlussoCassa));
    PrintTasti(context);
    return 0;
}

int RunLettore(HostContext& context)
{
    CProfile& profile = GetAppProfile();
    CTestDispDialog dlg(&context.frame);
    dlg.m_session = context.session;
    dlg.m_nIDDitta = context.company;
    dlg.m_strPorta = profile.GetProfileString(kReader, "Port", wxString());
    // The reader counts as a keyboard when no port was ever stored or when the stored one is the
    // page's keyboard entry. Any other text is taken as a serial port.
    dlg.m_bTastiera = dlg.m_strPorta.empty() || dlg.m_strPorta == CPrefDispDlg::kTastiera;
    dlg.m_nBaud = profile.GetProfileInt(kReader, "Baud", 0);
    dlg.m_nDati = static_cast<short>(profile.GetProfileInt(kReader, "Data", 0));
    dlg.m_nStop = static_cast<short>(profile.GetProfileInt(kReader, "Stop", 0));
    dlg.m_nParita = static_cast<short>(profile.GetProfileInt(kReader, "Parity", 0));
    dlg.m_bChiudi = context.Member("chiudi") == "1";
    const int result = dlg.ShowModal();
    context.print("risultato " + ResultName(result));
    // Both keys are printed whatever button ended the dialog, so the line is there after "Annulla"
    // too.
    context.print(wxString::Format("articolo %ld variante %ld", static_cast<long>(dlg.m_nIDArticolo),
                                   static_cast<long>(dlg.m_nIDVarArt)));
    return 0;
}

int RunTasti(HostContext& context)
{
    CTastiDialog dlg(&context.frame);
    // The dialog works on the same table as the preference sheet.
    dlg.m_pTasti = HostTasti().data();
    const int result = dlg.ShowModal();
    context.print("risultato " + ResultName(result));
    // Unlike the preference sheet, the table is printed after either result, which shows what a
    // cancelled dialog left in it.
    PrintTasti(context);
    return 0;
}

// The constant is there for its initialiser, which registers the three dialogs during static
// initialisation, with no call from elsewhere.
const bool s_devicesRegistered = [] {
    const std::pair<const char*, int (*)(HostContext&)> dialogs[] = {
        {"preferenze", RunPreferenze}, {"lettore", RunLettore}, {"tasti", RunTasti}};
    for (const auto& [name, run] : dialogs) {
        // A new factory is made on each turn because the previous one has been moved into the
        // registry.
        HostFactory factory;
        factory.kind = HostFactory::Kind::Dialog;
        factory.run = run;
        RegisterFactory(name, std::move(factory));
    }
    return true;
}();

} // namespace

} // namespace shvwhost

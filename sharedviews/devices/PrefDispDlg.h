// "Dispositivi" (page 609): the serial settings of the bar-code reader and of the cash
// register. For the device shown the user picks a port among the machine's serial ports (or,
// for the reader, "Tastiera"), and the page offers only the speeds, data bits, parities, stop
// bits and flow controls that the port supports. "Pro&va" tests the reader; "Configura&zione
// Tasti" (cash register only) programs the keypad.
//
// The host creates the page, sets its members, shows it in its preference sheet and reads the
// twelve device members back after OK; the page neither reads nor writes the profile.
#pragma once

#include "devices/ProgTasti.h"

#include "PropertyPage.h"
#include "db/Session.h"
#include "utl/SerialPort.h"

class wxButton;
class wxChoice;
class wxStaticText;

class CPrefDispDlg : public CPropertyPage {
public:
    enum {
        IDD = 609,
        IDC_COMBO_TIPO = 3735,
        IDC_COMBO_PORTA = 3736,
        IDC_COMBO_BAUD = 3737,
        IDC_COMBO_DATI = 3738,
        IDC_COMBO_PARITA = 3739,
        IDC_COMBO_STOP = 3740,
        IDC_COMBO_FLUSSO = 3741,
        IDC_STATIC_STATO = 3742,
        IDC_BUTTON_CONFH = 3743,
        IDC_BUTTON_CONFB = 3744,
    };
    static constexpr const wchar_t* kTastiera = L"Tastiera";

    CPrefDispDlg();
    ~CPrefDispDlg() override;

    db::CSession m_session;
    LONG m_nIDDitta = 0;
    wxString m_strPortaLettore;
    wxString m_strPortaCassa;
    LONG m_nBaudLettore = 0;
    LONG m_nBaudCassa = 0;
    short m_nDatiLettore = 0;
    short m_nDatiCassa = 0;
    short m_nStopLettore = 0;
    short m_nStopCassa = 0;
    short m_nParitaLettore = 0;
    short m_nParitaCassa = 0;
    short m_nFlussoLettore = 0;
    short m_nFlussoCassa = 0;
    CProgTasti* m_pTasti = nullptr;

    BOOL OnKillActive() override;

    wxChoice* GetCombo(int nID) const;

protected:
    void BuildControls() override;
    void OnInitDialog() override;

    BOOL FillPorte();
    void SaveData(bool bLettore);

    void OnCbnSelendokComboPorta();
    void OnCbnSelendokComboTipo();
    void OnBnClickedButtonConfh();
    void OnBnClickedButtonConfb();

private:
    wxChoice* SettingCombo(int nSetting) const;
    void ClearSettings(const wxString& strState);
    void SelectPort(const wxString& strPort);
    void Preselect(const SerialPortInfo& info);

    wxChoice* m_pTipo = nullptr;
    wxChoice* m_pPorta = nullptr;
    wxChoice* m_pSettings[5] = {};
    wxStaticText* m_pStato = nullptr;
    wxButton* m_pConfh = nullptr;
    wxButton* m_pConfb = nullptr;
    // The device whose settings the combos show (0 reader, 1 cash register).
    int m_nShown = 0;
    // The port shown could not be read: its device keeps its stored values.
    bool m_bPortFailed = false;
};

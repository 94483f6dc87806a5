// "Orari, Logo e Note": the company's working day (start, pause, end), working weekdays,
// fixed holidays of the year, notes and logo.
#pragma once

#include "company/DittaPage.h"

#include <array>

class CFotoWnd;
class CTimePicker;
class wxCheckBox;
class wxCheckListBox;

class CThirdDitta : public CDittaPage {
public:
    enum {
        IDD = 607,
        IDC_LOGO = 3328,
        IDC_ORA_INIZIO = 3654,
        IDC_ORA_FINE = 3655,
        IDC_PAUSA_FINE = 3659,
        IDC_NOTES = 3711,
        IDC_LUNEDI = 3712,
        IDC_GIOVEDI = 3713,
        IDC_MARTEDI = 3714,
        IDC_VENERDI = 3715,
        IDC_MERCOLEDI = 3716,
        IDC_SABATO = 3717,
        IDC_DOMENICA = 3718,
        IDC_PASQUETTA = 3719,
        IDC_PAUSA_INIZIO = 3720,
        IDC_FIX_DAYS = 3723,
    };
    // The weekday boxes in the order of GiorniLav's characters.
    static constexpr std::array<int, 8> kDayIds = {IDC_LUNEDI,  IDC_MARTEDI, IDC_MERCOLEDI, IDC_GIOVEDI,
                                                   IDC_VENERDI, IDC_SABATO,  IDC_DOMENICA,  IDC_PASQUETTA};
    // The check box beside each pause picker: cleared, the pause is empty.
    static constexpr int kPauseCheckOffset = 10000;

    CThirdDitta();

    // Fills the holiday list when it is empty; a new company (existing false) gets the nine
    // national holidays checked.
    void FillFixDays(bool existing);

    wxString ToolTipText(int) const override { return wxString(); }

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ExchangePause(CDataExchange* pDX, int id, DATE& value, DBSTATUS& status);
    void LoadCalendar();
    void SaveCalendar(CDataExchange* pDX);

    CFotoWnd* m_pLogo = nullptr;
    wxCheckListBox* m_pFixDays = nullptr;
};

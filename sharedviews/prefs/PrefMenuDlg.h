// "Menu": the preference page on which the user ticks the registers, tables and lists of the
// library that the host's menu offers. The host points m_pMenu at its array of flags (one per
// menu entry index, at least 29 of them) and reads the flags back after OK.
#pragma once

#include "PropertyPage.h"
#include "win/types.h"

#include <memory>
#include <vector>

class CListCtrl;
class wxImageList;

class CPrefMenuDlg : public CPropertyPage {
    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPrefMenuDlg);

public:
    enum { IDD = 602, IDC_LIST_MENU = 3696 };

    CPrefMenuDlg();
    ~CPrefMenuDlg() override;

    std::vector<LONG>* m_pMenu = nullptr;

    CListCtrl* GetList() const { return m_list; }

protected:
    void BuildControls() override;
    void OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CListCtrl* m_list = nullptr;
    std::unique_ptr<wxImageList> m_images;
};

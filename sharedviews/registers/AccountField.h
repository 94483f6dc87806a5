// The account of a card page: the company's accounts of one association as a tree in an
// extended combo ("<Nessuno>" first, "Code (Name)"), a code edit beside it that completes the
// typed code and selects its account, and two commands that create or open an account through
// the host's account card, after which the chart is announced as changed. The customer and
// supplier accounting page and the vehicle card share it.
#pragma once

#include "tables/AccountChooser.h"
#include "win/types.h"

#include <memory>

class CCardPage;
class CComboBoxExExt;
class CDataExchange;
class wxImageList;
class wxSizer;
class wxTextCtrl;

class CAccountField {
public:
    // The account card's kind in the host's card messages, and the kind of the chart of accounts
    // in the change notices.
    static constexpr int kViewKindConto = 70;
    static constexpr int kChangedConti = 7;

    CAccountField(CCardPage& page, int associa);
    // A field whose entries read and are offered as the form says (the fixed-asset card's four
    // accounts).
    CAccountField(CCardPage& page, const AccountChooserForm& form);
    ~CAccountField();

    // Takes the page's chooser and code edit (made by the page) and binds their handlers and the
    // two commands.
    void Attach(CComboBoxExExt* chooser, wxTextCtrl* code, int newCommand, int openCommand);
    // The page's row "Posizione nel piano dei conti:": the code edit, the chooser and its new and
    // open buttons, made with these ids on the page and attached.
    wxSizer* CreateRow(int codeId, int chooserId, int newCommand, int openCommand);
    // At the page's first showing: the images and the tree, the record's account selected with
    // its code ("<Nessuno>" when it has none).
    void Init(LONG id, DBSTATUS status);
    // The selection to and from the record's column; storing without a selection keeps it.
    void Exchange(CDataExchange* pDX, LONG& id, DBSTATUS& status);
    // The code edit shows the chosen account's code (empty for "<Nessuno>").
    void ShowSelectedCode();
    // Without a selection the code edit is emptied.
    void ClearCodeWithoutSelection();

    CComboBoxExExt* Chooser() const { return m_pChooser; }

private:
    void Fill(long idToSelect);
    void WriteCode(const wxString& text, long selectFrom = -1);
    // Asks the host's account card about the entry's account.
    LRESULT Ask(UINT message, int entry);
    void OnCodeChanged();
    void OnNew();
    void OnOpen();

    CCardPage& m_page;
    AccountChooserForm m_form;
    CComboBoxExExt* m_pChooser = nullptr;
    wxTextCtrl* m_pCode = nullptr;
    std::unique_ptr<wxImageList> m_images;
};

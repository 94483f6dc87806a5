// The rows page run alone over the documents' fixture and its rows, with the list's layout
// and the reader reset before each test.
#pragma once

#include "DocSheetGui.h"

#include "ComboBoxExExt.h"
#include "db/Utf8.h"
#include "docpages/ThirdMov.h"
#include "ui/ListCtrl.h"
#include "utl/DdxOleDB.h"
#include "win/profile.h"

#include <wx/choice.h>
#include <wx/textctrl.h>

namespace docpagestest {

class ThirdMovTest : public DocSheetGuiTest {
protected:
    void SetUp() override
    {
        DocSheetGuiTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string error;
        ASSERT_TRUE(rows.Build(m_session, fx, error)) << error;
        // The list's layout is the user's: each test starts from the defaults and no reader.
        CProfile& profile = GetAppProfile();
        for (const char* prefix : {"ColMovRow", "ColMARow", "ColMovFRow", "ColMAFRow"})
            for (int n = 0; n < 16; ++n)
                profile.WriteProfileInt("Lists", wxString::Format("%s%d", prefix, n), n == 0 ? 50 : 100);
        for (const char* entry : {"AutoFABolle", "AutoNFBolle", "NormFABolle", "NormNFBolle", "AutoFAFatt", "AutoNFFatt",
                                  "NormFAFatt", "NormNFFatt"})
            profile.WriteProfileBinary("Lists", entry, nullptr, 0);
        profile.WriteProfileString("Hardware\\LetCodBarre", "Port", "");
    }

    // The page alone, not a wizard, over a delivery note (or invoice) of this causal; the
    // document is the fixture's `document` (its delivery note or invoice when 0); `others`
    // answers the dialogs the page opens.
    int RunPage(bool invoice, long causal, const std::function<void(CThirdMov&)>& drive,
                const std::function<void(MOVIMENTI::DocumentColumns&)>& fill = nullptr, long document = 0,
                std::function<int(wxDialog*)> others = nullptr)
    {
        const long keep = invoice ? fx.fattura : fx.bolla;
        if (document)
            (invoice ? fx.fattura : fx.bolla) = document;
        const int result = RunPageAlone<CThirdMov>(invoice, causal, false, [&](CPropSheetEx& sheet, CThirdMov& page) {
            drive(page);
            testenv::ClickButton(&sheet, wxID_CANCEL);
        }, fill, std::move(others));
        (invoice ? fx.fattura : fx.bolla) = keep;
        return result;
    }
    // The page over a document with its own causal, as stored.
    void RunDocument(long bolla, const std::function<void(CThirdMov&)>& drive, const std::function<void(MOVIMENTI::DocumentColumns&)>& fill = nullptr)
    {
        const long causal = Scalar((L"SELECT IDCausale FROM Bolle WHERE IDBolla = " + std::to_wstring(bolla)).c_str());
        RunPage(false, causal, drive, fill, bolla);
    }
    static wxString Shows(CThirdMov& page, int id) { return static_cast<wxTextCtrl*>(page.FindWindow(id))->GetValue(); }
    static std::vector<wxString> Cells(CThirdMov& page, int item)
    {
        std::vector<wxString> cells;
        for (int n = 0; n < page.Rows()->GetColumnCount(); ++n)
            cells.push_back(page.Rows()->GetItemText(item, n));
        return cells;
    }
    static std::vector<wxString> Captions(CThirdMov& page)
    {
        std::vector<wxString> captions;
        for (int n = 0; n < page.Rows()->GetColumnCount(); ++n)
            captions.push_back(page.Rows()->GetColumnText(n));
        return captions;
    }
    static int Image(CThirdMov& page, int item)
    {
        LVITEM lvi;
        lvi.mask = LVIF_IMAGE;
        lvi.iItem = item;
        page.Rows()->GetItem(lvi);
        return lvi.iImage;
    }
    static long Data(wxChoice* choice)
    {
        const int sel = choice->GetSelection();
        return sel < 0 ? -1 : GetComboItemData(choice, static_cast<unsigned>(sel));
    }
    void Exec(const std::wstring& sql) { ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << db::ToUtf8(sql); }
    static std::wstring N(long v) { return std::to_wstring(v); }

    testenv::RowsFixture rows;
};

} // namespace docpagestest

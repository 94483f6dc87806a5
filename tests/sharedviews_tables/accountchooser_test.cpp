// The account chooser's entries on both engines: the three forms over one small chart whose
// keys are not in the order the rows were written, so that the key order shows.
#include "SharedSchema.h"

#include "ComboBoxExExt.h"
#include "tables/AccountChooser.h"

#include <wx/frame.h>

namespace {

class AccountChooserTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        SharedDbTest::SetUp();
        if (IsSkipped())
            return;
        // id, parent, CONTO_ASSOCIA, nature (-1: no Tipo), code (nullptr: none), name. Written
        // out of key order; another company's account under a parent of ours stays out.
        const struct {
            long id, parent;
            int associa, nature;
            const wchar_t* code;
            const wchar_t* name;
            long ditta;
        } chart[] = {
            {30, 0, 3, 2, L"2000", L"Passivo", 1},  {10, 0, 0, 1, L"1000", L"Attivo", 1},
            {14, 10, 3, 1, L"02", L"Erario", 1},    {12, 10, 0, 1, L"01", L"Cassa", 1},
            {16, 14, 0, 3, L"002", L"Altro", 1},    {15, 14, 3, 3, L"001", L"IVA vendite", 1},
            {31, 30, 3, 4, L"01", L"IVA acquisti", 1}, {40, 0, 0, -1, L"3000", L"Senza tipo", 1},
            {41, 40, 0, 2, L"01", L"Figlio", 1},    {50, 0, 3, 2, nullptr, L"Senza codice", 1},
            {51, 50, 3, 2, L"05", nullptr, 1},      {5, 16, 3, 4, L"009", L"Sotto altro", 1},
            {60, 0, 3, 1, L"9000", L"Altra ditta", 2}, {61, 10, 3, 1, L"99", L"Intruso", 2},
        };
        for (const auto& a : chart) {
            const std::wstring tipo =
                a.nature < 0 ? L"NULL" : std::to_wstring((static_cast<long>(a.associa) << 16) | a.nature);
            const std::wstring sql =
                L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) VALUES (" +
                std::to_wstring(a.id) + L", " + std::to_wstring(a.parent) + L", " + tipo + L", " +
                (a.code ? L"'" + std::wstring(a.code) + L"'" : L"NULL") + L", " +
                (a.name ? L"'" + std::wstring(a.name) + L"'" : L"NULL") + L", " + std::to_wstring(a.ditta) + L", 0)";
            ASSERT_EQ(m_session.Execute(sql.c_str()), S_OK) << wxString(sql);
        }
        // An account of another tree is no part of the chart.
        ASSERT_EQ(m_session.Execute(L"INSERT INTO Conti (IDConto, IDMastro, Tipo, Codice, Nome, IDDitta, Type) "
                                    L"VALUES (70, 0, 196609, '7000', 'Altro albero', 1, 1)"),
                  S_OK);
    }

    // Each entry as "indent|image|id|text".
    std::vector<std::string> Entries(const AccountChooserForm& form)
    {
        std::vector<AccountEntry> entries;
        EXPECT_TRUE(ReadAccountEntries(m_session, 1, form, entries));
        std::vector<std::string> out;
        for (const AccountEntry& e : entries)
            out.push_back(std::to_string(e.indent) + "|" + std::to_string(e.image) + "|" + std::to_string(e.id) +
                          "|" + e.text.utf8_string());
        return out;
    }
};

TEST_P(AccountChooserTest, TheVatPositionOffersTheRegistersAccountsWithTheirOwnSubAccounts)
{
    // By key: 5 (its parent 16 lacks the register: at the top), 10 no, 14 with 15 (16 no), 15
    // placed, 30 with 31, 50 without a code: no entry, its sub-account 51 at depth 1.
    EXPECT_EQ(Entries(AccountChooserForm::VatPosition()), (std::vector<std::string>{
                                                              "0|9|0|<Nessuno>",
                                                              "0|8|5|009 Sotto altro",
                                                              "0|4|14|02 Erario",
                                                              "1|5|15|001 IVA vendite",
                                                              "0|7|30|2000 Passivo",
                                                              "1|8|31|01 IVA acquisti",
                                                              "1|8|51|05",
                                                          }));
}

TEST_P(AccountChooserTest, ThePartyFormNamesEachAccountInParentheses)
{
    // The register's accounts as the VAT position offers them; a name in parentheses after
    // the code, none after a code without a name.
    EXPECT_EQ(Entries(AccountChooserForm::Party(3)), (std::vector<std::string>{
                                                         "0|9|0|<Nessuno>",
                                                         "0|8|5|009 (Sotto altro)",
                                                         "0|4|14|02 (Erario)",
                                                         "1|5|15|001 (IVA vendite)",
                                                         "0|7|30|2000 (Passivo)",
                                                         "1|8|31|01 (IVA acquisti)",
                                                         "1|8|51|05",
                                                     }));
}

TEST_P(AccountChooserTest, TheVatAccountsShowTheWholeChartIndented)
{
    // The parent's image follows its first sub-account's nature; no Tipo leaves the account
    // and its sub-accounts out.
    EXPECT_EQ(Entries(AccountChooserForm::VatAccounts()), (std::vector<std::string>{
                                                              "0|9|0|<Nessuno>",
                                                              "0|4|10|1000 Attivo",
                                                              "1|5|12|01 Cassa",
                                                              "1|4|14|02 Erario",
                                                              "2|5|15|001 IVA vendite",
                                                              "2|7|16|002 Altro",
                                                              "3|8|5|009 Sotto altro",
                                                              "0|7|30|2000 Passivo",
                                                              "1|8|31|01 IVA acquisti",
                                                              "1|8|51|05",
                                                          }));
}

TEST_P(AccountChooserTest, TheChartFormBracketsEveryAccountAndFillsTheCombo)
{
    const std::vector<std::string> expected{
        "0|4|10|[1000] Attivo",     "1|5|12|[01] Cassa",    "1|4|14|[02] Erario",     "2|5|15|[001] IVA vendite",
        "2|4|16|[002] Altro",       "3|8|5|[009] Sotto altro", "0|7|30|[2000] Passivo", "1|8|31|[01] IVA acquisti",
        "0|1|40|[3000] Senza tipo", "1|8|41|[01] Figlio",   "0|7|50|[] Senza codice", "1|8|51|[05] ",
    };
    EXPECT_EQ(Entries(AccountChooserForm::Chart()), expected);

    auto* frame = new wxFrame(nullptr, wxID_ANY, L"chooser");
    auto* chooser = new CComboBoxExExt(frame, wxID_ANY);
    std::unique_ptr<wxImageList> images(CreateAccountImages());
    EXPECT_EQ(images->GetImageCount(), 11);
    chooser->SetImageList(images.get());
    chooser->Append(L"vecchia voce");
    EXPECT_TRUE(FillAccountChooser(*chooser, m_session, 1, AccountChooserForm::Chart()));
    ASSERT_EQ(chooser->GetCount(), expected.size());
    EXPECT_EQ(chooser->GetSelection(), wxNOT_FOUND);
    COMBOBOXEXITEM item;
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_INDENT | CBEIF_LPARAM;
    item.iItem = 5;
    ASSERT_TRUE(chooser->GetItem(item));
    EXPECT_EQ(item.pszText, L"[009] Sotto altro");
    EXPECT_EQ(item.iIndent, 3);
    EXPECT_EQ(item.iImage, 8);
    EXPECT_EQ(item.lParam, 5);
    EXPECT_EQ(FindAccountEntry(*chooser, 31), 7);
    EXPECT_EQ(FindAccountEntry(*chooser, 60), -1);
    chooser->SetImageList(nullptr);
    frame->Destroy();
}

SHVW_ENGINES(AccountChooserTest);

} // namespace

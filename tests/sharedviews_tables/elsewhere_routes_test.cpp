// The table dialogs on an SQLite file that another workstation (a process of its own) writes
// meanwhile, along every way a row reaches the fields: the fields are the row as stored when it
// was shown, whether it was chosen in the list or came up after a delete; OK without typing writes
// nothing; a row the user changed and the other workstation deleted is named as deleted, written
// again or left out as the user chooses; a row deleted elsewhere is never handed back to a caller.
#include "ElsewhereFixture.h"

#include "ComuniDialog.h"
#include "Gui.h"
#include "Lookups.h"
#include "OtherWorkstation.h"
#include "data/ClientiSet.h"
#include "db/DraftTables.h"
#include "db/Utf8.h"
#include "registers/CardDraft.h"
#include "registers/ContactLists.h"
#include "tables/BancheDialog.h"
#include "tables/CambiDlg.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"
#include "tables/UniMisDialog.h"

#include <wx/checkbox.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr long kDitta = 1;

// A dialog of the table dialogs' family, as these tests drive it.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<CTableDialog>()> make;
    const wchar_t* table;
    const wchar_t* key;
    const wchar_t* nameColumn; // the column the list names rows by (its column 0)
    int field;                 // a text field the user types into
    const wchar_t* fieldColumn; // the column that field writes
    std::function<LONG(CTableDialog&)> chosen; // the key OK hands back
};

template <class D>
std::function<std::unique_ptr<CTableDialog>()> Make()
{
    return [] {
        auto dialog = std::make_unique<D>();
        if constexpr (!std::is_same_v<D, CBancheDialog> && !std::is_same_v<D, CCambiDlg> &&
                      !std::is_same_v<D, CComuniDialog>)
            dialog->m_nIDDitta = kDitta;
        return dialog;
    };
}

const DialogCase kPagamenti{"payment terms", Make<CPagamentiDialog>(), L"Pagamenti", L"IDPagamento", L"Codice",
                            CPagamentiDialog::IDC_DESCRIZIONE, L"Descrizione",
                            [](CTableDialog& d) { return static_cast<CPagamentiDialog&>(d).m_nIDPagamento; }};
const DialogCase kIva{"VAT", Make<CIvaDialog>(), L"Iva", L"IDIva", L"Codice", CIvaDialog::IDC_DESCRIZIONE,
                      L"Descrizione", [](CTableDialog& d) { return static_cast<CIvaDialog&>(d).m_nIDIva; }};
const DialogCase kBanche{"banks", Make<CBancheDialog>(), L"Banche", L"IDBanca", L"Banca", CBancheDialog::IDC_AGENZIA,
                         L"Agenzia", [](CTableDialog& d) { return static_cast<CBancheDialog&>(d).m_nIDBanca; }};
const DialogCase kUnMis{"units", Make<CUniMisDialog>(), L"UnMis", L"IDUM", L"Sigla", CUniMisDialog::IDC_DESCRIZIONE,
                        L"Descrizione", [](CTableDialog& d) { return static_cast<CUniMisDialog&>(d).m_nIDUM; }};
const DialogCase kComuni{"towns", Make<CComuniDialog>(), L"Comuni", L"IDComune", L"Comune", CComuniDialog::IDC_CAP,
                         L"CAP", [](CTableDialog& d) { return static_cast<CComuniDialog&>(d).m_nIDComune; }};
const DialogCase kCambi{"currencies", Make<CCambiDlg>(), L"Cambi", L"IDCambio", L"Stato", CCambiDlg::IDC_DESCRIZIONE,
                        L"Descrizione", [](CTableDialog& d) { return static_cast<CCambiDlg&>(d).m_nIDCambio; }};

class ElsewhereRoutesTest : public tablestest::ElsewhereTest {
protected:
    void SetUp() override
    {
        ElsewhereTest::SetUp();
        if (IsSkipped())
            return;
        const std::wstring ditta = std::to_wstring(kDitta);
        for (const wchar_t* code : {L"P30", L"P60", L"P90"})
            Insert(L"Pagamenti", L"IDPagamento", L"IDDitta, Codice, Descrizione, Riba",
                   ditta + L", '" + code + L"', 'Termine " + code + L"', 0");
        for (const wchar_t* code : {L"10", L"22", L"4"})
            Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Ventilazione",
                   ditta + L", '" + code + L"', 'Aliquota " + code + L"', 0.22, 0");
        for (const wchar_t* bank : {L"Banca Alfa", L"Banca Beta", L"Banca Gamma"})
            Insert(L"Banche", L"IDBanca", L"Banca, Agenzia, Comune", std::wstring(L"'") + bank + L"', 'Sede', 'Roma'");
        for (const wchar_t* unit : {L"KG", L"MT", L"PZ"})
            Insert(L"UnMis", L"IDUM", L"IDDitta, Sigla, Descrizione", ditta + L", '" + unit + L"', 'Unità " + unit + L"'");
        for (const wchar_t* town : {L"Ancona", L"Bari", L"Como"})
            Insert(L"Comuni", L"IDComune", L"Comune, CAP, Provincia, Regione",
                   std::wstring(L"'") + town + L"', '00100', 'XX', 'Regione'");
        for (const wchar_t* state : {L"AUSTRALIA", L"CANADA", L"SVIZZERA"})
            Insert(L"Cambi", L"IDCambio", L"Stato, Simbolo, Valore, Aggiornabile, Descrizione",
                   std::wstring(L"'") + state + L"', 'S" + std::wstring(state).substr(0, 2) + L"', 1.5, 1, 'Valuta'");
    }

    // The other workstation's statement, in a process of its own on the same file.
    void OtherProcess(const std::wstring& sql)
    {
        testenv::OtherWorkstation other(SqliteFile().string());
        ASSERT_TRUE(other.Run(wxString(sql).utf8_string() + ";", std::chrono::seconds(5))) << wxString(sql);
    }
    long long Count(const DialogCase& c, const std::wstring& where)
    {
        return CountElsewhere(std::wstring(L"SELECT COUNT(*) FROM ") + c.table + L" WHERE " + where);
    }
    long KeyOf(const DialogCase& c, const wchar_t* name)
    {
        return static_cast<long>(CountElsewhere(std::wstring(L"SELECT ") + c.key + L" FROM " + c.table + L" WHERE " +
                                                c.nameColumn + L" = '" + name + L"'"));
    }
    std::unique_ptr<CTableDialog> Open(const DialogCase& c)
    {
        std::unique_ptr<CTableDialog> dialog = c.make();
        dialog->m_session = m_session;
        return dialog;
    }
    // A row of a dialog's table named `name` (its list's column 0).
    long AddRow(const DialogCase& c, const std::wstring& name)
    {
        const std::wstring quoted = L"'" + name + L"'";
        if (&c == &kUnMis)
            return Insert(c.table, c.key, L"IDDitta, Sigla, Descrizione", L"1, " + quoted + L", 'Unità'");
        if (&c == &kBanche)
            return Insert(c.table, c.key, L"Banca, Agenzia, Comune", quoted + L", 'Sede', 'Roma'");
        if (&c == &kPagamenti)
            return Insert(c.table, c.key, L"IDDitta, Codice, Descrizione, Riba", L"1, " + quoted + L", 'Termine', 0");
        return Insert(c.table, c.key, L"IDDitta, Codice, Descrizione, Valore, Ventilazione",
                      L"1, " + quoted + L", 'Aliquota', 0.22, 0");
    }
    // The keys of a dialog's table, and the text of its typed field in a row (none when the row
    // is gone), as the other workstation reads them.
    std::vector<long> Keys(const DialogCase& c)
    {
        std::vector<long> keys;
        db::CSession other;
        std::unique_ptr<db::Statement> st;
        if (other.Open(m_dataSource) != S_OK ||
            FAILED(other.GetConnection()->Prepare(db::ToUtf8(std::wstring(L"SELECT ") + c.key + L" FROM " + c.table +
                                                             L" ORDER BY " + c.key),
                                                  st)) ||
            FAILED(st->Execute()))
            return keys;
        while (st->MoveNext() == S_OK)
            keys.push_back(static_cast<long>(st->GetInt(0)));
        return keys;
    }
    std::optional<wxString> Field(const DialogCase& c, long key)
    {
        db::CSession other;
        std::unique_ptr<db::Statement> st;
        if (other.Open(m_dataSource) != S_OK ||
            FAILED(other.GetConnection()->Prepare(db::ToUtf8(std::wstring(L"SELECT ") + c.fieldColumn + L" FROM " +
                                                             c.table + L" WHERE " + c.key + L" = " +
                                                             std::to_wstring(key)),
                                                  st)) ||
            FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return std::nullopt;
        return st->IsNull(0) ? wxString() : wxString::FromUTF8(std::string(st->GetText(0)));
    }
    static bool Asked(const wxString& message, const wchar_t* what)
    {
        return message.Contains(what) && message.Contains(L"in un'altra postazione");
    }
};

// The fields of a row are the row as stored when it came up: chosen in the list after the other
// workstation changed it (the units' fields came from the list's text, read when it was filled),
// or selected by the dialog after a delete (the payment terms', VAT and currencies' fields were
// read past the keeping of the shown row). A's change, typed and stored, never takes B's change
// back unasked: B's change, made before the row came up, stays; made after it, it is asked about.
TEST_P(ElsewhereRoutesTest, TheFieldsAreTheRowAsStoredWhenItCameUp)
{
    {
        SCOPED_TRACE("units chosen after the change elsewhere");
        const std::unique_ptr<CTableDialog> dialog = Open(kUnMis);
        const std::size_t told = hook.messages().size();
        EXPECT_EQ(Run<CTableDialog>(*dialog,
                                    [&](CTableDialog& d) {
                                        ASSERT_TRUE(d.HasDraft());
                                        OtherProcess(L"UPDATE UnMis SET Descrizione = 'Metri B' WHERE Sigla = 'MT'");
                                        Select(d, Row(d, 0, L"MT"));
                                        EXPECT_EQ(Edit(d, CUniMisDialog::IDC_DESCRIZIONE), L"Metri B");
                                        SetEdit(d, CUniMisDialog::IDC_SIGLA, L"MTR");
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                    }),
                  wxID_OK);
        EXPECT_EQ(hook.messages().size(), told) << hook.last();
        EXPECT_EQ(Count(kUnMis, L"Sigla = 'MTR' AND Descrizione = 'Metri B'"), 1);
    }
    // After a delete the row before the deleted one comes up, never shown before; B changes it; A
    // types and saves.
    const struct {
        const DialogCase& dialog;
        const wchar_t* deleted;
        const wchar_t* neighbour;
        std::wstring elsewhere;
        std::wstring theirs;
    } cases[] = {
        {kPagamenti, L"P90", L"P60", L"UPDATE Pagamenti SET Riba = 1 WHERE Codice = 'P60'", L"Codice = 'P60' AND Riba = 1"},
        {kIva, L"4", L"22", L"UPDATE Iva SET Valore = 0.23 WHERE Codice = '22'",
         L"Codice = '22' AND abs(Valore - 0.23) < 0.001"},
        {kCambi, L"SVIZZERA", L"CANADA", L"UPDATE Cambi SET Valore = 0.85 WHERE Stato = 'CANADA'",
         L"Stato = 'CANADA' AND abs(Valore - 0.85) < 0.001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog.name);
        const std::unique_ptr<CTableDialog> dialog = Open(c.dialog);
        bool stayed = false;
        Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            ASSERT_TRUE(d.HasDraft());
            // Deleted as the user does, with nothing more: the dialog itself brings the row up.
            Select(d, Row(d, 0, c.deleted));
            hook.Answer(wxID_YES);
            Tool(d, CTableDialog::ID_ELIMINA);
            ASSERT_EQ(Selected(d), Row(d, 0, c.neighbour));
            OtherProcess(c.elsewhere);
            SetEdit(d, c.dialog.field, L"Scritto da A");
            Tool(d, CTableDialog::ID_SALVA);
            const std::size_t told = hook.messages().size();
            hook.Answer(wxID_NO);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            stayed = d.IsModal();
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(Asked(hook.last(), L"è stato modificato")) << hook.last();
            EXPECT_TRUE(hook.last().Contains(L"«" + wxString(c.neighbour) + L"»")) << hook.last();
            EXPECT_EQ(Count(c.dialog, c.theirs), 1);
            hook.Answer(wxID_YES);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            EXPECT_FALSE(d.IsModal());
        });
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Count(c.dialog, std::wstring(c.dialog.fieldColumn) + L" = 'Scritto da A'"), 1);
    }
}

// A changes a row and saves it; B deletes it; A's OK says that the row was deleted (not changed)
// elsewhere. Yes writes A's row again, with its key, and hands that key back; No leaves it deleted,
// out of the list, and the next OK hands back a row that is stored.
TEST_P(ElsewhereRoutesTest, ARowDeletedElsewhereIsToldAsDeletedAndWrittenAgainOrLeftOut)
{
    for (const DialogCase* c : {&kPagamenti, &kIva, &kBanche, &kUnMis}) {
        for (const int answer : {wxID_YES, wxID_NO}) {
            SCOPED_TRACE(std::string(c->name) + (answer == wxID_YES ? " Sì" : " No"));
            const wchar_t* name = c == &kPagamenti ? L"P60" : c == &kIva ? L"22" : c == &kBanche ? L"Banca Beta" : L"MT";
            const long key = KeyOf(*c, name); // after Yes, the row written again
            ASSERT_GT(key, 0);
            const std::unique_ptr<CTableDialog> dialog = Open(*c);
            LONG chosen = -1;
            bool stayed = false;
            EXPECT_EQ(Run<CTableDialog>(*dialog,
                                        [&](CTableDialog& d) {
                                            ASSERT_TRUE(d.HasDraft());
                                            Select(d, Row(d, 0, name));
                                            SetEdit(d, c->field, L"Di A");
                                            Tool(d, CTableDialog::ID_SALVA);
                                            OtherProcess(std::wstring(L"DELETE FROM ") + c->table + L" WHERE " + c->key +
                                                         L" = " + std::to_wstring(key));
                                            const std::size_t told = hook.messages().size();
                                            hook.Answer(answer);
                                            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                            ASSERT_EQ(hook.messages().size(), told + 1);
                                            EXPECT_TRUE(Asked(hook.last(), L"è stato eliminato")) << hook.last();
                                            EXPECT_FALSE(hook.last().Contains(L"modificato")) << hook.last();
                                            EXPECT_TRUE(hook.last().Contains(L"«" + wxString(name) + L"»")) << hook.last();
                                            if (answer == wxID_NO) {
                                                stayed = d.IsModal();
                                                EXPECT_EQ(Row(d, 0, name), -1);
                                                if (Selected(d) < 0)
                                                    Select(d, 0);
                                                EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                            }
                                            chosen = c->chosen(d);
                                        }),
                      wxID_OK);
            if (answer == wxID_YES) {
                EXPECT_EQ(chosen, key);
                EXPECT_EQ(Count(*c, std::wstring(c->key) + L" = " + std::to_wstring(key) + L" AND " + c->fieldColumn +
                                        L" = 'Di A'"),
                          1);
            } else {
                EXPECT_TRUE(stayed);
                EXPECT_EQ(Count(*c, std::wstring(c->key) + L" = " + std::to_wstring(key)), 0);
                EXPECT_NE(chosen, key);
                EXPECT_EQ(Count(*c, std::wstring(c->key) + L" = " + std::to_wstring(chosen)), 1);
            }
        }
    }
}

// A chooses a row, typing nothing; B deletes it; A's OK says so and stays: no caller is handed the
// key of a missing row.
TEST_P(ElsewhereRoutesTest, ARowChosenAndDeletedElsewhereIsNotHandedBack)
{
    for (const DialogCase* c : {&kPagamenti, &kIva, &kBanche, &kUnMis, &kComuni, &kCambi}) {
        SCOPED_TRACE(c->name);
        const std::unique_ptr<CTableDialog> dialog = Open(*c);
        const wchar_t* name = c == &kPagamenti ? L"P60"
                              : c == &kIva     ? L"22"
                              : c == &kBanche  ? L"Banca Beta"
                              : c == &kUnMis   ? L"MT"
                              : c == &kComuni  ? L"Bari"
                                               : L"CANADA";
        const long key = KeyOf(*c, name);
        ASSERT_GT(key, 0);
        Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            ASSERT_TRUE(d.HasDraft());
            Select(d, Row(d, 0, name));
            OtherProcess(std::wstring(L"DELETE FROM ") + c->table + L" WHERE " + c->key + L" = " + std::to_wstring(key));
            const std::size_t told = hook.messages().size();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            EXPECT_TRUE(d.IsModal());
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(Asked(hook.last(), L"è stato eliminato")) << hook.last();
            EXPECT_EQ(Row(d, 0, name), -1);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
}

// OK without typing writes nothing: the row B changed since A chose it is handed back as B left it,
// without a question.
TEST_P(ElsewhereRoutesTest, AnOkWithoutTypingWritesNothing)
{
    const struct {
        const DialogCase& dialog;
        const wchar_t* name;
        std::wstring elsewhere;
        std::wstring theirs;
    } cases[] = {
        {kUnMis, L"MT", L"UPDATE UnMis SET Descrizione = 'Metri B' WHERE Sigla = 'MT'", L"Descrizione = 'Metri B'"},
        {kBanche, L"Banca Beta", L"UPDATE Banche SET Agenzia = 'Filiale B' WHERE Banca = 'Banca Beta'",
         L"Agenzia = 'Filiale B'"},
        {kComuni, L"Bari", L"UPDATE Comuni SET CAP = '70100' WHERE Comune = 'Bari'", L"CAP = '70100'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog.name);
        const std::unique_ptr<CTableDialog> dialog = Open(c.dialog);
        const long key = KeyOf(c.dialog, c.name);
        const std::size_t told = hook.messages().size();
        LONG chosen = 0;
        EXPECT_EQ(Run<CTableDialog>(*dialog,
                                    [&](CTableDialog& d) {
                                        ASSERT_TRUE(d.HasDraft());
                                        Select(d, Row(d, 0, c.name));
                                        OtherProcess(c.elsewhere);
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                        chosen = c.dialog.chosen(d);
                                    }),
                  wxID_OK);
        EXPECT_EQ(hook.messages().size(), told) << hook.last();
        EXPECT_EQ(chosen, key);
        EXPECT_EQ(Count(c.dialog, c.theirs), 1);
    }
}

// Salva (OK for the units) on a row another workstation deleted says so in Italian.
TEST_P(ElsewhereRoutesTest, SavingARowDeletedElsewhereSaysItWasDeleted)
{
    GetOleError(DB_E_DELETEDROW);
    EXPECT_EQ(hook.last(), L"Il dato è stato eliminato in un'altra postazione!");
    for (const DialogCase* c : {&kPagamenti, &kIva, &kBanche, &kUnMis}) {
        SCOPED_TRACE(c->name);
        const std::unique_ptr<CTableDialog> dialog = Open(*c);
        const wchar_t* name = c == &kPagamenti ? L"P60" : c == &kIva ? L"22" : c == &kBanche ? L"Banca Beta" : L"MT";
        const long key = KeyOf(*c, name);
        Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            Select(d, Row(d, 0, name));
            OtherProcess(std::wstring(L"DELETE FROM ") + c->table + L" WHERE " + c->key + L" = " + std::to_wstring(key));
            SetEdit(d, c->field, L"Di A");
            const std::size_t told = hook.messages().size();
            if (c == &kUnMis)
                EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            else
                Tool(d, CTableDialog::ID_SALVA);
            ASSERT_GT(hook.messages().size(), told);
            EXPECT_EQ(hook.messages()[told], L"Il dato è stato eliminato in un'altra postazione!");
            EXPECT_TRUE(d.IsModal());
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
}

// A deletes a row it was shown after B changed it: OK names the row and asks. No keeps the row as B
// left it, Yes deletes it.
TEST_P(ElsewhereRoutesTest, ADeleteOfARowChangedElsewhereIsAskedNamingTheRow)
{
    for (const DialogCase* c : {&kPagamenti, &kIva, &kUnMis, &kBanche}) {
        SCOPED_TRACE(c->name);
        const wchar_t* name = c == &kPagamenti ? L"P60" : c == &kIva ? L"22" : c == &kBanche ? L"Banca Beta" : L"MT";
        const long key = KeyOf(*c, name);
        const std::wstring row = std::wstring(c->key) + L" = " + std::to_wstring(key);
        const std::unique_ptr<CTableDialog> dialog = Open(*c);
        bool stayed = false;
        EXPECT_EQ(Run<CTableDialog>(*dialog,
                                    [&](CTableDialog& d) {
                                        ASSERT_TRUE(d.HasDraft());
                                        Select(d, Row(d, 0, name));
                                        OtherProcess(std::wstring(L"UPDATE ") + c->table + L" SET " + c->fieldColumn +
                                                     L" = 'Di B' WHERE " + row);
                                        hook.Answer(wxID_YES);
                                        Tool(d, CTableDialog::ID_ELIMINA);
                                        const std::size_t told = hook.messages().size();
                                        hook.Answer(wxID_NO);
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                        stayed = d.IsModal();
                                        ASSERT_EQ(hook.messages().size(), told + 1);
                                        EXPECT_TRUE(Asked(hook.last(), L"è stato modificato")) << hook.last();
                                        EXPECT_TRUE(hook.last().Contains(L"«" + wxString(name) + L"»")) << hook.last();
                                        EXPECT_EQ(Count(*c, row + L" AND " + c->fieldColumn + L" = 'Di B'"), 1);
                                        hook.Answer(wxID_YES);
                                        EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                    }),
                  wxID_OK);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Count(*c, row), 0);
    }
}

// A renames a row and saves it; B changes it: the question names the row as A was shown it, not by
// A's new name.
TEST_P(ElsewhereRoutesTest, TheQuestionNamesTheRowAsItWasShown)
{
    const struct {
        const DialogCase& dialog;
        const wchar_t* name;
        int nameField;
    } cases[] = {{kPagamenti, L"P60", CPagamentiDialog::IDC_CODICE}, {kUnMis, L"MT", CUniMisDialog::IDC_SIGLA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog.name);
        const long key = KeyOf(c.dialog, c.name);
        const std::unique_ptr<CTableDialog> dialog = Open(c.dialog);
        Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            Select(d, Row(d, 0, c.name));
            SetEdit(d, c.nameField, L"NUOVO");
            Tool(d, CTableDialog::ID_SALVA);
            ASSERT_GE(Row(d, 0, L"NUOVO"), 0);
            OtherProcess(std::wstring(L"UPDATE ") + c.dialog.table + L" SET " + c.dialog.fieldColumn + L" = 'Di B' WHERE " +
                         c.dialog.key + L" = " + std::to_wstring(key));
            const std::size_t told = hook.messages().size();
            hook.Answer(wxID_NO);
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            ASSERT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(hook.last().Contains(L"«" + wxString(c.name) + L"»")) << hook.last();
            EXPECT_FALSE(hook.last().Contains(L"NUOVO")) << hook.last();
            EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
        });
    }
}

// The other workstation changes a row the user had shown; the user sees the change (the row
// chosen again, the list sorted by a title with the row selected, or another row saved) and deletes
// the row: nothing is asked, as nothing changed since the user saw it.
TEST_P(ElsewhereRoutesTest, ADeleteOfARowSeenAgainAfterItsChangeElsewhereAsksNothing)
{
    enum Route { kChosenAgain, kSorted, kOtherSaved };
    const char* const routes[] = {"chosen again", "sorted", "another row saved"};
    int n = 0;
    for (const DialogCase* c : {&kPagamenti, &kIva, &kBanche, &kUnMis}) {
        for (const Route route : {kChosenAgain, kSorted, kOtherSaved}) {
            SCOPED_TRACE(std::string(c->name) + ", " + routes[route]);
            const std::wstring after = L"Dopo " + std::to_wstring(++n);
            const long seen = AddRow(*c, L"V" + std::to_wstring(n)), other = AddRow(*c, L"W" + std::to_wstring(n));
            const std::wstring where = std::wstring(L" WHERE ") + c->key + L" = ";
            const std::unique_ptr<CTableDialog> dialog = Open(*c);
            const std::size_t told = hook.messages().size();
            EXPECT_EQ(Run<CTableDialog>(*dialog,
                                        [&](CTableDialog& d) {
                                            Select(d, d.GetDataRow(seen));
                                            if (route != kSorted)
                                                Select(d, d.GetDataRow(other));
                                            OtherProcess(std::wstring(L"UPDATE ") + c->table + L" SET " +
                                                         c->fieldColumn + L" = '" + after + L"'" + where +
                                                         std::to_wstring(seen));
                                            if (route == kSorted) {
                                                ClickTitle(d, 0);
                                                d.FlushRefresh();
                                            }
                                            if (route == kOtherSaved) {
                                                SetEdit(d, c->field, L"Salvato " + std::to_wstring(n));
                                                if (c != &kUnMis)
                                                    Tool(d, CTableDialog::ID_SALVA);
                                                d.FlushRefresh();
                                            }
                                            if (route != kSorted) {
                                                ASSERT_GE(d.GetDataRow(seen), 0);
                                                Select(d, d.GetDataRow(seen));
                                            }
                                            EXPECT_EQ(Edit(d, c->field), after);
                                            hook.Answer(wxID_YES);
                                            Tool(d, CTableDialog::ID_ELIMINA);
                                            d.FlushRefresh();
                                            EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
                                        }),
                          wxID_OK)
                << hook.last();
            for (std::size_t i = told; i < hook.messages().size(); ++i)
                EXPECT_FALSE(hook.messages()[i].Contains(L"altra postazione")) << hook.messages()[i];
            EXPECT_EQ(Count(*c, std::wstring(c->key) + L" = " + std::to_wstring(seen)), 0);
        }
    }
}

// A day's work of two workstations on one file through the dialogs' windows: this one works in
// the units, banks, payment-term and VAT dialogs as a user does (a row selected, then Salva of a
// typed text, OK of a typed text, a delete, or a plain OK), alone or opened from a customer's card
// whose OK then stores the dialog's work, while the other, a process of its own,
// changes a row before it comes up (the user sees the change), or changes or deletes it while it is
// shown. Questions about the other's work are answered at random. After each step: a row whose
// change the user saw is never asked about; the other's change or delete made while the row was
// shown is written over only after Yes, and a typed change it meets is told; a plain OK writes
// nothing; no key of a missing row is handed back. The seed is printed; BRIVOLTA_CRASH_SEED
// replays it.
TEST_P(ElsewhereRoutesTest, ADaysWorkThroughTheDialogsWritesOverNothingUnaskedAndHandsBackNoMissingRow)
{
    std::uint64_t seed = std::random_device{}();
    if (const char* given = std::getenv("BRIVOLTA_CRASH_SEED"); given && *given)
        seed = std::stoull(given);
    std::cout << "dialogs' day: seed " << seed << " (BRIVOLTA_CRASH_SEED=" << seed << " replays it)" << std::endl;
    std::mt19937_64 rng(seed);
    const DialogCase* const dialogs[] = {&kUnMis, &kBanche, &kPagamenti, &kIva};
    enum Other { kUnchanged, kChangedWhileShown, kDeletedWhileShown };
    enum Action { kSalva, kTypedOk, kDelete, kPlainOk };
    const char* const others[] = {"unchanged", "changed while shown", "deleted while shown"};
    const char* const actions[] = {"Salva", "typed OK", "delete", "plain OK"};
    // The questions about the other workstation's work in the step: asked, and how answered.
    bool asked = false, yes = false;
    hook.onMessage = [&](const wxString& text) {
        if (!text.Contains(L"in un'altra postazione") || !text.Contains(L"Scegliere No"))
            return;
        asked = true;
        yes = rng() % 2 == 0;
        hook.Answer(yes ? wxID_YES : wxID_NO);
    };
    const long customer = Insert(L"Clienti", L"IDCliente", L"IDDitta, Codice, RagSoc", L"1, 'C1', 'Cliente'");
    // The card's OK, as the register's card does it: its draft written back in a short
    // transaction; another workstation's change of what it wrote asked about (at random), written
    // over on Yes, the card's work given up on No.
    const auto landCard = [&](db::CDraftTables& card) {
        bool over = false;
        for (int attempt = 0; attempt < 3; ++attempt) {
            db::DraftOutcome outcome;
            HRESULT hr = m_session.StartTransaction(db::ISOLATIONLEVEL_READCOMMITTED);
            if (hr == S_OK)
                hr = card.WriteBack(outcome, over);
            if (hr == S_OK) {
                ASSERT_EQ(m_session.Commit(), S_OK);
                return;
            }
            m_session.Abort();
            ASSERT_EQ(hr, S_FALSE);
            ASSERT_TRUE(outcome.refusal.empty()) << outcome.refusal;
            asked = true;
            yes = rng() % 2 == 0;
            if (!yes) {
                ASSERT_EQ(card.Discard(), S_OK);
                return;
            }
            over = true;
        }
        ADD_FAILURE() << "the card never landed";
    };
    int inCards = 0, questions = 0, writtenOver = 0;
    for (int step = 0; step < 40; ++step) {
        const DialogCase& c = *dialogs[rng() % 4];
        const bool inCard = rng() % 2 == 0;
        inCards += inCard;
        const std::wstring n = std::to_wstring(step);
        std::vector<long> keys = Keys(c);
        if (keys.size() < 3) {
            // The other workstation adds one, so that the day never runs out of rows.
            const std::wstring values =
                &c == &kUnMis     ? L"(IDDitta, Sigla, Descrizione) VALUES (1, 'N" + n + L"', 'Nuova " + n + L"')"
                : &c == &kBanche  ? L"(Banca, Agenzia, Comune) VALUES ('Banca N" + n + L"', 'Sede', 'Roma')"
                : &c == &kPagamenti ? L"(IDDitta, Codice, Descrizione, Riba) VALUES (1, 'N" + n + L"', 'Nuovo', 0)"
                                  : L"(IDDitta, Codice, Descrizione, Valore, Ventilazione) VALUES (1, 'N" + n +
                                        L"', 'Nuova', 0.22, 0)";
            OtherProcess(std::wstring(L"INSERT INTO ") + c.table + L" " + values);
            keys = Keys(c);
        }
        ASSERT_FALSE(keys.empty());
        const long key = keys[rng() % keys.size()];
        const bool seenFirst = rng() % 2 == 0;
        const Other other = static_cast<Other>(rng() % 3);
        const Action action = static_cast<Action>(rng() % 4);
        SCOPED_TRACE(std::string(c.name) + (inCard ? " in a card" : "") + " step " + std::to_string(step) + ": " +
                     others[other] + (seenFirst ? " (changed before it came up)" : "") + ", " + actions[action]);
        const std::wstring where = std::wstring(L" WHERE ") + c.key + L" = " + std::to_wstring(key);
        if (seenFirst)
            OtherProcess(std::wstring(L"UPDATE ") + c.table + L" SET " + c.fieldColumn + L" = 'b" + n + L"'" + where);
        const std::optional<wxString> shown = Field(c, key);
        ASSERT_TRUE(shown);
        const wxString mine = L"d" + n, theirs = L"o" + n;
        asked = yes = false;
        const std::size_t told = hook.messages().size();
        LONG chosen = 0;
        std::unique_ptr<db::CDraftTables> card;
        if (inCard) {
            card = std::make_unique<db::CDraftTables>(m_session);
            ASSERT_EQ(card->Open(registers::CardDraftSetup<ANAGRAFICHE::CClientiSet>("Clienti", customer, ANA_CLIENTI)),
                      S_OK);
        }
        const std::unique_ptr<CTableDialog> dialog = Open(c);
        const int result = Run<CTableDialog>(*dialog, [&](CTableDialog& d) {
            ASSERT_TRUE(d.HasDraft());
            ASSERT_GE(d.GetDataRow(key), 0);
            Select(d, d.GetDataRow(key));
            EXPECT_EQ(Edit(d, c.field), *shown);
            if (other == kChangedWhileShown)
                OtherProcess(std::wstring(L"UPDATE ") + c.table + L" SET " + c.fieldColumn + L" = '" +
                             theirs.ToStdWstring() + L"'" + where);
            else if (other == kDeletedWhileShown)
                OtherProcess(std::wstring(L"DELETE FROM ") + c.table + where);
            switch (action) {
            case kSalva:
                SetEdit(d, c.field, mine);
                if (&c != &kUnMis) // the units' Salva is their OK
                    Tool(d, CTableDialog::ID_SALVA);
                break;
            case kTypedOk: SetEdit(d, c.field, mine); break;
            case kDelete:
                Tool(d, CTableDialog::ID_ELIMINA);
                d.FlushRefresh();
                break;
            case kPlainOk: break;
            }
            if (d.IsModal()) {
                EXPECT_TRUE(testenv::ClickButton(&d, wxID_OK));
            }
            // Told and kept open (No, or a refusal): the user gives the window's work up.
            if (d.IsModal()) {
                EXPECT_TRUE(testenv::ClickButton(&d, wxID_CANCEL));
            }
            chosen = c.chosen(d);
        });
        if (result == wxID_OK && chosen > 0) {
            EXPECT_TRUE(Field(c, chosen)) << "the key of a missing row handed back: " << chosen;
        }
        if (card) {
            landCard(*card);
            card.reset();
        }
        const std::optional<wxString> now = Field(c, key);
        questions += asked;
        writtenOver += asked && yes;
        // OK writes typed fields in the units and banks dialogs; the others store only on Salva.
        const bool okSaves = &c == &kUnMis || &c == &kBanche;
        const bool typed = action == kSalva || (action == kTypedOk && okSaves);
        const bool plainOk = action == kPlainOk || (action == kTypedOk && !okSaves);
        switch (other) {
        case kUnchanged:
            // Nothing changed elsewhere since the user saw the row: no question.
            EXPECT_FALSE(asked) << hook.last();
            if (typed)
                EXPECT_EQ(now, std::optional<wxString>(mine));
            else if (action == kDelete)
                EXPECT_FALSE(now);
            else
                EXPECT_EQ(now, shown);
            break;
        case kChangedWhileShown:
            if (plainOk) {
                EXPECT_FALSE(asked) << hook.last();
                EXPECT_EQ(now, std::optional<wxString>(theirs));
            } else {
                EXPECT_TRUE(asked) << hook.last();
                if (!yes)
                    EXPECT_EQ(now, std::optional<wxString>(theirs));
                else if (typed)
                    EXPECT_EQ(now, std::optional<wxString>(mine));
                else
                    EXPECT_FALSE(now);
            }
            break;
        case kDeletedWhileShown:
            if (typed) {
                EXPECT_TRUE(asked || hook.messages().size() > told) << "a typed change of a deleted row dropped untold";
                if (asked && yes)
                    EXPECT_EQ(now, std::optional<wxString>(mine));
                else
                    EXPECT_FALSE(now);
            } else {
                EXPECT_FALSE(asked) << hook.last();
                EXPECT_FALSE(now);
            }
            break;
        }
        if (HasFailure())
            break; // the step that went wrong is the one to replay
    }
    std::cout << "dialogs' day: " << inCards << " steps in a card, " << questions << " asked, " << writtenOver
              << " written over on Yes" << std::endl;
    hook.onMessage = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Engines, ElsewhereRoutesTest, ::testing::Values(db::Engine::SQLite), ::shvwtest::EngineName);

} // namespace

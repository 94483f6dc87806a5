// Load documents: the movements list in a stand-in main window and the "Carichi" dialog driven
// for real, on SQLite and on the test PostgreSQL; the warehouse view's three load commands.
#include "ChooseEntry.h"
#include "core/MainApp.h"
#include "core/records/CarichiSet.h"
#include "interventions/ListMenu.h"
#include "plants/ColumnLayouts.h"
#include "plants/MainMessages.h"
#include "res/resource.h"
#include "ui/ListCtrl.h"
#include "utl/ListObject.h"
#include "warehouse/ArticoliList.h"
#include "warehouse/CarichiDlg.h"
#include "warehouse/ListMov.h"
#include "warehouse/MagazzinoView.h"
#include "win/message.h"
#include "win/msgbox.h"
#include "win/oledate.h"

#include "Gui.h"
#include "LocalMainApp.h"
#include "MessageBoxHook.h"
#include "TestEnv.h"
#include "WarehouseFixture.h"
#include "HeldRow.h"
#include "OtherWorkstation.h"
#include "core/WriteRetry.h"

#include <gtest/gtest.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using warehousetest::WarehouseDb;

// The main window's part: the movements list in its pane, the warehouse view beside it when a
// test opens one, the stock recomputed through the view (or directly) on WM_UPDATEGIACENZE.
class MovHost : public wxFrame {
public:
    // Builds two panes side by side: an empty work area that OpenView fills later, and the
    // movements list. Both message handlers are bound before the window shows, so a message sent
    // by the list or the view finds them in place.
    explicit MovHost(const db::CSession& session) : wxFrame(nullptr, wxID_ANY, "Brivolta"), m_session(session)
    {
        SetSize(900, 600);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        m_work = new wxWindow(this, wxID_ANY);
        m_work->SetSizer(new wxBoxSizer(wxVERTICAL));
        sizer->Add(m_work, 1, wxEXPAND);
        list = new CListMov;
        list->Create(this, 1724, wxDefaultPosition, wxSize(300, 200), wxLC_REPORT);
        list->AppendColumn("Numero", wxLIST_FORMAT_LEFT, 145);
        list->AppendColumn("Data", wxLIST_FORMAT_LEFT, 75);
        sizer->Add(list, 0, wxEXPAND);
        SetSizer(sizer);
        BindMessage(this, WM_UPDATEGIACENZE, &MovHost::OnUpdateGiacenze);
        BindMessage(this, WM_SELECTRECORD, &MovHost::OnSelectRecord);
        Show();
    }
    // The view has to go before the frame's base destructor destroys the child windows, because it
    // was created inside one of them. It also holds the list and works on this host's session.
    ~MovHost() override { CloseView(); }

    void CloseView()
    {
        // Deleting null does nothing, so a test can close the view itself and the destructor can
        // call this again.
        delete view;
        view = nullptr;
    }
    CMagazzinoView& OpenView(CObArray& layout)
    {
        // The order matters: the view is created in its pane and its list laid out, then it is
        // attached to the host, the columns, the session and the movements list, and only then
        // does OnInitialUpdate run with all of these at hand. The view gets the address of the
        // layout, so the caller must call CloseView before freeing it.
        view = new CMagazzinoView;
        view->Create(m_work);
        m_work->GetSizer()->Add(&view->GetListCtrl(), 1, wxEXPAND);
        Layout();
        view->Attach(this, &layout, m_session, list);
        view->OnInitialUpdate();
        return *view;
    }

    CListMov* list = nullptr;
    CMagazzinoView* view = nullptr;
    std::vector<WPARAM> updates; // WM_UPDATEGIACENZE received
    bool recompute = true;       // answer it by recomputing the stock

private:
    LRESULT OnUpdateGiacenze(WPARAM wParam, LPARAM)
    {
        // The message is recorded even when recompute is off. A test can then count the reports
        // while leaving the recomputation to the view.
        updates.push_back(wParam);
        if (recompute)
            warehouse::UpdateGiacenze(m_session);
        return 0;
    }
    LRESULT OnSelectRecord(WPARAM wParam, LPARAM lParam)
    {
        // Only reports with 2 in the low word are passed on to the movements list. It receives the
        // same wParam and article key that the view sent.
        if (LOWORD(wParam) == 2)
            SendMessage(list, WM_SELECTRECORD, wParam, lParam);
        return 0;
    }

    // A session object of the host's own, made from the one given. Being a member, it is still
    // alive while the destructor body closes the view.
    db::CSession m_session;
    wxWindow* m_work = nullptr;
};

// A missing control or one of another type is reported with its id, but the null is still returned
// and callers use it at once. The type asked for has to match the dialog's real control.
template <class T>
T* Ctrl(wxWindow& dialog, int id)
{
    auto* control = dynamic_cast<T*>(dialog.FindWindow(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

void Tool(CCarichiDlg& dialog, int id)
{
    // Calls the dialog's handler directly, so a command also runs while its tool is disabled, as
    // it can from the keyboard. An id other than insert or save is treated as remove.
    wxCommandEvent e(wxEVT_TOOL, id);
    if (id == CCarichiDlg::ID_INSERISCI)
        dialog.OnInserisci(e);
    else if (id == CCarichiDlg::ID_SALVA)
        dialog.OnSalva(e);
    else
        dialog.OnRimuovi(e);
}

bool ToolEnabled(CCarichiDlg& dialog, int id)
{
    return Ctrl<wxToolBar>(dialog, CCarichiDlg::IDC_TOOLBAR)->GetToolEnabled(id);
}

// A row of the dialog: article chosen by description, unit by symbol, quantity typed.
void SetRow(CCarichiDlg& dialog, const wxString& article, const wxString& unit, const wxString& qt)
{
    // The article comes first, because it can bring its own unit: Anello tenuta has KG, and a test
    // that wants PZ must choose it afterwards. SetValue, unlike ChangeValue, sends a text event,
    // so the dialog notices the new quantity.
    Choose(Ctrl<wxChoice>(dialog, CCarichiDlg::IDC_ARTICOLO), article);
    Choose(Ctrl<wxChoice>(dialog, CCarichiDlg::IDC_UNMIS), unit);
    Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_QT)->SetValue(qt);
}

// Joins the four columns of each row with bars, for example "ABC123|Valvola gas|PZ|3": code,
// description, unit and quantity as the user sees them.
std::vector<std::string> ListTexts(CCarichiDlg& dialog)
{
    std::vector<std::string> out;
    auto* list = Ctrl<CListCtrl>(dialog, CCarichiDlg::IDC_LIST);
    for (int r = 0; r < list->GetItemCount(); ++r) {
        std::string row;
        for (int c = 0; c < 4; ++c)
            row += (c ? "|" : "") + list->GetItemText(r, c).utf8_string();
        out.push_back(row);
    }
    return out;
}

class Carichi : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam()) {
            REQUIRE_PG();
        }
        db = WarehouseDb::Open(GetParam());
        (*app).m_session = db->session;
        pz = db->AddUnit("PZ");
        kg = db->AddUnit("KG");
        // Two codes share the prefix AB, and their descriptions sort the other way round from the
        // codes. The third code contains an apostrophe, which would break SQL built by pasting
        // text.
        const std::vector<long> ids = db->Add({
            {"ABC123", "Valvola gas", pz},
            {"ABD9", "Anello tenuta", kg},
            {"X'1", "Ugello", pz},
        });
        valvola = ids[0], anello = ids[1], ugello = ids[2];
        // Created last, because it copies the session that was opened above.
        host = new MovHost(db->session);
    }
    void TearDown() override
    {
        // The host is null when the set-up stopped early. Destroying a frame only queues it for
        // deletion, so events are pumped to have it gone before the database closes.
        if (host)
            host->Destroy();
        testenv::PumpEvents();
    }

    // A load document dated day/month/year with rows (article, unit, quantity); its key.
    struct Row {
        long article, idum;
        double qt;
    };
    // Writes the header and rows straight to the tables, without the dialog. The stock figures are
    // not recomputed here, so a test that checks them needs an operation that does so. Rows go in
    // as given, which makes their key order the order of the argument.
    long AddDocument(const std::string& numero, int year, int month, int day, const std::vector<Row>& rows)
    {
        std::unique_ptr<db::Statement> st;
        // The checks are EXPECT and not ASSERT, because an ASSERT cannot be used in a function
        // that returns a value.
        EXPECT_EQ(db->session.GetConnection()->Prepare("INSERT INTO Carichi (Numero, Data) VALUES (?, ?)", st), S_OK);
        st->BindText(1, numero);
        DBTIMESTAMP ts;
        ts.year = static_cast<std::int16_t>(year);
        ts.month = static_cast<std::uint16_t>(month);
        ts.day = static_cast<std::uint16_t>(day);
        st->BindDate(2, ts);
        EXPECT_EQ(st->Execute(), S_OK);
        std::int64_t key = 0;
        db->session.GetConnection()->LastInsertedKey("Carichi", "IDCarico", key);
        for (const Row& r : rows) {
            std::unique_ptr<db::Statement> row;
            EXPECT_EQ(db->session.GetConnection()->Prepare(
                          "INSERT INTO SottoCarichi (IDCarico, IDUM, IDArticolo, Qt) VALUES (?, ?, ?, ?)", row),
                      S_OK);
            row->BindInt(1, key);
            row->BindInt(2, r.idum);
            row->BindInt(3, r.article);
            row->BindDouble(4, r.qt);
            EXPECT_EQ(row->Execute(), S_OK);
        }
        return static_cast<long>(key);
    }
    // Returns the first column of the first row, or -1 on failure or when there is no row. A
    // fractional result loses its decimals on the way to an integer.
    long Count(const std::string& sql)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(db->session.GetConnection()->Prepare(sql, st)) || FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return -1;
        return static_cast<long>(st->GetInt(0));
    }
    // Every row of SottoCarichi as "document:article:unit:quantity", in key order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> out;
        std::unique_ptr<db::Statement> st;
        if (FAILED(db->session.GetConnection()->Prepare(
                "SELECT IDCarico, IDArticolo, IDUM, Qt FROM SottoCarichi ORDER BY IDSottoCarichi", st)) ||
            FAILED(st->Execute()))
            return {"<error>"};
        // The quantity is cut to a whole number: 2.5 appears as ":2". Tests that care about the
        // fraction compare the stock or the dialog's texts as well.
        while (st->MoveNext() == S_OK)
            out.push_back(std::to_string(st->GetInt(0)) + ":" + std::to_string(st->GetInt(1)) + ":" +
                          std::to_string(st->GetInt(2)) + ":" + std::to_string(static_cast<int>(st->GetDouble(3))));
        return out;
    }
    std::string Header(long key, const std::string& column)
    {
        std::unique_ptr<db::Statement> st;
        if (FAILED(db->session.GetConnection()->Prepare("SELECT " + column + " FROM Carichi WHERE IDCarico = ?", st)))
            return "<error>";
        st->BindInt(1, key);
        if (FAILED(st->Execute()) || st->MoveNext() != S_OK)
            return "<none>";
        return st->IsNull(0) ? std::string("<null>") : std::string(st->GetText(0));
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> out;
        for (long r = 0; r < host->list->GetItemCount(); ++r)
            out.push_back(host->list->GetItemText(r, 0).utf8_string() + "|" + host->list->GetItemText(r, 1).utf8_string());
        return out;
    }
    // Sends the list what the main window passes on when one article is selected: 2 in the low
    // word, 1 in the high word and the article's key.
    void ShowArticle(long article) { SendMessage(host->list, WM_SELECTRECORD, MAKELONG(2, 1), article); }
    void SelectRows(const std::vector<long>& rows)
    {
        // The old selection is cleared row by row first, so afterwards exactly the given rows are
        // selected, and an empty vector selects nothing.
        for (long r = 0; r < host->list->GetItemCount(); ++r)
            host->list->SetItemState(r, 0, wxLIST_STATE_SELECTED);
        for (long r : rows)
            host->list->SetItemState(r, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Runs the dialog that the list opens with `drive`; false when no dialog showed.
    bool Drive(std::function<void(CCarichiDlg&)> drive)
    {
        // Only registers the drive and returns; the dialog comes up during the SendMessage or
        // command that follows. Look at this flag after that call to learn whether it did. The
        // drive is captured by copy, because it runs after this function has returned, while the
        // variables that the tests capture by reference must still be alive then.
        shown = false;
        testenv::DriveNextModal<CCarichiDlg>(hook, [this, drive](CCarichiDlg& dialog) {
            shown = true;
            drive(dialog);
        });
        return true;
    }

    testenv::MessageBoxHook hook;
    testenv::LocalMainApp app;
    std::unique_ptr<WarehouseDb> db;
    long pz = 0, kg = 0, valvola = 0, anello = 0, ugello = 0;
    MovHost* host = nullptr;
    bool shown = false;
};

TEST_P(Carichi, NewDocumentWithRowsCommitsHeaderRowsAndStock)
{
    ShowArticle(valvola);
    Drive([&](CCarichiDlg& dialog) {
        Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_NUMERO)->SetValue("DDT 7");
        Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_FORNITORE)->SetValue("Rossi Srl");
        EXPECT_TRUE(ListTexts(dialog).empty());
        SetRow(dialog, "Valvola gas", "PZ", "3");
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        // The unit PZ differs from the article's own KG, and the quantity has a decimal comma. The
        // row has to keep both as entered.
        SetRow(dialog, "Anello tenuta", "PZ", "2,5");
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"ABC123|Valvola gas|PZ|3", "ABD9|Anello tenuta|PZ|2,5"}));
        EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_OK));
    });
    // The dialog runs inside this call, which returns 1 only after the document was stored. That
    // is why the drive had to be set up before it.
    EXPECT_EQ(SendMessage(host->list, WM_NEWCARICO, 0, valvola), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 1);
    const long key = Count("SELECT MAX(IDCarico) FROM Carichi");
    EXPECT_EQ(Header(key, "Numero"), "DDT 7");
    EXPECT_EQ(Header(key, "Fornitore"), "Rossi Srl");
    // The order was left empty in the dialog and is stored as null.
    EXPECT_EQ(Header(key, "Ordine"), "<null>");
    // The second row ends in ":2" because Rows cuts the fraction; the stock check below confirms
    // that 2.5 was stored.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          std::to_string(key) + ":" + std::to_string(valvola) + ":" + std::to_string(pz) + ":3",
                          std::to_string(key) + ":" + std::to_string(anello) + ":" + std::to_string(pz) + ":2"}));
    // One report for the whole document, not one for each of its two rows.
    EXPECT_EQ(host->updates, std::vector<WPARAM>{1});
    EXPECT_EQ(db->StockOf(valvola).carichi, 3);
    EXPECT_DOUBLE_EQ(db->StockOf(anello).carichi, 2.5);
    // The list follows Valvola gas, which has one row in the new document, so one line is shown.
    // Its item data carries the document's key.
    ASSERT_EQ(host->list->GetItemCount(), 1);
    EXPECT_EQ(host->list->GetItemText(0, 0), "DDT 7");
    EXPECT_EQ(static_cast<long>(host->list->GetItemData(0)), key);
}

TEST_P(Carichi, CancelledNewDocumentLeavesNothing)
{
    Drive([&](CCarichiDlg& dialog) {
        SetRow(dialog, "Valvola gas", "PZ", "4");
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        // The same values inserted twice give two rows: equal rows are not merged.
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        EXPECT_EQ(ListTexts(dialog).size(), 2u);
        // Nothing is written, nor any lock held, while the dialog waits for the user.
        EXPECT_FALSE(db->session.IsTransactionActive());
        // Read on the dialog's own session while two rows are on screen. With no transaction
        // active, counts of 0 mean that the rows exist only in the dialog's memory until OK.
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi"), 0);
        EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_CANCEL));
    });
    EXPECT_EQ(SendMessage(host->list, WM_NEWCARICO, 0, 0), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi"), 0);
    EXPECT_TRUE(host->updates.empty());
    EXPECT_FALSE(db->session.IsTransactionActive());
}

TEST_P(Carichi, ExistingDocumentCancelUndoesEveryRowChangeAndOkKeepsThem)
{
    const long doc = AddDocument("A1", 2023, 1, 5, {{valvola, pz, 5}, {anello, kg, 1}});
    // Taken before the first editing, as the state that Cancel has to leave in the table.
    const std::vector<std::string> before = Rows();
    ShowArticle(valvola);
    ASSERT_EQ(host->list->GetItemCount(), 1);
    // Makes the same changes each time and differs only in the button that ends them. It also
    // checks the starting rows, so the second run, with OK, fails if the cancelled first run left
    // a trace.
    auto edit = [&](int button) {
        Drive([&, button](CCarichiDlg& dialog) {
            EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"ABC123|Valvola gas|PZ|5", "ABD9|Anello tenuta|KG|1"}));
            EXPECT_EQ(Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_NUMERO)->GetValue(), "A1");
            // Row 0 is loaded: change its quantity and save it.
            EXPECT_EQ(Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_QT)->GetValue(), "5");
            // Changing the quantity alone does not touch the row; the save command below writes
            // the editor's 9 back to row 0.
            Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_QT)->SetValue("9");
            Tool(dialog, CCarichiDlg::ID_SALVA);
            // Remove the second row, add a third.
            auto* list = Ctrl<CListCtrl>(dialog, CCarichiDlg::IDC_LIST);
            list->SelectItem(1);
            Tool(dialog, CCarichiDlg::ID_RIMUOVI);
            SetRow(dialog, "Ugello", "PZ", "7");
            Tool(dialog, CCarichiDlg::ID_INSERISCI);
            Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_ORDINE)->SetValue("Ord. 12");
            EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"ABC123|Valvola gas|PZ|9", "X'1|Ugello|PZ|7"}));
            EXPECT_TRUE(testenv::ClickButton(&dialog, button));
        });
        return SendMessage(host->list, WM_OPENCARICO, static_cast<WPARAM>(doc), 0);
    };
    EXPECT_EQ(edit(wxID_CANCEL), 0);
    EXPECT_EQ(Rows(), before);
    EXPECT_EQ(Header(doc, "Ordine"), "<null>");
    EXPECT_TRUE(host->updates.empty());

    EXPECT_EQ(edit(wxID_OK), 1);
    const std::string d = std::to_string(doc) + ":";
    // The changed row comes first because it was updated in place and kept its key, while the
    // added row has a newer one. Anello's row is gone, which takes its loaded stock back to 0.
    EXPECT_EQ(Rows(), (std::vector<std::string>{d + std::to_string(valvola) + ":" + std::to_string(pz) + ":9",
                                               d + std::to_string(ugello) + ":" + std::to_string(pz) + ":7"}));
    EXPECT_EQ(Header(doc, "Ordine"), "Ord. 12");
    EXPECT_EQ(host->updates, std::vector<WPARAM>{1});
    EXPECT_EQ(db->StockOf(valvola).carichi, 9);
    EXPECT_EQ(db->StockOf(anello).carichi, 0);
}

TEST_P(Carichi, DocumentDeletedMeanwhileIsToldAndNotOpened)
{
    const long doc = AddDocument("A1", 2023, 1, 5, {{valvola, pz, 5}});
    ShowArticle(valvola);
    ASSERT_EQ(host->list->GetItemCount(), 1);
    // The rows and then the header are deleted behind the list, which still shows the document, so
    // the command that follows asks for a key that no longer exists.
    ASSERT_TRUE(db->Exec("DELETE FROM SottoCarichi"));
    ASSERT_TRUE(db->Exec("DELETE FROM Carichi"));
    // An empty drive, registered just to have `shown` set if a dialog opened after all.
    Drive([](CCarichiDlg&) {});
    EXPECT_EQ(SendMessage(host->list, WM_OPENCARICO, static_cast<WPARAM>(doc), 0), 0);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(hook.saw(wxString::FromUTF8("Il movimento selezionato non esiste più!"))) << hook.last();
    // The list was refilled after the message, so the document that has gone disappears from it.
    EXPECT_EQ(host->list->GetItemCount(), 0);
    EXPECT_FALSE(db->session.IsTransactionActive());
}

// Another workstation deletes an article while a new document with it is open: OK stores
// nothing, moves no stock, says which article, and keeps the dialog with what was typed; once
// the row is taken out, OK stores the rest.
TEST_P(Carichi, AnArticleDeletedMeanwhileIsToldAndNothingIsStored)
{
    ShowArticle(valvola);
    bool keptOpen = false;
    std::vector<std::string> rowsKept;
    Drive([&](CCarichiDlg& dialog) {
        Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_NUMERO)->SetValue("DDT 9");
        SetRow(dialog, "Valvola gas", "PZ", "3");
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        SetRow(dialog, "Anello tenuta", "PZ", "2");
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        // Deletes the article through a second session, while the row with it exists only in the
        // open dialog. This dialog therefore learns of the deletion only when OK tries to store
        // the document.
        ASSERT_EQ(db->Other().Execute((L"DELETE FROM Articoli WHERE IDArticolo = " + std::to_wstring(anello)).c_str()),
                  S_OK);
        EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_OK));
        // Recorded here because the dialog closes later in this same drive, after the second OK.
        // The rows are copied for the same reason.
        keptOpen = dialog.IsModal();
        rowsKept = ListTexts(dialog);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 0);
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi"), 0);
        EXPECT_FALSE(db->session.IsTransactionActive());
        // The deleted article's row out, OK stores the document with the other one.
        Ctrl<CListCtrl>(dialog, CCarichiDlg::IDC_LIST)->SelectItem(1);
        Tool(dialog, CCarichiDlg::ID_RIMUOVI);
        EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_OK));
    });
    EXPECT_EQ(SendMessage(host->list, WM_NEWCARICO, 0, valvola), 1);
    EXPECT_TRUE(keptOpen);
    EXPECT_EQ(rowsKept, (std::vector<std::string>{"ABC123|Valvola gas|PZ|3", "ABD9|Anello tenuta|PZ|2"}));
    EXPECT_TRUE(hook.saw(wxString::FromUTF8("L'articolo \"Anello tenuta\" è stato eliminato da un'altra postazione: "
                                            "il movimento non è stato salvato. Togliere la riga dal documento e "
                                            "salvare di nuovo.")))
        << hook.last();
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi WHERE IDArticolo = " + std::to_string(anello)), 0);
    EXPECT_EQ(db->StockOf(valvola).carichi, 3);
}

// A stored document open here while another workstation (a process of its own on the file, a
// session of its own on the server) changes or deletes it: OK with nothing typed writes nothing;
// what was typed over the other's change is asked about (No back to the dialog, Yes writes it); a
// deleted document or row is told and nothing is stored.
TEST_P(Carichi, AStoredDocumentIsComparedWithWhatItShowed)
{
    struct Case {
        const char* name;
        const char* theirs;  // B's statements, {doc} for the document
        const char* ordine;  // what A types as the order; null: nothing
        const char* qt;      // the first row's quantity A saves; null: untouched
        int answer;
        const char* told;    // a piece of what A is told; null: nothing
        LRESULT result;      // what opening answered (1: stored and closed)
        const char* stored;  // the order stored; null: the document is gone
        int storedQt;        // the first row's quantity stored (B's rows of a document it deleted stay); -1 none
    };
    // The cases cover OK with nothing typed, a changed header answered with No and with Yes, a
    // changed row, a deleted row and a deleted document. In the first one the other's "B-7" has to
    // survive, because an OK without changes must not write back the old header.
    const Case cases[] = {
        {"plain OK", "UPDATE Carichi SET Ordine = 'B-7' WHERE IDCarico = {doc}", nullptr, nullptr, wxID_OK, nullptr, 1,
         "B-7", 5},
        {"header, No", "UPDATE Carichi SET Ordine = 'B-7' WHERE IDCarico = {doc}", "A-1", nullptr, wxID_NO,
         "modificato da un'altra postazione", 0, "B-7", 5},
        {"header, Yes", "UPDATE Carichi SET Ordine = 'B-7' WHERE IDCarico = {doc}", "A-1", nullptr, wxID_YES,
         "modificato da un'altra postazione", 1, "A-1", 5},
        {"row, No", "UPDATE SottoCarichi SET Qt = 8 WHERE IDCarico = {doc}", nullptr, "9", wxID_NO,
         "modificato da un'altra postazione", 0, "<null>", 8},
        {"row deleted", "DELETE FROM SottoCarichi WHERE IDCarico = {doc}", nullptr, "9", wxID_OK,
         "Una riga del documento è stata eliminata da un'altra postazione", 0, "<null>", -1},
        {"document deleted", "DELETE FROM Carichi WHERE IDCarico = {doc}", "A-1", nullptr, wxID_OK,
         "Il movimento è stato eliminato da un'altra postazione", 0, nullptr, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long doc = AddDocument("A1", 2023, 1, 5, {{valvola, pz, 5}});
        std::string theirs = c.theirs;
        // Replaces the five characters of "{doc}" with the key, for the first occurrence only.
        // Each statement in the table has to contain the mark once, or replace would throw.
        theirs.replace(theirs.find("{doc}"), 5, std::to_string(doc));
        ShowArticle(valvola);
        std::size_t told = 0;
        Drive([&](CCarichiDlg& dialog) {
            if (c.ordine)
                Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_ORDINE)->SetValue(c.ordine);
            if (c.qt) {
                // The first row is already loaded into the editors when the dialog opens, so
                // typing a quantity and saving changes that row.
                Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_QT)->SetValue(c.qt);
                Tool(dialog, CCarichiDlg::ID_SALVA);
            }
            if (db->postgres) {
                ASSERT_EQ(db->Other().Execute(wxString::FromUTF8(theirs).ToStdWstring().c_str()), S_OK) << theirs;
            } else {
                testenv::OtherWorkstation other(db->file);
                ASSERT_TRUE(other.Run(theirs + ";", std::chrono::seconds(5))) << theirs;
            }
            // Counted after the other workstation's change and just before OK, so the messages
            // compared below are those that OK itself causes.
            told = hook.messages().size();
            // An answer is set only where a question or notice is expected. Set without one, it
            // would stay behind for a message of a later case.
            if (c.told)
                hook.Answer(c.answer);
            EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_OK));
        });
        // A result of 0 covers the cases in which the dialog stayed open after OK: the drive ends
        // there, and the dialog is then closed without storing.
        EXPECT_EQ(SendMessage(host->list, WM_OPENCARICO, static_cast<WPARAM>(doc), 0), c.result);
        if (c.told) {
            EXPECT_EQ(hook.messages().size(), told + 1);
            EXPECT_TRUE(hook.messages().size() > told && hook.messages()[told].Contains(wxString::FromUTF8(c.told)))
                << hook.last();
        } else {
            EXPECT_EQ(hook.messages().size(), told) << hook.last();
        }
        EXPECT_EQ(Header(doc, "Ordine"), c.stored ? c.stored : "<none>");
        EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi WHERE IDCarico = " + std::to_string(doc)),
                  c.storedQt < 0 ? 0 : 1);
        if (c.storedQt >= 0) {
            // Count serves here to read the quantity itself. This works because the document has a
            // single row; with -1 in the table there is none to read, and the check is left out.
            EXPECT_EQ(Count("SELECT Qt FROM SottoCarichi WHERE IDCarico = " + std::to_string(doc)), c.storedQt);
        }
        EXPECT_FALSE(db->session.IsTransactionActive());
        // Each case starts from empty tables. The rows have to be cleared on their own, since in
        // the last case they remain after their document was deleted.
        ASSERT_TRUE(db->Exec("DELETE FROM SottoCarichi"));
        ASSERT_TRUE(db->Exec("DELETE FROM Carichi"));
    }
}

TEST_P(Carichi, ListShowsTheArticlesDocumentsNewestFirstAndRefillsOnEveryArticleReport)
{
    // NEW has two rows of Valvola gas and is therefore listed twice, first because its date is the
    // latest of the two. ALTRO is newer still, but holds only Anello, so it must not appear.
    AddDocument("OLD", 2023, 1, 5, {{valvola, pz, 1}});
    AddDocument("NEW", 2024, 3, 1, {{valvola, pz, 1}, {valvola, kg, 2}});
    AddDocument("ALTRO", 2024, 6, 1, {{anello, kg, 1}});
    struct Case {
        WPARAM wParam;
        long article;
        std::vector<std::string> rows;
    };
    // The dates are shown with the Italian short weekday: 1 March 2024 is a Friday, "Ven", and 5
    // January 2023 a Thursday, "Gio".
    const std::vector<std::string> docs = {"NEW|Ven 1 Marzo 2024", "NEW|Ven 1 Marzo 2024", "OLD|Gio 5 Gennaio 2023"};
    for (const Case& c : std::vector<Case>{
             {MAKELONG(2, 1), valvola, docs}, // selected
             {2, valvola, docs},              // found: HIWORD 0 with an article
             {2, 0, {}},                      // several selected
             {MAKELONG(2, 1), ugello, {}},    // no documents
             {0, valvola, {}},
         }) {
        SendMessage(host->list, WM_SELECTRECORD, c.wParam, c.article);
        EXPECT_EQ(Listed(), c.rows) << c.wParam << " " << c.article;
        // With a wParam of 0 the list forgets its article even though lParam still names one. In
        // the other cases it keeps the key it was sent, which is 0 when several articles are
        // selected.
        EXPECT_EQ(host->list->m_nIDArticolo, c.wParam ? c.article : 0);
    }
}

TEST_P(Carichi, DeletingTwoDocumentsAsksThePluralAndRemovesThemWhole)
{
    // A also has a row of Anello, an article that is not on show. Deleting A from the list of
    // Valvola gas must take that row along, so that Anello's loaded stock falls to the 4 of
    // document C.
    const long a = AddDocument("A", 2023, 1, 5, {{valvola, pz, 1}, {anello, kg, 3}});
    const long b = AddDocument("B", 2023, 2, 5, {{valvola, pz, 2}});
    const long c = AddDocument("C", 2023, 3, 5, {{anello, kg, 4}});
    db->Unload(valvola, 1, pz);
    ShowArticle(valvola);
    ASSERT_EQ(host->list->GetItemCount(), 2);

    // The list shows two of the three documents, so these two rows are B and A, newest first. C
    // has no row of this article and cannot be selected here.
    SelectRows({0, 1});
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(host->list, WM_DELCARICO, 0, 0), 0);
    EXPECT_EQ(hook.last(), wxString::FromUTF8(
                               "Si desidera eliminare i movimenti selezionati? Attenzione l'operazione non può essere annullata!"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 3);

    SelectRows({0, 1});
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(host->list, WM_DELCARICO, 0, 0), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 1);
    EXPECT_EQ(Header(c, "Numero"), "C");
    EXPECT_EQ(Rows(), std::vector<std::string>{std::to_string(c) + ":" + std::to_string(anello) + ":" +
                                               std::to_string(kg) + ":4"});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Scarichi"), 1);
    EXPECT_EQ(host->list->GetItemCount(), 0);
    // Two documents deleted in one command give one report, and the refused attempt before gave
    // none.
    EXPECT_EQ(host->updates, std::vector<WPARAM>{1});
    EXPECT_EQ(db->StockOf(anello).carichi, 4);
    (void)a;
    (void)b;
}

TEST_P(Carichi, DeletingOneAsksTheSingularAndAFailureMidwayKeepsEverything)
{
    const long a = AddDocument("A", 2023, 1, 5, {{valvola, pz, 1}});
    AddDocument("B", 2023, 2, 5, {{valvola, pz, 2}, {anello, kg, 1}});
    ShowArticle(valvola);
    ASSERT_EQ(host->list->GetItemCount(), 2); // B, then A
    // The database refuses to delete document A, the second one deleted: a failure midway,
    // after B and its rows are gone.
    if (GetParam()) {
        ASSERT_TRUE(db->Exec("CREATE FUNCTION no_delete() RETURNS trigger LANGUAGE plpgsql AS "
                             "$$ BEGIN RAISE EXCEPTION 'refused'; END $$"));
        ASSERT_TRUE(db->Exec("CREATE TRIGGER keep_a BEFORE DELETE ON Carichi FOR EACH ROW WHEN (OLD.IDCarico = " +
                             std::to_string(a) + ") EXECUTE FUNCTION no_delete()"));
    } else {
        ASSERT_TRUE(db->Exec("CREATE TRIGGER keep_a BEFORE DELETE ON Carichi WHEN OLD.IDCarico = " + std::to_string(a) +
                             " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // Taken after the trigger is in place and before the first command; the rows must read the
    // same after the failed delete.
    const std::vector<std::string> before = Rows();

    // Row 1 is A, the older document. One selected row is enough to bring the question in the
    // singular.
    SelectRows({1});
    hook.Answer(wxID_NO);
    EXPECT_EQ(SendMessage(host->list, WM_DELCARICO, 0, 0), 0);
    EXPECT_EQ(hook.last(), wxString::FromUTF8(
                               "Si desidera eliminare il movimento selezionato? Attenzione l'operazione non può essere annullata!"));

    SelectRows({0, 1});
    hook.Answer(wxID_YES);
    EXPECT_EQ(SendMessage(host->list, WM_DELCARICO, 0, 0), 0);
    // The failure message is in the singular even with two documents selected, unlike the question
    // before it.
    EXPECT_EQ(hook.last(), "Impossibile eliminare il movimento selezionato!");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 2);
    EXPECT_EQ(Rows(), before);
    // No report after a rollback: the stock did not change, so nobody is asked to recompute it.
    EXPECT_TRUE(host->updates.empty());
    EXPECT_FALSE(db->session.IsTransactionActive());
    EXPECT_EQ(host->list->GetItemCount(), 2);
}

// Another workstation holds the document past this one's wait: the delete offers "Riprova" and,
// once the other has let go, removes the document once.
TEST_P(Carichi, ADeleteThatFindsTheDocumentHeldOffersRiprova)
{
    const long a = AddDocument("A", 2023, 1, 5, {{valvola, pz, 1}});
    ShowArticle(valvola);
    ASSERT_EQ(host->list->GetItemCount(), 1);
    const testenv::LockWaitForTest shortWait(200);
    // Writes the number that the document already has. The row is locked by the other session, but
    // its content stays the same.
    testenv::HeldRow other(db->Other(), "UPDATE Carichi SET Numero = 'A' WHERE IDCarico = " + std::to_string(a));
    ASSERT_TRUE(other.IsHeld());
    // Releases the lock once the busy message is shown, and must be set before the delete starts.
    // The retry can then succeed, and a single sighting of the message shows that it did so at the
    // first "Riprova".
    other.ReleaseAt(hook, writeretry::BusyMessage());
    SelectRows({0});
    hook.Answer(wxID_YES);
    // Then every message box gets its first button: "Riprova".
    EXPECT_EQ(SendMessage(host->list, WM_DELCARICO, 0, 0), 1);
    EXPECT_EQ(other.Seen(), 1);
    EXPECT_EQ(hook.last(), writeretry::BusyMessage());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi"), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Carichi, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

// ---- the dialog's editors ------------------------------------------------------------------

class CarichiDialog : public Carichi {};

TEST_P(CarichiDialog, CodeCompletionByPrefixTakesTheFirstDescription)
{
    Drive([&](CCarichiDlg& dialog) {
        auto* code = Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_CODICE);
        auto* article = Ctrl<wxChoice>(dialog, CCarichiDlg::IDC_ARTICOLO);
        auto* unit = Ctrl<wxChoice>(dialog, CCarichiDlg::IDC_UNMIS);
        // ABC123 and ABD9 both start with AB: "Anello tenuta" sorts first.
        code->SetValue("AB");
        // Both codes match the prefix. The choice goes by description, so "Anello tenuta" wins
        // over "Valvola gas" although ABC123 comes first by code. The article and its unit KG
        // follow the completed code.
        EXPECT_EQ(code->GetValue(), "ABD9");
        EXPECT_EQ(article->GetStringSelection(), "Anello tenuta");
        EXPECT_EQ(unit->GetStringSelection(), "KG");
        long from = 0, to = 0;
        code->GetSelection(&from, &to);
        // The two typed characters stay outside the selection and the completed "D9" is selected,
        // from 2 to 4, so the next key typed replaces the completion.
        EXPECT_EQ(from, 2);
        EXPECT_EQ(to, 4);

        code->SetValue("ABC");
        EXPECT_EQ(code->GetValue(), "ABC123");
        EXPECT_EQ(article->GetStringSelection(), "Valvola gas");

        // While Backspace is held nothing completes.
        wxKeyEvent down(wxEVT_KEY_DOWN);
        // The key-down has to reach the field before the text changes, as it does when the user
        // deletes. Completing then would put back the character just removed. The key-up
        // afterwards switches completion on again for the checks that follow.
        down.m_keyCode = WXK_BACK;
        code->GetEventHandler()->ProcessEvent(down);
        code->SetValue("AB");
        EXPECT_EQ(code->GetValue(), "AB");
        EXPECT_EQ(article->GetStringSelection(), "Valvola gas");
        wxKeyEvent up(wxEVT_KEY_UP);
        up.m_keyCode = WXK_BACK;
        code->GetEventHandler()->ProcessEvent(up);

        // An apostrophe is a character of the code, a percent sign too.
        code->SetValue("X'");
        EXPECT_EQ(code->GetValue(), "X'1");
        EXPECT_EQ(article->GetStringSelection(), "Ugello");
        code->SetValue("%");
        // In a LIKE pattern a bare percent sign would match all the articles. It has to count as
        // an ordinary character here: no code begins with it, so nothing is completed and the
        // previous article stays chosen.
        EXPECT_EQ(code->GetValue(), "%");
        EXPECT_EQ(article->GetStringSelection(), "Ugello");
        EXPECT_TRUE(hook.messages().empty()) << hook.last();
    });
    // The drive presses no button, and the call returns 0 because no document was stored.
    EXPECT_EQ(SendMessage(host->list, WM_NEWCARICO, 0, 0), 0);
    EXPECT_TRUE(shown);
}

TEST_P(CarichiDialog, RowsShowTheirOwnUnitAndToolsFollowTheQuantity)
{
    // The same article twice, in two units, so the unit shown can only have come from the row
    // itself.
    const long doc = AddDocument("A1", 2023, 1, 5, {{valvola, pz, 5}, {valvola, kg, 2}});
    Drive([&](CCarichiDlg& dialog) {
        auto* list = Ctrl<CListCtrl>(dialog, CCarichiDlg::IDC_LIST);
        auto* unit = Ctrl<wxChoice>(dialog, CCarichiDlg::IDC_UNMIS);
        auto* qt = Ctrl<wxTextCtrl>(dialog, CCarichiDlg::IDC_QT);
        EXPECT_EQ(ListTexts(dialog), (std::vector<std::string>{"ABC123|Valvola gas|PZ|5", "ABC123|Valvola gas|KG|2"}));
        list->SelectItem(1);
        EXPECT_EQ(unit->GetStringSelection(), "KG"); // the row's, not the article's PZ
        EXPECT_EQ(qt->GetValue(), "2");
        EXPECT_TRUE(ToolEnabled(dialog, CCarichiDlg::ID_INSERISCI));
        EXPECT_TRUE(ToolEnabled(dialog, CCarichiDlg::ID_SALVA));
        EXPECT_TRUE(ToolEnabled(dialog, CCarichiDlg::ID_RIMUOVI));
        // A zero, an empty and a non-numeric quantity disable insert and save alike. Remove stays
        // enabled, since it needs a selected row and not a valid quantity.
        for (const char* text : {"0", "", "abc"}) {
            qt->SetValue(text);
            EXPECT_FALSE(ToolEnabled(dialog, CCarichiDlg::ID_INSERISCI)) << text;
            EXPECT_FALSE(ToolEnabled(dialog, CCarichiDlg::ID_SALVA)) << text;
            EXPECT_TRUE(ToolEnabled(dialog, CCarichiDlg::ID_RIMUOVI)) << text;
        }
        // The key reaches the command while the tool is disabled: nothing is written.
        Tool(dialog, CCarichiDlg::ID_INSERISCI);
        EXPECT_EQ(list->GetItemCount(), 2);
        // Removing every row leaves the editors as they were.
        Tool(dialog, CCarichiDlg::ID_RIMUOVI);
        Tool(dialog, CCarichiDlg::ID_RIMUOVI);
        EXPECT_EQ(list->GetItemCount(), 0);
        // Row 1 was selected, so KG went first and row 0 then loaded its PZ into the editors.
        // Removing that last row leaves PZ standing, with nothing left to remove.
        EXPECT_EQ(unit->GetStringSelection(), "PZ");
        EXPECT_FALSE(ToolEnabled(dialog, CCarichiDlg::ID_RIMUOVI));
        EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_CANCEL));
    });
    EXPECT_EQ(SendMessage(host->list, WM_OPENCARICO, static_cast<WPARAM>(doc), 0), 0);
    EXPECT_TRUE(shown);
    // Both rows were removed in the dialog but are still stored, because Cancel dropped the
    // changes.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SottoCarichi"), 2);
}

// Covers the CarichiDialog tests further down as well: gtest combines tests and parameters when
// the program starts, so their order in the source does not matter.
INSTANTIATE_TEST_SUITE_P(Engines, CarichiDialog, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Postgres" : "Sqlite"; });

// ---- the context menu and the warehouse view's commands -----------------------------------

TEST_P(CarichiDialog, ContextMenuGreysOpenAndDelete)
{
    AddDocument("A", 2023, 1, 5, {{valvola, pz, 1}});
    AddDocument("B", 2023, 2, 5, {{valvola, pz, 1}});
    ShowArticle(valvola);
    struct Case {
        long row;
        std::vector<long> selected;
        bool open, remove;
    };
    // Without a row only the new command is available. One selected row allows open and delete,
    // and two allow delete but not open, as the dialog edits a single document.
    for (const Case& c : {Case{-1, {}, false, false}, Case{0, {0}, true, true}, Case{0, {0, 1}, false, true}}) {
        SelectRows(c.selected);
        // The caller owns the menu that MakeListMenu returns. It is never shown here, so the
        // pointer deletes it at the end of each case.
        std::unique_ptr<wxMenu> menu(MakeListMenu(*host->list, c.row));
        EXPECT_EQ(menu->IsEnabled(IDCP_OPEN), c.open) << c.row;
        EXPECT_EQ(menu->IsEnabled(IDCP_DELETE), c.remove) << c.row;
        EXPECT_TRUE(menu->IsEnabled(IDCP_NEW));
    }
}

TEST_P(CarichiDialog, ViewCommandsRecomputeTheStockOnlyWhenTheListAnswersOne)
{
    CObArray layout;
    layouts::FillDefaults(layouts::Magazzino, layout);
    layouts::Complete(layouts::Magazzino, layout);
    const long doc = AddDocument("A", 2023, 1, 5, {{valvola, pz, 4}});
    host->recompute = false; // the view's own recomputation only
    // A figure that no document accounts for: the stored load is 4. As long as 77 is read back
    // nothing has been recomputed, and a 4 shows that the view did it.
    ASSERT_TRUE(db->Exec("UPDATE Articoli SET Carichi = 77"));
    CMagazzinoView& view = host->OpenView(layout);
    // The view reports the selected article to the host, which passes it on to the movements list.
    // That is how the list comes to show the document.
    view.SelectArticolo(valvola);
    ASSERT_EQ(host->list->GetItemCount(), 1);
    auto command = [&](int id) {
        wxCommandEvent e(wxEVT_MENU, id);
        view.ProcessEvent(e);
    };
    auto enabled = [&](int id) {
        wxUpdateUIEvent e(id);
        // Starts disabled, so that a command counts as enabled only if the view's handler says so.
        e.Enable(false);
        view.ProcessEvent(e);
        return e.GetEnabled();
    };
    EXPECT_TRUE(enabled(IDCMAG_NEW_CARICO));
    // The test selects no document itself, so the list must have selected one when it was filled;
    // the open command below works on it.
    EXPECT_TRUE(enabled(IDCMAG_OPEN_CARICO));
    EXPECT_TRUE(enabled(IDCMAG_DEL_CARICO));

    // Cancelled: the list answers 0 and the stale stock stays.
    Drive([](CCarichiDlg& dialog) { EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_CANCEL)); });
    command(IDCMAG_OPEN_CARICO);
    EXPECT_TRUE(shown);
    EXPECT_EQ(db->StockOf(valvola).carichi, 77);

    Drive([](CCarichiDlg& dialog) { EXPECT_TRUE(testenv::ClickButton(&dialog, wxID_OK)); });
    command(IDCMAG_OPEN_CARICO);
    // OK with nothing changed still makes the list answer 1, and on that answer the view
    // recomputes the stock from 77 to 4. The host only noted the message.
    EXPECT_EQ(db->StockOf(valvola).carichi, 4);
    EXPECT_EQ(host->updates, std::vector<WPARAM>{1});

    hook.Answer(wxID_YES);
    command(IDCMAG_DEL_CARICO);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Carichi"), 0);
    // The document held the only load of this article, so its loaded stock falls to 0. The list is
    // empty now, which disables open and delete.
    EXPECT_EQ(db->StockOf(valvola).carichi, 0);
    EXPECT_FALSE(enabled(IDCMAG_OPEN_CARICO));
    EXPECT_FALSE(enabled(IDCMAG_DEL_CARICO));
    (void)doc;

    // The view keeps a pointer to the layout, so it has to be closed before the entries are freed.
    // Waiting for TearDown would be too late, since the array is local to this test.
    host->CloseView();
    layouts::Free(layout);
}

} // namespace

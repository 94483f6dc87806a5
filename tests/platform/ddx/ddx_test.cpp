// The data-exchange family on a real dialog: record columns to controls and back, nulls, and
// values refused with the caller's message while the column stays as it was.
#include "ui/DatePickerNone.h"
#include "utl/DdxOleDB.h"
#include "utl/Format.h"

#include "Gui.h"
#include "MessageBoxHook.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

// The dialog creates its controls under these ids and the exchange calls name them by the same
// ids, so a new entry needs both. IDC_SENZA_DATA differs: its control is created by the one test
// that uses it.
enum {
    IDC_NOME = 1001,
    IDC_NOTES,
    IDC_DATA,
    IDC_PREZZO,
    IDC_SI,
    IDC_NO,
    IDC_PAGATO,
    IDC_ADIBITO,
    IDC_AGENTE,
    IDC_PESO,
    IDC_MESI,
    IDC_ORA,
    IDC_DATAINT,
    IDC_TRASP_DATA,
    IDC_TRASP_ORA,
    IDC_SENZA_DATA,
};

// A record buffer as a record class binds it: value, length for texts, status.
struct Record {
    // Ten characters and the terminator. The refusal tests count on this size: a text of 11
    // characters is refused with a message that names 10.
    wchar_t Nome[11];
    // Counts bytes at two per character, without the terminator and whatever the size of wchar_t:
    // "Caldaia" has 7 characters and a length of 14.
    DBLENGTH NomeLength;
    DBSTATUS NomeStatus;
    wchar_t Notes[201];
    DWORD NotesLength; // some records keep 32-bit lengths
    DBSTATUS NotesStatus;
    // Days since 30 December 1899, with the time of day as the fraction, so 0.25 is six in the
    // morning.
    DATE Data;
    DBSTATUS DataStatus;
    // Amounts are held as whole ten-thousandths in int64: 12,30 is 123000.
    CURRENCY Prezzo;
    DBSTATUS PrezzoStatus;
    short Rispetta;
    DBSTATUS RispettaStatus;
    short Pagato;
    DBSTATUS PagatoStatus;
    LONG Adibito;
    DBSTATUS AdibitoStatus;
    LONG IDAgente;
    DBSTATUS IDAgenteStatus;
    double Peso;
    DBSTATUS PesoStatus;
    short Mesi;
    DBSTATUS MesiStatus;
    DATE Ora;
    DBSTATUS OraStatus;
    DBDATE DataInt;
    DBSTATUS DataIntStatus;
    DATE DataTrasp;
    DBSTATUS DataTraspStatus;
};

// A date that does not convert is reported without ending the test. A bare time of day is passed
// with 30 December 1899, day zero of a DATE, so 10:30 gives 0.4375.
DATE MakeDate(int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    DATE out = 0;
    EXPECT_TRUE(OleDateFromParts(y, m, d, h, mi, s, out));
    return out;
}

// Copies up to and including the terminator without knowing the size of the buffer, so the text
// has to fit: 10 characters for Nome, 200 for Notes.
void SetText(wchar_t* buffer, const wchar_t* text)
{
    std::wcscpy(buffer, text);
}

// A dialog whose DoDataExchange runs whatever function the test has put into exchange.
// TransferDataToWindow and TransferDataFromWindow both go through that function, so one list of
// DDX calls serves loading and storing, and pDX carries the direction. The controls belong to the
// dialog as child windows; the pointers kept here serve to read and change them, not to delete
// them.
class TestDialog : public CDataExchangeWindow<wxDialog> {
public:
    TestDialog() : CDataExchangeWindow<wxDialog>(nullptr, wxID_ANY, "Prova")
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        auto add = [sizer](wxWindow* w) {
            sizer->Add(w, 0, wxEXPAND);
            return w;
        };
        nome = static_cast<wxTextCtrl*>(add(new wxTextCtrl(this, IDC_NOME)));
        notes = static_cast<wxTextCtrl*>(add(new wxTextCtrl(this, IDC_NOTES, "", wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE)));
        data = static_cast<wxDatePickerCtrl*>(add(new wxDatePickerCtrl(this, IDC_DATA, wxDefaultDateTime, wxDefaultPosition,
                                                                         wxDefaultSize, wxDP_DROPDOWN | wxDP_ALLOWNONE)));
        prezzo = static_cast<wxTextCtrl*>(add(new wxTextCtrl(this, IDC_PREZZO)));
        // wxRB_GROUP starts a group that the No button created next joins, so checking one clears
        // the other. A radio button created between the two would join the pair.
        si = static_cast<wxRadioButton*>(add(new wxRadioButton(this, IDC_SI, "Si", wxDefaultPosition, wxDefaultSize, wxRB_GROUP)));
        no = static_cast<wxRadioButton*>(add(new wxRadioButton(this, IDC_NO, "No")));
        pagato = static_cast<wxCheckBox*>(add(new wxCheckBox(this, IDC_PAGATO, "Controllo p&agato")));
        adibito = static_cast<wxChoice*>(add(new wxChoice(this, IDC_ADIBITO)));
        for (const char* s : {"Industriale", "Civile", "Commercio", "Altri Usi"})
            adibito->Append(s);
        agente = static_cast<wxChoice*>(add(new wxChoice(this, IDC_AGENTE)));
        // The ids travel as the pointer value itself, so there is nothing to free and the pointers
        // must not be dereferenced. Id 0 marks the empty entry, which the exchange stores as null.
        agente->Append("", reinterpret_cast<void*>(0));
        agente->Append("Rossi Mario", reinterpret_cast<void*>(12));
        agente->Append("Bianchi Luca", reinterpret_cast<void*>(15));
        peso = static_cast<wxTextCtrl*>(add(new wxTextCtrl(this, IDC_PESO)));
        mesi = static_cast<wxTextCtrl*>(add(new wxTextCtrl(this, IDC_MESI)));
        ora = static_cast<wxTimePickerCtrl*>(add(new wxTimePickerCtrl(this, IDC_ORA)));
        dataInt = static_cast<wxTextCtrl*>(add(new wxTextCtrl(this, IDC_DATAINT)));
        traspData = static_cast<wxDatePickerCtrl*>(add(new wxDatePickerCtrl(
            this, IDC_TRASP_DATA, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize, wxDP_DROPDOWN | wxDP_ALLOWNONE)));
        traspOra = static_cast<wxTimePickerCtrl*>(add(new wxTimePickerCtrl(this, IDC_TRASP_ORA)));
        SetSizerAndFit(sizer);
        // A zero status is DBSTATUS_S_OK, so every column of a fresh record counts as filled and
        // FillRecord sets no status. The memset also clears the padding between the fields, which
        // the memcmp checks in the tests compare as well.
        std::memset(static_cast<void*>(&rec), 0, sizeof rec);
    }

    void DoDataExchange(CDataExchange* pDX) override
    {
        if (exchange)
            exchange(pDX);
    }

    // Every column of the record, with null allowed everywhere.
    void ExchangeAll(CDataExchange* pDX)
    {
        DDX_OleDBText(pDX, IDC_NOME, rec.Nome, rec.NomeLength, rec.NomeStatus, 10, TRUE, FALSE);
        DDX_OleDBMemo(pDX, IDC_NOTES, rec.Notes, rec.NotesLength, rec.NotesStatus);
        DDX_OleDBDate(pDX, IDC_DATA, rec.Data, rec.DataStatus, TRUE);
        DDX_OleDBCurrency(pDX, IDC_PREZZO, rec.Prezzo, rec.PrezzoStatus, TRUE);
        DDX_OleDBYesNo(pDX, IDC_SI, rec.Rispetta, rec.RispettaStatus);
        DDX_OleDBCheck(pDX, IDC_PAGATO, rec.Pagato, rec.PagatoStatus);
        DDX_OleDBComboIndex(pDX, IDC_ADIBITO, rec.Adibito, rec.AdibitoStatus);
        DDX_OleDBComboData(pDX, IDC_AGENTE, rec.IDAgente, rec.IDAgenteStatus, TRUE);
        DDX_OleDBDouble(pDX, IDC_PESO, rec.Peso, rec.PesoStatus, 0, TRUE);
        DDX_OleDBShort(pDX, IDC_MESI, rec.Mesi, rec.MesiStatus, TRUE, 1);
        // The same function serves a date picker and a time picker. With IDC_DATA a store replaces
        // the date and keeps the time of day; here it is the time of day that is replaced.
        DDX_OleDBDate(pDX, IDC_ORA, rec.Ora, rec.OraStatus, TRUE);
        DDX_OleDBDBDate(pDX, IDC_DATAINT, rec.DataInt, rec.DataIntStatus, TRUE);
        // One column spread over two controls: the date comes from the first id and the time from
        // the second, so a store replaces both parts.
        DDX_OleDBDateTime(pDX, IDC_TRASP_DATA, IDC_TRASP_ORA, rec.DataTrasp, rec.DataTraspStatus, TRUE);
    }

    Record rec;
    // Tests replace this with lambdas, several of which capture locals by reference, so it must
    // not run once the test body has ended. TearDown destroys the dialog without another transfer.
    std::function<void(CDataExchange*)> exchange;

    wxTextCtrl *nome, *notes, *prezzo, *peso, *mesi, *dataInt;
    wxDatePickerCtrl *data, *traspData;
    wxTimePickerCtrl *ora, *traspOra;
    wxRadioButton *si, *no;
    wxCheckBox* pagato;
    wxChoice *adibito, *agente;
};

// Gives each test its own visible dialog, whose exchange covers the whole record until the test
// replaces it. The usual course is to fill the record, load it into the controls, change them as a
// user would, store, and then look at the record and the messages.
class DdxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = new TestDialog;
        dlg->exchange = [this](CDataExchange* pDX) { dlg->ExchangeAll(pDX); };
        dlg->Show();
        testenv::PumpEvents();
    }
    void TearDown() override
    {
        // Destroy queues a top-level window for deletion instead of deleting it at once, so events
        // are pumped to let it go before the next test creates its own. For the same reason the
        // dialog has to live on the heap.
        dlg->Destroy();
        testenv::PumpEvents();
    }

    void FillRecord()
    {
        Record& r = dlg->rec;
        SetText(r.Nome, L"Caldaia");
        r.NomeLength = 14;
        SetText(r.Notes, L"prima riga\nseconda riga");
        r.NotesLength = 46;
        r.Data = MakeDate(2024, 3, 15, 14, 30, 0);
        r.Prezzo.int64 = 12345000; // 1.234,50
        r.Rispetta = 0;
        r.Pagato = -1; // any non-zero is yes
        r.Adibito = 2;
        r.IDAgente = 15;
        r.Peso = 2.5;
        r.Mesi = 12;
        r.Ora = MakeDate(1899, 12, 30, 10, 30, 0);
        r.DataInt = DBDATE{2024, 1, 2};
        r.DataTrasp = MakeDate(2024, 5, 6, 8, 15, 0);
    }

    // Fills the record with junk first, so that a control showing anything but its empty state
    // betrays a load that ignored the status. The terminators put back into the last elements keep
    // both buffers valid strings.
    void SetAllNull()
    {
        Record& r = dlg->rec;
        std::memset(static_cast<void*>(&r), 0x5A, sizeof r); // values that must not show
        r.Nome[10] = r.Notes[200] = L'\0';
        for (DBSTATUS* s : {&r.NomeStatus, &r.NotesStatus, &r.DataStatus, &r.PrezzoStatus, &r.RispettaStatus,
                            &r.PagatoStatus, &r.AdibitoStatus, &r.IDAgenteStatus, &r.PesoStatus, &r.MesiStatus,
                            &r.OraStatus, &r.DataIntStatus, &r.DataTraspStatus})
            *s = DBSTATUS_S_ISNULL;
        r.MesiStatus = 8; // any status but 0 reads as null
    }

    TestDialog* dlg = nullptr;
};

TEST_F(DdxTest, LoadShowsTheColumns)
{
    FillRecord();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    EXPECT_EQ(dlg->nome->GetValue(), "Caldaia");
    EXPECT_EQ(dlg->notes->GetValue(), "prima riga\nseconda riga");
    EXPECT_EQ(dlg->data->GetValue().FormatISODate(), "2024-03-15");
    EXPECT_EQ(dlg->prezzo->GetValue(), "1.234,50");
    EXPECT_FALSE(dlg->si->GetValue());
    EXPECT_TRUE(dlg->no->GetValue());
    EXPECT_TRUE(dlg->pagato->GetValue());
    EXPECT_EQ(dlg->adibito->GetSelection(), 2);
    EXPECT_EQ(dlg->agente->GetStringSelection(), "Bianchi Luca");
    EXPECT_EQ(dlg->peso->GetValue(), "2,5");
    EXPECT_EQ(dlg->mesi->GetValue(), "12");
    int h = -1, m = -1, s = -1;
    dlg->ora->GetTime(&h, &m, &s);
    EXPECT_EQ(h * 100 + m, 1030);
    EXPECT_EQ(dlg->dataInt->GetValue(), "02/01/2024");
    EXPECT_EQ(dlg->traspData->GetValue().FormatISODate(), "2024-05-06");
    dlg->traspOra->GetTime(&h, &m, &s);
    EXPECT_EQ(h * 100 + m, 815);

    // An id that no entry carries selects nothing, so that a stale choice is never stored.
    dlg->rec.IDAgente = 99;
    ASSERT_TRUE(dlg->TransferDataToWindow());
    EXPECT_EQ(dlg->agente->GetSelection(), wxNOT_FOUND);
}

// Sets every control to a value that differs from the loaded one, so that a column the store
// skipped would still show its old value. A yes is stored as 1, and the chosen agent comes back as
// its id 12, not as its position 1 in the list.
TEST_F(DdxTest, StoreWritesValueLengthAndStatus)
{
    FillRecord();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    dlg->nome->ChangeValue("Bruciatore"); // exactly the 10 characters the column takes
    dlg->notes->ChangeValue("nota");
    dlg->data->SetValue(wxDateTime(20, wxDateTime::Apr, 2024));
    // The currency sign and the dot between the thousands are accepted: the amount is 2000.75,
    // stored as 20007500.
    dlg->prezzo->ChangeValue("€ 2.000,75");
    dlg->si->SetValue(true);
    dlg->pagato->SetValue(false);
    dlg->adibito->SetSelection(3);
    dlg->agente->SetSelection(1);
    dlg->peso->ChangeValue("1.500,25");
    dlg->mesi->ChangeValue("-3");
    dlg->ora->SetTime(17, 45, 0);
    dlg->dataInt->ChangeValue("29/02/2024");
    dlg->traspData->SetValue(wxDateTime(1, wxDateTime::Jun, 2024));
    dlg->traspOra->SetTime(9, 5, 0);

    ASSERT_TRUE(dlg->TransferDataFromWindow());
    const Record& r = dlg->rec;
    EXPECT_EQ(std::wstring(r.Nome), L"Bruciatore");
    EXPECT_EQ(r.NomeLength, 20u);
    EXPECT_EQ(r.NomeStatus, DBSTATUS_S_OK);
    EXPECT_EQ(std::wstring(r.Notes), L"nota");
    EXPECT_EQ(r.NotesLength, 8u);
    // The date changes, the time of day the column had stays.
    EXPECT_DOUBLE_EQ(r.Data, MakeDate(2024, 4, 20, 14, 30, 0));
    EXPECT_EQ(r.Prezzo.int64, 20007500);
    EXPECT_EQ(r.Rispetta, 1);
    EXPECT_EQ(r.Pagato, 0);
    EXPECT_EQ(r.PagatoStatus, DBSTATUS_S_OK);
    EXPECT_EQ(r.Adibito, 3);
    EXPECT_EQ(r.IDAgente, 12);
    EXPECT_DOUBLE_EQ(r.Peso, 1500.25);
    EXPECT_EQ(r.Mesi, -3);
    EXPECT_DOUBLE_EQ(r.Ora, MakeDate(1899, 12, 30, 17, 45, 0));
    EXPECT_EQ(r.DataInt.year, 2024);
    EXPECT_EQ(r.DataInt.month, 2);
    EXPECT_EQ(r.DataInt.day, 29);
    EXPECT_DOUBLE_EQ(r.DataTrasp, MakeDate(2024, 6, 1, 9, 5, 0));
    for (DBSTATUS s : {r.DataStatus, r.PrezzoStatus, r.RispettaStatus, r.AdibitoStatus, r.IDAgenteStatus, r.PesoStatus,
                       r.MesiStatus, r.OraStatus, r.DataIntStatus, r.DataTraspStatus})
        EXPECT_EQ(s, DBSTATUS_S_OK);
}

TEST_F(DdxTest, UnchangedControlsStoreTheSameRecord)
{
    FillRecord();
    // A check box can give back only yes or no, so the -1 from FillRecord would not survive the
    // round trip; 1 is the value expected from a ticked box.
    dlg->rec.Pagato = 1;
    const Record before = dlg->rec;
    ASSERT_TRUE(dlg->TransferDataToWindow());
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    // Compares bit for bit, so the doubles must come back exactly and the buffers beyond their
    // terminators must stay as they were.
    EXPECT_EQ(std::memcmp(&before, &dlg->rec, sizeof before), 0);
}

TEST_F(DdxTest, NullShowsEmptyAndStoresNullAgain)
{
    SetAllNull();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    EXPECT_EQ(dlg->nome->GetValue(), "");
    EXPECT_EQ(dlg->notes->GetValue(), "");
    EXPECT_FALSE(dlg->data->GetValue().IsValid());
    EXPECT_EQ(dlg->prezzo->GetValue(), "");
    EXPECT_FALSE(dlg->pagato->GetValue());
    EXPECT_EQ(dlg->adibito->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg->agente->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(dlg->peso->GetValue(), "");
    EXPECT_EQ(dlg->mesi->GetValue(), "");
    EXPECT_EQ(dlg->dataInt->GetValue(), "");
    EXPECT_FALSE(dlg->traspData->GetValue().IsValid());

    ASSERT_TRUE(dlg->TransferDataFromWindow());
    const Record& r = dlg->rec;
    // RispettaStatus and OraStatus are in this list although neither control has an empty look: a
    // radio pair or a time left alone after a null has to stay null. MesiStatus comes back as
    // DBSTATUS_S_ISNULL in place of the 8 it was loaded with.
    for (DBSTATUS s : {r.NomeStatus, r.NotesStatus, r.DataStatus, r.PrezzoStatus, r.RispettaStatus, r.AdibitoStatus,
                       r.IDAgenteStatus, r.PesoStatus, r.MesiStatus, r.OraStatus, r.DataIntStatus, r.DataTraspStatus})
        EXPECT_EQ(s, DBSTATUS_S_ISNULL);
    EXPECT_EQ(r.NomeLength, 0u);
    EXPECT_EQ(r.NotesLength, 0u);
    EXPECT_EQ(r.Nome[0], L'\0');
    // A check box has no empty state: null reads as no.
    EXPECT_EQ(r.Pagato, 0);
    EXPECT_EQ(r.PagatoStatus, DBSTATUS_S_OK);

    // Emptied controls store null too.
    FillRecord();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    // Blanks alone count as empty for numbers, amounts and typed dates, where a strict parse would
    // refuse them. The two text edits are set to a truly empty text just after, so nothing is said
    // here about blanks in those.
    for (wxTextCtrl* t : {dlg->nome, dlg->notes, dlg->prezzo, dlg->peso, dlg->mesi, dlg->dataInt})
        t->ChangeValue("  ");
    dlg->nome->ChangeValue("");
    dlg->notes->ChangeValue("");
    dlg->data->SetValue(wxInvalidDateTime);
    dlg->traspData->SetValue(wxInvalidDateTime);
    dlg->adibito->SetSelection(wxNOT_FOUND);
    dlg->agente->SetSelection(0); // the empty entry stands for none
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    for (DBSTATUS s : {r.NomeStatus, r.NotesStatus, r.DataStatus, r.PrezzoStatus, r.AdibitoStatus, r.IDAgenteStatus,
                       r.PesoStatus, r.MesiStatus, r.DataIntStatus, r.DataTraspStatus})
        EXPECT_EQ(s, DBSTATUS_S_ISNULL);
}

// After a null the radio pair and the time look just as they do after a real value, so the
// exchange has to tell a control left alone from one that was answered. The first half answers by
// changing what is shown, the second by a click that changes nothing on screen.
TEST_F(DdxTest, AnAnswerGivenAfterANullIsStored)
{
    SetAllNull();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    // GTK shows one of the pair checked; the user picks the other one.
    wxRadioButton* other = dlg->si->GetValue() ? dlg->no : dlg->si;
    other->SetValue(true);
    dlg->ora->SetTime(6, 0, 0);
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_EQ(dlg->rec.Rispetta, other == dlg->si ? 1 : 0);
    EXPECT_EQ(dlg->rec.RispettaStatus, DBSTATUS_S_OK);
    EXPECT_DOUBLE_EQ(dlg->rec.Ora, MakeDate(1899, 12, 30, 6, 0, 0));
    EXPECT_EQ(dlg->rec.OraStatus, DBSTATUS_S_OK);

    // Loaded from null again, the user clicks the radio that GTK already shows checked.
    SetAllNull();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    wxRadioButton* shown = dlg->si->GetValue() ? dlg->si : dlg->no;
    // The button is already checked, so its value does not change and the click is the only sign
    // of an answer. The event goes straight to the handlers; no real mouse input takes place.
    wxMouseEvent click(wxEVT_LEFT_UP);
    click.SetEventObject(shown);
    shown->ProcessWindowEvent(click);
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_EQ(dlg->rec.RispettaStatus, DBSTATUS_S_OK);
    EXPECT_EQ(dlg->rec.Rispetta, shown == dlg->si ? 1 : 0);
    // The time set in the first half is forgotten by the second load: left alone since then, it is
    // null again.
    EXPECT_EQ(dlg->rec.OraStatus, DBSTATUS_S_ISNULL);
}

// One refused value: the exchange of that single column fails with the caller's (or the
// general) message, the focus goes to the control and the record is not touched.
struct Refusal {
    // Ends up in the test's name through NameOf, so it has to be unique and made of letters and
    // digits only.
    const char* name;
    std::function<void(TestDialog*)> input;
    std::function<void(TestDialog*, CDataExchange*)> exchange;
    int control;
    const char* message;
};

class DdxRefusalTest : public DdxTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DdxRefusalTest, RefusedWithMessageAndRecordUntouched)
{
    const Refusal& c = GetParam();
    FillRecord();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    const Record before = dlg->rec;
    c.input(dlg);
    // The load above still ran with ExchangeAll. Swapping in the single column only now means that
    // all controls were filled normally, and that the case's input is the one thing the store can
    // refuse.
    dlg->exchange = [&](CDataExchange* pDX) { c.exchange(dlg, pDX); };

    testenv::MessageBoxHook hook;
    EXPECT_FALSE(dlg->TransferDataFromWindow());
    ASSERT_EQ(hook.messages().size(), 1u);
    EXPECT_EQ(hook.last(), wxString::FromUTF8(c.message));
    EXPECT_EQ(std::memcmp(&before, &dlg->rec, sizeof before), 0);
    // The focus may settle only once events are handled, so the check pumps them for up to two
    // seconds instead of looking once.
    EXPECT_TRUE(testenv::PumpUntil(
        [&] {
            wxWindow* focus = wxWindow::FindFocus();
            // A composite control such as a date picker may pass the focus to an inner window,
            // whose parent then carries the expected id.
            return focus && (focus->GetId() == c.control || focus->GetParent()->GetId() == c.control);
        },
        std::chrono::seconds(2)));
}

std::string NameOf(const ::testing::TestParamInfo<Refusal>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Ddx, DdxRefusalTest,
    ::testing::Values(
        Refusal{"RequiredTextWithCallersMessage", [](TestDialog* d) { d->nome->ChangeValue(""); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBText(pDX, IDC_NOME, d->rec.Nome, d->rec.NomeLength, d->rec.NomeStatus, 10, FALSE, TRUE,
                                  "Gruppo Termico", "Il codice del gruppo termico è necessario!");
                },
                IDC_NOME, "Il codice del gruppo termico è necessario!"},
        Refusal{"RequiredTextGeneralMessage", [](TestDialog* d) { d->nome->ChangeValue(""); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBText(pDX, IDC_NOME, d->rec.Nome, d->rec.NomeLength, d->rec.NomeStatus, 10, FALSE, TRUE);
                },
                IDC_NOME, "Il campo non può avere valore nullo!"},
        Refusal{"RequiredComboText", [](TestDialog* d) { d->nome->ChangeValue(""); },
                [](TestDialog* d, CDataExchange* pDX) {
                    // This function takes one null flag where DDX_OleDBText takes two, so FALSE
                    // alone makes the text required.
                    DDX_OleDBComboText(pDX, IDC_NOME, d->rec.Nome, d->rec.NomeLength, d->rec.NomeStatus, 10, FALSE);
                },
                IDC_NOME, "Il campo non può avere valore nullo!"},
        Refusal{"TextLongerThanTheColumn", [](TestDialog* d) { d->notes->ChangeValue("abcdefg"); },
                [](TestDialog* d, CDataExchange* pDX) {
                    // Seven characters against a maximum of 5. The Notes buffer would hold 200, so
                    // it is the caller's maximum that refuses.
                    DDX_OleDBMemo(pDX, IDC_NOTES, d->rec.Notes, d->rec.NotesLength, d->rec.NotesStatus, 5);
                },
                IDC_NOTES, "Il campo non può avere più di 5 caratteri!"},
        // A caller's maximum beyond the buffer: the buffer decides.
        // (in a multi-line edit, which GTK cannot limit as it types).
        Refusal{"TextLongerThanTheBuffer", [](TestDialog* d) { d->notes->ChangeValue("abcdefghijk"); },
                [](TestDialog* d, CDataExchange* pDX) {
                    // The multi-line edit is exchanged with Nome here, so its 11 characters meet a
                    // buffer for 10 and the terminator. The message names that 10, not the 50
                    // passed in.
                    DDX_OleDBText(pDX, IDC_NOTES, d->rec.Nome, d->rec.NomeLength, d->rec.NomeStatus, 50);
                },
                IDC_NOTES, "Il campo non può avere più di 10 caratteri!"},
        Refusal{"NumberThatDoesNotParse", [](TestDialog* d) { d->peso->ChangeValue("abc"); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBDouble(pDX, IDC_PESO, d->rec.Peso, d->rec.PesoStatus);
                },
                IDC_PESO, "Il valore inserito non è un numero valido!"},
        Refusal{"ShortOutOfRange", [](TestDialog* d) { d->mesi->ChangeValue("70000"); },
                [](TestDialog* d, CDataExchange* pDX) { DDX_OleDBShort(pDX, IDC_MESI, d->rec.Mesi, d->rec.MesiStatus); },
                IDC_MESI, "Il valore inserito deve essere un numero intero compreso tra -32768 e 32767!"},
        Refusal{"ShortNotWhole", [](TestDialog* d) { d->mesi->ChangeValue("2,5"); },
                [](TestDialog* d, CDataExchange* pDX) { DDX_OleDBShort(pDX, IDC_MESI, d->rec.Mesi, d->rec.MesiStatus); },
                IDC_MESI, "Il valore inserito deve essere un numero intero compreso tra -32768 e 32767!"},
        Refusal{"RequiredNumber", [](TestDialog* d) { d->mesi->ChangeValue(""); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBShort(pDX, IDC_MESI, d->rec.Mesi, d->rec.MesiStatus, FALSE, 1);
                },
                IDC_MESI, "Il campo non può avere valore nullo!"},
        Refusal{"AmountThatDoesNotParse", [](TestDialog* d) { d->prezzo->ChangeValue("xyz"); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBCurrency(pDX, IDC_PREZZO, d->rec.Prezzo, d->rec.PrezzoStatus);
                },
                IDC_PREZZO, "Il valore inserito non è un importo valido!"},
        Refusal{"DateBeforeMinimum", [](TestDialog* d) { d->data->SetValue(wxDateTime(31, wxDateTime::Dec, 2023)); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBDate(pDX, IDC_DATA, d->rec.Data, d->rec.DataStatus, FALSE, "01/01/2024", "31/12/2024");
                },
                IDC_DATA, "La data non può essere anteriore al 01/01/2024!"},
        Refusal{"DateAfterMaximum", [](TestDialog* d) { d->dataInt->ChangeValue("2/2/2024"); },
                [](TestDialog* d, CDataExchange* pDX) {
                    // Dates are read day first, so the bound is 1 February and the entry 2
                    // February. The message writes the bound with two-digit day and month,
                    // although it was passed without the leading zeros.
                    DDX_OleDBDBDate(pDX, IDC_DATAINT, d->rec.DataInt, d->rec.DataIntStatus, TRUE, "", "1/2/2024");
                },
                IDC_DATAINT, "La data non può essere successiva al 01/02/2024!"},
        Refusal{"DateThatDoesNotExist", [](TestDialog* d) { d->dataInt->ChangeValue("31/02/2024"); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBDBDate(pDX, IDC_DATAINT, d->rec.DataInt, d->rec.DataIntStatus);
                },
                IDC_DATAINT, "La data inserita non è valida!"},
        Refusal{"RequiredDate", [](TestDialog* d) { d->data->SetValue(wxInvalidDateTime); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBDate(pDX, IDC_DATA, d->rec.Data, d->rec.DataStatus, FALSE);
                },
                IDC_DATA, "Il campo non può avere valore nullo!"},
        Refusal{"RequiredComboData", [](TestDialog* d) { d->agente->SetSelection(0); },
                [](TestDialog* d, CDataExchange* pDX) {
                    DDX_OleDBComboData(pDX, IDC_AGENTE, d->rec.IDAgente, d->rec.IDAgenteStatus, FALSE);
                },
                IDC_AGENTE,
                "La casella combinata non può avere il valore nullo, inserire un dato valido all'interno del "
                "controllo!"}),
    NameOf);

// Only a text whose first flag is 0 and second 1 asks for a value; every other pair of flags
// (1, 0 for optional texts, 0, 0 for codes and names passed without caption and message)
// stores an empty edit as null.
TEST_F(DdxTest, AnEmptyTextIsRequiredOnlyWithTheSecondFlag)
{
    struct Case {
        BOOL allowNull, required;
        bool refused;
    } cases[] = {{TRUE, FALSE, false}, {FALSE, FALSE, false}, {TRUE, TRUE, false}, {FALSE, TRUE, true}};
    for (const Case& c : cases) {
        FillRecord();
        // The pass before may have stored null, and FillRecord sets no status; without this line
        // the text would load as null.
        dlg->rec.NomeStatus = DBSTATUS_S_OK;
        dlg->exchange = [&](CDataExchange* pDX) {
            DDX_OleDBText(pDX, IDC_NOME, dlg->rec.Nome, dlg->rec.NomeLength, dlg->rec.NomeStatus, 10, c.allowNull,
                          c.required, "Cliente", "Ragione sociale del cliente");
        };
        ASSERT_TRUE(dlg->TransferDataToWindow());
        dlg->nome->ChangeValue("");
        testenv::MessageBoxHook hook;
        EXPECT_EQ(dlg->TransferDataFromWindow(), !c.refused) << c.allowNull << c.required;
        EXPECT_EQ(hook.messages().size(), c.refused ? 1u : 0u);
        EXPECT_EQ(dlg->rec.NomeStatus, c.refused ? DBSTATUS_S_OK : DBSTATUS_S_ISNULL);
        EXPECT_EQ(dlg->rec.NomeLength, c.refused ? 14u : 0u);
    }
}

// An amount's flag is the reading flag: an empty amount edit stores null with either value,
// also when the edit is disabled (charges of a document that does not invoice).
TEST_F(DdxTest, AnEmptyAmountIsNullWhateverItsFlag)
{
    for (int flag : {0, 1}) {
        FillRecord();
        dlg->exchange = [&](CDataExchange* pDX) {
            DDX_OleDBCurrency(pDX, IDC_PREZZO, dlg->rec.Prezzo, dlg->rec.PrezzoStatus, flag);
        };
        ASSERT_TRUE(dlg->TransferDataToWindow());
        dlg->prezzo->ChangeValue("");
        dlg->prezzo->Disable();
        testenv::MessageBoxHook hook;
        EXPECT_TRUE(dlg->TransferDataFromWindow()) << flag;
        EXPECT_TRUE(hook.messages().empty());
        EXPECT_EQ(dlg->rec.PrezzoStatus, DBSTATUS_S_ISNULL);
        dlg->prezzo->Enable();

        // A valid amount after the null shows that neither flag stands in the way of a normal
        // store. It also leaves the status at DBSTATUS_S_OK for the load of the next pass.
        dlg->prezzo->ChangeValue("12,30");
        ASSERT_TRUE(dlg->TransferDataFromWindow());
        EXPECT_EQ(dlg->rec.Prezzo.int64, 123000);
        EXPECT_EQ(dlg->rec.PrezzoStatus, DBSTATUS_S_OK);
    }
}

// Clicks a check box as the user does: its state flips and its event runs.
void Tick(wxCheckBox* box, bool ticked)
{
    // SetValue on a wxCheckBox sends no event, so the handlers run only because of the one built
    // and processed below. The state is set first, so that a handler asking the box sees the new
    // value.
    box->SetValue(ticked);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(click);
}

TEST_F(DdxTest, TheNoDateBoxIsTheEmptyStateOfADate)
{
    // This control is not among those TestDialog creates, so it joins the sizer here, and the
    // dialog is fitted again and events are pumped before the layout is measured. The dialog owns
    // it as its parent.
    auto* picker = new CDatePickerNone(dlg, IDC_SENZA_DATA);
    dlg->GetSizer()->Add(picker);
    dlg->Fit();
    dlg->rec.DataStatus = DBSTATUS_S_ISNULL;
    dlg->exchange = [this](CDataExchange* pDX) {
        DDX_OleDBDate(pDX, IDC_SENZA_DATA, dlg->rec.Data, dlg->rec.DataStatus, TRUE);
    };
    std::vector<wxDateTime> changes;
    picker->Bind(wxEVT_DATE_CHANGED, [&changes](wxDateEvent& e) {
        changes.push_back(e.GetDate());
        e.Skip();
    });
    testenv::PumpEvents();

    // A null column: the box cleared, the date greyed, and untouched it stores null again.
    ASSERT_TRUE(dlg->TransferDataToWindow());
    wxCheckBox* box = picker->GetCheckBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsShown());
    EXPECT_FALSE(box->GetValue());
    EXPECT_FALSE(picker->GetDateField()->IsEnabled());
    EXPECT_FALSE(picker->GetValue().IsValid());
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_EQ(dlg->rec.DataStatus, DBSTATUS_S_ISNULL);

    // The box sits before the date, both whole; the control asks room for both.
    const wxRect boxRect = box->GetRect(), fieldRect = picker->GetDateField()->GetRect();
    EXPECT_LE(boxRect.GetRight(), fieldRect.GetLeft());
    EXPECT_GE(boxRect.width, box->GetBestSize().x);
    EXPECT_GE(fieldRect.width, picker->GetDateField()->GetBestSize().x);
    EXPECT_LE(fieldRect.GetRight(), picker->GetClientSize().x);

    // Ticked: today, stored; cleared again: null, and the next tick brings the date back.
    Tick(box, true);
    EXPECT_TRUE(picker->GetDateField()->IsEnabled());
    EXPECT_EQ(picker->GetValue().GetDateOnly(), wxDateTime::Today());
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_EQ(dlg->rec.DataStatus, DBSTATUS_S_OK);
    picker->SetValue(wxDateTime(15, wxDateTime::Mar, 2024));
    Tick(box, false);
    EXPECT_FALSE(picker->GetValue().IsValid());
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_EQ(dlg->rec.DataStatus, DBSTATUS_S_ISNULL);
    Tick(box, true);
    EXPECT_EQ(picker->GetValue().Format("%d/%m/%Y"), "15/03/2024");
    // The three events come from the three calls of Tick; the SetValue in between adds none. The
    // second entry belongs to the clearing click, which reports an invalid date.
    ASSERT_EQ(changes.size(), 3u); // each click tells its handlers
    EXPECT_FALSE(changes[1].IsValid());

    // A stored date ticks the box; enabling the whole control leaves a cleared date greyed.
    dlg->rec.Data = MakeDate(2023, 7, 1, 0, 0, 0);
    dlg->rec.DataStatus = DBSTATUS_S_OK;
    ASSERT_TRUE(dlg->TransferDataToWindow());
    EXPECT_TRUE(box->GetValue());
    EXPECT_EQ(picker->GetValue().Format("%d/%m/%Y"), "01/07/2023");
    picker->SetValue(wxInvalidDateTime);
    picker->Enable(false);
    picker->Enable(true);
    EXPECT_TRUE(box->IsEnabled());
    // If enabling the whole control also enabled this field, the user could edit a date that the
    // cleared box stores as null.
    EXPECT_FALSE(picker->GetDateField()->IsEnabled());
}

TEST_F(DdxTest, DateBoundsIncludeTheirDays)
{
    FillRecord();
    dlg->exchange = [this](CDataExchange* pDX) {
        // Both bounds are the same day. As a DATE, 15/03/2024 is midnight while the column holds
        // 14:30, so comparing the raw numbers with the upper bound would refuse it; the comparison
        // has to go by day.
        DDX_OleDBDate(pDX, IDC_DATA, dlg->rec.Data, dlg->rec.DataStatus, FALSE, "15/03/2024", "15/03/2024");
    };
    ASSERT_TRUE(dlg->TransferDataToWindow());
    testenv::MessageBoxHook hook;
    ASSERT_TRUE(dlg->TransferDataFromWindow()); // 14:30 of the last allowed day is still that day
    EXPECT_TRUE(hook.messages().empty());
    EXPECT_DOUBLE_EQ(dlg->rec.Data, MakeDate(2024, 3, 15, 14, 30, 0));
}

TEST_F(DdxTest, AFailureEndsTheExchange)
{
    FillRecord();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    dlg->nome->ChangeValue("");
    dlg->peso->ChangeValue("7");
    bool reachedTheEnd = false;
    // The calls hand back no result that the lambda checks, so a refusal has to leave the lambda
    // from inside the call. Otherwise the valid 7 in the next edit would be stored and
    // reachedTheEnd set.
    dlg->exchange = [&](CDataExchange* pDX) {
        DDX_OleDBText(pDX, IDC_NOME, dlg->rec.Nome, dlg->rec.NomeLength, dlg->rec.NomeStatus, 10, FALSE, TRUE);
        DDX_OleDBDouble(pDX, IDC_PESO, dlg->rec.Peso, dlg->rec.PesoStatus);
        reachedTheEnd = true;
    };
    testenv::MessageBoxHook hook;
    EXPECT_FALSE(dlg->TransferDataFromWindow());
    EXPECT_FALSE(reachedTheEnd);
    EXPECT_DOUBLE_EQ(dlg->rec.Peso, 2.5);

    // A caller's own check fails the same way.
    dlg->exchange = [&](CDataExchange* pDX) {
        // PrepareEditCtrl names the control that the failure belongs to, so it comes before Fail.
        // The hook from the first half is still in place, so its last message is the one given
        // here.
        pDX->PrepareEditCtrl(IDC_PESO);
        pDX->Fail("L'orario di arrivo è maggiore o uguale a quello di partenza!");
    };
    EXPECT_FALSE(dlg->TransferDataFromWindow());
    EXPECT_EQ(hook.last(), wxString::FromUTF8("L'orario di arrivo è maggiore o uguale a quello di partenza!"));
}

TEST_F(DdxTest, OneLineEditsAreLimitedToTheColumn)
{
    FillRecord();
    ASSERT_TRUE(dlg->TransferDataToWindow());
    dlg->nome->SetFocus();
    // WriteText inserts at the insertion point, so that is moved to the end first. "Caldaia" and
    // "abc" make the 10 characters that ExchangeAll passes as the maximum, and the "d" after them
    // is dropped.
    dlg->nome->SetInsertionPointEnd();
    dlg->nome->WriteText("abc"); // "Caldaiaabc": the 10 characters the column takes
    dlg->nome->WriteText("d");
    EXPECT_EQ(dlg->nome->GetValue(), "Caldaiaabc");
}

// The stored text has 7 characters against a maximum of 5, though the buffer holds 10. If the load
// cut the text to fit, a dialog nobody touched would store 5 characters and lose the rest. Instead
// the store is refused even though nothing was typed.
TEST_F(DdxTest, AStoredTextLongerThanTheMaximumIsShownWholeAndNeverCut)
{
    FillRecord(); // "Caldaia": 7 characters
    dlg->exchange = [this](CDataExchange* pDX) {
        DDX_OleDBText(pDX, IDC_NOME, dlg->rec.Nome, dlg->rec.NomeLength, dlg->rec.NomeStatus, 5);
    };
    ASSERT_TRUE(dlg->TransferDataToWindow());
    EXPECT_EQ(dlg->nome->GetValue(), "Caldaia");
    const Record before = dlg->rec;
    testenv::MessageBoxHook hook;
    EXPECT_FALSE(dlg->TransferDataFromWindow());
    EXPECT_EQ(hook.last(), wxString::FromUTF8("Il campo non può avere più di 5 caratteri!"));
    EXPECT_EQ(std::memcmp(&before, &dlg->rec, sizeof before), 0);
}

// The argument after the status is 1 here and 0 for Peso in ExchangeAll, where 2.5 shows as "2,5".
// With 1 the value is shown times 100 with a percent sign and divided by 100 again on the way
// back: 0.125 shows as "12,50%" and "22%" stores 0.22.
TEST_F(DdxTest, RatesShowAsPercentages)
{
    float sconto = 0.125f;
    DBSTATUS status = DBSTATUS_S_OK;
    dlg->exchange = [&](CDataExchange* pDX) { DDX_OleDBFloat(pDX, IDC_PESO, sconto, status, 1, TRUE); };
    ASSERT_TRUE(dlg->TransferDataToWindow());
    EXPECT_EQ(dlg->peso->GetValue(), "12,50%");
    dlg->peso->ChangeValue("22%");
    ASSERT_TRUE(dlg->TransferDataFromWindow());
    EXPECT_FLOAT_EQ(sconto, 0.22f);
}

} // namespace

// The first-note entry dialog in a real window on both engines, with no transaction open as the
// journal runs it: what it shows on opening, lines made by hand and by causal with their VAT, all
// kept in the dialog and none written, the numbers left to the save, the causal editor and the
// account card it opens, OK on an entry that does not balance, and OK kept open by a save that
// fails.
#include "Gui.h"
#include "MessageBoxHook.h"
#include "SharedSchema.h"
#include "TestFrame.h"

#include "ComboBoxExExt.h"
#include "accounting/PNDlg.h"
#include "accounting/SceltaAnaDlg.h"
#include "data/PNSet.h"
#include "tables/CauFattDlg.h"
#include "tables/IvaDialog.h"
#include "ui/ListCtrl.h"
#include "utl/ControlHelpers.h"
#include "utl/Format.h"
#include "win/profile.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using D = CPNDlg;
constexpr long kRegistro = 3L << 16;

// Text typed into an edit as the user does it: focus in, the text, focus out.
void Type(wxTextCtrl* edit, const wxString& text)
{
    wxFocusEvent in(wxEVT_SET_FOCUS, edit->GetId());
    in.SetEventObject(edit);
    edit->ProcessWindowEvent(in);
    edit->SetValue(text);
    edit->MarkDirty();
    wxFocusEvent out(wxEVT_KILL_FOCUS, edit->GetId());
    out.SetEventObject(edit);
    edit->ProcessWindowEvent(out);
}

void ChooseConto(D& d, long id)
{
    for (int i = 0; i < static_cast<int>(d.GetConti()->GetCount()); ++i)
        if (static_cast<long>(d.GetConti()->GetItemData(i)) == id) {
            d.GetConti()->SetSelection(i);
            d.OnContoSelected();
        }
}

void ChooseCausale(D& d, int entry)
{
    d.GetCausali()->SetSelection(entry);
    d.OnCausaleSelected();
}

void Side(D& d, bool dare)
{
    (dare ? d.GetDare() : d.GetAvere())->SetValue(true);
}

// The list's rows as "debit account|amount|credit account|amount|record".
std::vector<wxString> Rows(D& d)
{
    std::vector<wxString> rows;
    CListCtrl* list = d.GetRighe();
    for (int r = 0; r < list->GetItemCount(); ++r) {
        wxString row;
        for (int c = 0; c < D::kLineColumns; ++c)
            row += (c ? L"|" : L"") + list->GetItemText(r, c);
        rows.push_back(row);
    }
    return rows;
}

void Select(D& d, std::vector<int> rows)
{
    d.GetRighe()->SelectItem(-1);
    for (int r : rows)
        d.GetRighe()->SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
}

class PNDlgTest : public shvwtest::SharedDbTest {
protected:
    void SetUp() override
    {
        shvwtest::SharedDbTest::SetUp();
        m_frame = new testenv::CTestFrame;
        m_frame->ServeViews();
        clienti = Conto(L"10", L"Clienti", 0, (1L << 16) | 1);
        cliItalia = Conto(L"01", L"Clienti Italia", clienti, (1L << 16) | 1);
        passivo = Conto(L"20", L"Debiti", 0, 2);
        registro = Conto(L"05", L"Registro IVA", passivo, kRegistro | 2);
        ivaVendite = Conto(L"01", L"IVA su vendite", registro, kRegistro | 2);
        ricavi = Conto(L"40", L"Ricavi", 0, 3);
        indetraibile = Conto(L"60", L"IVA indetraibile", 0, 4);
        iva22 = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore", L"1, '22', 'Ordinaria', 0.22");
        ivaMezza = Insert(L"Iva", L"IDIva", L"IDDitta, Codice, Descrizione, Valore, Indetraibile, IDContoInd",
                          L"1, '22I', 'Metà indetraibile', 0.22, 0.5, " + std::to_wstring(indetraibile));
        // The year's entries: number 3 was deleted, protocol 4 is the register's last.
        Entry(L"'2026-01-05 00:00:00'", L"'1'");
        Entry(L"'2026-01-06 00:00:00'", L"'2'", L"4", registro);
        Entry(L"'2026-01-08 00:00:00'", L"'4'");
        entry = Entry(L"'2026-03-10 00:00:00'", L"NULL");
    }
    void TearDown() override
    {
        m_record.Close();
        EXPECT_FALSE(m_session.IsTransactionActive());
        m_frame->Destroy();
        testenv::PumpEvents();
        shvwtest::SharedDbTest::TearDown();
    }

    LONG Conto(const std::wstring& codice, const std::wstring& nome, long mastro, long tipo)
    {
        return Insert(L"Conti", L"IDConto", L"IDDitta, Codice, Nome, Descrizione, IDMastro, Type, Tipo",
                      L"1, '" + codice + L"', '" + nome + L"', '" + nome + L"', " + std::to_wstring(mastro) + L", 0, " +
                          std::to_wstring(tipo));
    }
    LONG Entry(const std::wstring& data, const std::wstring& numero, const std::wstring& numProt = L"NULL",
               long regIva = 0)
    {
        return Insert(L"PrimaNota", L"IDPrimaNota", L"IDDitta, Data, Numero, Numerazione, NumProt, IDRegIva",
                      L"1, " + data + L", " + numero + L", 0, " + numProt + L", " +
                          (regIva ? std::to_wstring(regIva) : L"NULL"));
    }
    LONG Line(long pn, long conto, bool dare, const wchar_t* importo)
    {
        return Insert(L"SottoPrimaNota", L"IDSottoPrimaNota", L"IDPrimaNota, IDConto, DarAve, Arrotondamento, Importo",
                      std::to_wstring(pn) + L", " + std::to_wstring(conto) + (dare ? L", 1, 0, " : L", 0, 0, ") +
                          importo);
    }
    LONG Causale(const wchar_t* codice, short tipoFatt)
    {
        const LONG id = Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Numerazione, Tipo",
                               L"1, '" + std::wstring(codice) + L"', 'Causale " + codice + L"', 0, 2");
        cauFatt = Insert(L"CauFatt", L"IDCauFatt", L"IDCausale, TipoFatt, CauMag",
                         std::to_wstring(id) + L", " + std::to_wstring(tipoFatt) + L", 0");
        return id;
    }
    void Row(long conto, bool dare, long collegata = 0)
    {
        Insert(L"CauConti", L"IDCauConti", L"IDCauFatt, IDConto, DarAve, Arrotondamento, TipoTot, IDCauFattColl",
               std::to_wstring(cauFatt) + L", " + std::to_wstring(conto) + (dare ? L", 1" : L", 0") + L", 0, 0, " +
                   (collegata ? std::to_wstring(collegata) : L"NULL"));
    }
    long long Count(const std::wstring& sql) { return Scalar(sql.c_str()); }
    // The entry's stored lines: the dialog writes none.
    long long EntryLines()
    {
        return Count(L"SELECT COUNT(*) FROM SottoPrimaNota WHERE IDPrimaNota = " + std::to_wstring(entry));
    }

    // Runs the dialog on the entry, `drive` while it is up; other dialogs go to `others`; `setup`
    // before it runs.
    int Run(std::function<void(D&)> drive, std::function<int(wxDialog*)> others = nullptr,
            std::function<void(D&)> setup = nullptr)
    {
        m_record.Close();
        m_record.m_IDPrimaNotaParam = entry;
        EXPECT_EQ(m_record.OpenRowset(m_session), S_OK);
        EXPECT_EQ(m_record.MoveFirst(), S_OK);
        D dialog(m_frame);
        dialog.m_pRecord = &m_record;
        dialog.m_lIDDitta = 1;
        dialog.m_session = m_session;
        COleDateTime(2026, 1, 1, 0, 0, 0).GetAsSystemTime(dialog.m_stFrom);
        COleDateTime(2026, 6, 30, 23, 59, 59).GetAsSystemTime(dialog.m_stTo);
        if (setup)
            setup(dialog);
        testenv::DriveNextModal<D>(hook, std::move(drive), std::move(others));
        const int result = dialog.ShowModal();
        dare = dialog.m_curDare;
        avere = dialog.m_curAvere;
        return result;
    }
    // Other dialogs: the VAT codes dialog answers `iva`, the register chooser `ana`.
    static std::function<int(wxDialog*)> Answer(long iva, long ana = 0)
    {
        return [iva, ana](wxDialog* dialog) -> int {
            if (auto* codes = dynamic_cast<CIvaDialog*>(dialog)) {
                codes->m_nIDIva = iva;
                return wxID_OK;
            }
            if (auto* chooser = dynamic_cast<CSceltaAnaDlg*>(dialog)) {
                chooser->m_lID = ana;
                return wxID_OK;
            }
            return wxID_CANCEL;
        };
    }

    testenv::MessageBoxHook hook;
    testenv::CTestFrame* m_frame = nullptr;
    MOVIMENTI::CPNSet m_record;
    COleCurrency dare, avere;
    LONG clienti = 0, cliItalia = 0, passivo = 0, registro = 0, ivaVendite = 0, ricavi = 0, indetraibile = 0;
    LONG iva22 = 0, ivaMezza = 0, entry = 0, cauFatt = 0;
};

TEST_P(PNDlgTest, OpensWithItsColumnsChoosersPeriodAndTheSituationBeforeThisEntry)
{
    GetAppProfile().WriteProfileInt("Lists", "ColSPNRow1", 77);
    GetAppProfile().WriteProfileInt("Lists", "ColSPNRow4", 150);
    Causale(L"MOV", 2);
    Causale(L"FAT", 3);
    Insert(L"Causali", L"IDCausale", L"IDDitta, Codice, Descrizione, Numerazione, Tipo",
           L"1, 'MAG', 'Magazzino', 0, 1");
    Line(entry, clienti, true, L"100");
    Line(Entry(L"'2026-02-01 00:00:00'", L"'7'"), cliItalia, true, L"40");
    Line(Entry(L"'2026-04-01 00:00:00'", L"'8'"), cliItalia, true, L"1000"); // after this entry's date

    Run([&](D& d) {
        CListCtrl* list = d.GetRighe();
        const wchar_t* titles[] = {L"Dare", L"Valore", L"Avere", L"Valore", L"Anagrafiche Collegate"};
        for (int c = 0; c < D::kLineColumns; ++c) {
            EXPECT_EQ(list->GetColumnText(c), titles[c]);
            EXPECT_EQ(list->GetColumnWidth(c), c == 1 ? 77 : 150) << c;
        }
        ASSERT_EQ(d.GetCausali()->GetCount(), 2U);
        EXPECT_EQ(d.GetCausali()->GetString(0), L"<Manuale>");
        EXPECT_EQ(d.GetCausali()->GetString(1), L"Causale MOV");
        EXPECT_EQ(d.GetCausali()->GetSelection(), 0);
        // The chart as a tree in key order, a parent of nature 1 with its parent's image.
        ASSERT_GE(d.GetConti()->GetCount(), 3U);
        EXPECT_EQ(d.GetConti()->GetString(0), L"[10] Clienti");
        EXPECT_EQ(static_cast<long>(d.GetConti()->GetItemData(1)), cliItalia);
        EXPECT_EQ(d.GetConti()->GetSelection(), 0);
        EXPECT_EQ(d.GetField(D::IDC_CODCONTO)->GetValue(), L"10");
        EXPECT_EQ(d.GetSituazione()->GetLabel(),
                  L"Situazione del conto prima di questo movimento: DARE 40,00 - AVERE 0,00 - SALDO 40,00");
        wxDateTime lo, hi;
        ASSERT_TRUE(d.GetData()->GetRange(&lo, &hi));
        EXPECT_EQ(lo.FormatISODate(), L"2026-01-01");
        EXPECT_EQ(hi.FormatISODate(), L"2026-06-30");
        EXPECT_EQ(d.GetData()->GetValue().FormatISODate(), L"2026-03-10");
        // The debit of the lines already there is the value; the entry does not balance.
        EXPECT_TRUE(d.IsValueTyped());
        EXPECT_EQ(d.GetField(D::IDC_VALORE)->GetValue(), L"100,00");
        EXPECT_EQ(Rows(d), std::vector<wxString>{L"[10] Clienti|100,00|||"});
        EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"NON QUADRATO!");
        EXPECT_FALSE(d.IsNotesTyped());
        EXPECT_TRUE(d.GetField(D::IDC_NOTES)->GetValue().StartsWith(L"Inserire le note sul movimento qui..."));
        EXPECT_FALSE(d.GetCausaliBar()->GetToolEnabled(D::ID_OPENCAUSALE));
        EXPECT_TRUE(d.GetContiBar()->GetToolEnabled(D::ID_OPENCONTO));
        EXPECT_FALSE(d.GetRigheBar()->GetToolEnabled(D::ID_SALVA));
        // The tab order: the value before the causal that is applied to it, the side after it.
        std::vector<int> order;
        for (wxWindow* child : d.GetChildren())
            if (child->GetId() == D::IDC_DESCRIZIONE || child->GetId() == D::IDC_VALORE ||
                child->GetId() == D::IDC_CODCAUSALE || child->GetId() == D::IDC_CAUSALI || child->GetId() == D::IDC_DARE)
                order.push_back(child->GetId());
        EXPECT_EQ(order, (std::vector<int>{D::IDC_DESCRIZIONE, D::IDC_VALORE, D::IDC_CODCAUSALE, D::IDC_CAUSALI,
                                           D::IDC_DARE}));
        // A typed code completes to the first account whose complete code begins with it.
        Type(d.GetField(D::IDC_CODCONTO), L"20.0");
        EXPECT_EQ(d.GetField(D::IDC_CODCONTO)->GetValue(), L"20.05");
        EXPECT_EQ(static_cast<long>(d.GetConti()->GetItemData(d.GetConti()->GetSelection())), registro);
        d.GetRighe()->SetColumnWidth(4, 90);
    });
    EXPECT_EQ(GetAppProfile().GetProfileInt("Lists", "ColSPNRow4", 0), 90);
}

TEST_P(PNDlgTest, HandLinesLandInTheirColumnsAndPlaceAndTheBalanceFollows)
{
    Run([&](D& d) {
        // No value, a text that is no amount, zero: no line.
        for (const wchar_t* typed : {L"", L"abc", L"0"}) {
            if (*typed)
                Type(d.GetField(D::IDC_VALORE), typed);
            ChooseConto(d, ricavi);
            d.OnCommand(D::ID_INSERISCI);
            EXPECT_EQ(hook.last(), L"Immettere un valore valido!") << typed;
        }
        EXPECT_EQ(EntryLines(), 0);

        Type(d.GetField(D::IDC_VALORE), L"100");
        Side(d, true);
        ChooseConto(d, ricavi);
        d.OnCommand(D::ID_INSERISCI);
        EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"NON QUADRATO!");
        Type(d.GetField(D::IDC_VALORE), L"100");
        Side(d, false);
        ChooseConto(d, passivo);
        d.OnCommand(D::ID_INSERISCI);
        EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"");
        // The first line was still selected: the second took its place.
        EXPECT_EQ(Rows(d), (std::vector<wxString>{L"||[20] Debiti|100,00|", L"[40] Ricavi|100,00|||"}));

        // A rounding line: the flag stored, the box cleared, the line counting 10,01.
        Select(d, {1});
        Type(d.GetField(D::IDC_VALORE), L"10,005");
        Side(d, true);
        d.GetArrotondamento()->SetValue(true);
        ChooseConto(d, ricavi);
        d.OnCommand(D::ID_INSERISCI);
        EXPECT_FALSE(d.GetArrotondamento()->GetValue());
        ASSERT_EQ(d.Lines().size(), 3U);
        EXPECT_TRUE(d.Lines()[1].arrotondamento);
        // It took the place of the selected line, which moved down, and is selected itself.
        EXPECT_EQ(Rows(d),
                  (std::vector<wxString>{L"||[20] Debiti|100,00|", L"[40] Ricavi|10,01|||", L"[40] Ricavi|100,00|||"}));
        EXPECT_EQ(d.GetRighe()->GetNextItem(-1, LVNI_SELECTED), 1);
        EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"NON QUADRATO!");

        // Two lines: their net, and no single line to save.
        Select(d, {0, 1});
        EXPECT_EQ(d.GetField(D::IDC_VALORE)->GetValue(), L"-89,99");
        EXPECT_FALSE(d.GetRigheBar()->GetToolEnabled(D::ID_SALVA));
        EXPECT_TRUE(d.GetRigheBar()->GetToolEnabled(D::ID_RIMUOVI));
        const std::size_t messages = hook.messages().size();
        d.OnCommand(D::ID_RIMUOVI);
        EXPECT_EQ(hook.messages().size(), messages);
        EXPECT_EQ(Rows(d), std::vector<wxString>{L"[40] Ricavi|100,00|||"});
        EXPECT_EQ(d.Lines().size(), 1U);
        EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"NON QUADRATO!");

        // One line selected shows itself and can be saved on another side.
        Select(d, {0});
        EXPECT_TRUE(d.GetRigheBar()->GetToolEnabled(D::ID_SALVA));
        EXPECT_TRUE(d.GetDare()->GetValue());
        Side(d, false);
        d.OnCommand(D::ID_SALVA);
        EXPECT_EQ(Rows(d), std::vector<wxString>{L"||[40] Ricavi|100,00|"});
        ASSERT_EQ(d.Lines().size(), 1U);
        EXPECT_FALSE(d.Lines()[0].dare);
        // Every line stayed in the dialog.
        EXPECT_EQ(EntryLines(), 0);
    });
}

TEST_P(PNDlgTest, VatLineByHandSplitsTheNonDeductiblePartAndGivesTheProtocol)
{
    Run(
        [&](D& d) {
            Type(d.GetField(D::IDC_VALORE), L"100");
            Side(d, true);
            ChooseConto(d, ivaVendite);
            d.OnCommand(D::ID_INSERISCI);
            EXPECT_EQ(Rows(d),
                      (std::vector<wxString>{L"[60] IVA indetraibile|11,00|||",
                                             L"[20.05.01] IVA su vendite|11,00|||[22I] Metà indetraibile (22,00%)"}));
            EXPECT_EQ(d.GetField(D::IDC_VALORE)->GetValue(), L"78,00");
            // The entry takes the register; its protocol is given at saving, under the register's
            // lock, and the field says so.
            EXPECT_EQ(m_record.m_IDRegIva, registro);
            EXPECT_EQ(d.GetField(D::IDC_NUMPROT)->GetValue(), L"");
            EXPECT_EQ(d.GetField(D::IDC_NUMPROT)->GetHint(), D::kAtSaveHint);
            EXPECT_TRUE(d.m_bNumProtAtSave);
            EXPECT_EQ(EntryLines(), 0);
        },
        Answer(ivaMezza));
    // A protocol typed by hand is not overwritten by the one the register gives.
    Run(
        [&](D& d) {
            Type(d.GetField(D::IDC_NUMPROT), L"99");
            Type(d.GetField(D::IDC_VALORE), L"100");
            ChooseConto(d, ivaVendite);
            d.OnCommand(D::ID_INSERISCI);
            EXPECT_EQ(m_record.m_IDRegIva, registro);
            EXPECT_FALSE(d.m_bNumProtAtSave);
            EXPECT_EQ(d.GetField(D::IDC_NUMPROT)->GetValue(), L"99");
            EXPECT_EQ(d.GetField(D::IDC_NUMPROT)->GetHint(), L"");
        },
        Answer(iva22));
}

TEST_P(PNDlgTest, CausalMakesBalancedLinesAndLeavesTheNumbersToTheSave)
{
    Causale(L"VEN", 2);
    Row(cliItalia, true);
    Row(ricavi, false);
    Row(ivaVendite, false);
    // A cycle: CA's row leads to CB, whose row leads back to CA.
    const LONG a = Causale(L"CA", 2);
    const LONG cauA = cauFatt;
    const LONG b = Causale(L"CB", 2);
    Row(passivo, false, a);
    cauFatt = cauA;
    Row(ricavi, true, b);
    Line(entry, passivo, true, L"5");
    Run(
        [&](D& d) {
            // A causal without a value: the old lines go, and back to "<Manuale>".
            Type(d.GetField(D::IDC_VALORE), L"");
            ChooseCausale(d, 1);
            EXPECT_EQ(hook.last(), L"Inserire un valore valido!");
            EXPECT_TRUE(d.Lines().empty());
            EXPECT_EQ(d.GetCausali()->GetSelection(), 0);

            Type(d.GetField(D::IDC_VALORE), L"100,01");
            ChooseCausale(d, 1);
            ASSERT_EQ(d.Lines().size(), 3U);
            long long debit = 0, credit = 0;
            for (const pn::Line& line : d.Lines())
                (line.dare ? debit : credit) += CURRENCY(line.importo).int64;
            EXPECT_EQ(debit, credit);
            EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"");
            EXPECT_EQ(d.GetCausali()->GetSelection(), 0);
            EXPECT_EQ(d.GetField(D::IDC_CODCAUSALE)->GetValue(), L"");
            // The causal's series and the VAT register's protocol are numbered at saving, under
            // their locks: the fields say so.
            for (int field : {int(D::IDC_NUMERO), int(D::IDC_NUMPROT)}) {
                EXPECT_EQ(d.GetField(field)->GetValue(), L"") << field;
                EXPECT_EQ(d.GetField(field)->GetHint(), D::kAtSaveHint) << field;
            }
            EXPECT_TRUE(d.m_bNumeroAtSave);
            EXPECT_TRUE(d.m_bNumProtAtSave);
            // The stored line is still stored: nothing is written before OK.
            EXPECT_EQ(EntryLines(), 1);

            // A number typed by hand stays.
            Type(d.GetField(D::IDC_NUMERO), L"77");
            ChooseCausale(d, 1);
            EXPECT_EQ(d.GetField(D::IDC_NUMERO)->GetValue(), L"77");

            // A typed causal code ("*" any text, "_" any letter) selects the causal without applying
            // it, and that causal can be opened.
            EXPECT_FALSE(d.GetCausaliBar()->GetToolEnabled(D::ID_OPENCAUSALE));
            Type(d.GetField(D::IDC_CODCAUSALE), L"*B");
            EXPECT_EQ(d.GetField(D::IDC_CODCAUSALE)->GetValue(), L"CB");
            EXPECT_EQ(d.GetCausali()->GetSelection(), 3);
            EXPECT_TRUE(d.GetCausaliBar()->GetToolEnabled(D::ID_OPENCAUSALE));
            Type(d.GetField(D::IDC_CODCAUSALE), L"C_");
            EXPECT_EQ(d.GetField(D::IDC_CODCAUSALE)->GetValue(), L"CA");
            EXPECT_EQ(d.GetCausali()->GetSelection(), 2);
            EXPECT_EQ(d.Lines().size(), 3U);

            // The cycle ends with the message, no line and "<Manuale>".
            ChooseCausale(d, 2);
            EXPECT_EQ(hook.last(), L"Errore nell'elaborazione di una causale collegata!");
            EXPECT_TRUE(d.Lines().empty());
            EXPECT_EQ(d.GetRighe()->GetItemCount(), 0);
            EXPECT_EQ(d.GetCausali()->GetSelection(), 0);
            EXPECT_EQ(EntryLines(), 1);
        },
        Answer(iva22));
}

TEST_P(PNDlgTest, CausalEditorAndAccountCardFromTheDialog)
{
    const LONG usata = Causale(L"USA", 2);
    Insert(L"Fatture", L"IDFattura", L"IDDitta, IDCausale, Numero", L"1, " + std::to_wstring(usata) + L", '1'");
    const LONG causals = Count(L"SELECT COUNT(*) FROM Causali");
    LONG nuovo = 0;
    m_frame->SetCardOpener(CPNDlg::kViewKindConto, [&](UINT, LPARAM) -> LRESULT {
        nuovo = Conto(L"41", L"Altri ricavi", 0, 3);
        return nuovo;
    });
    m_frame->RecordMessages(WM_DATACHANGED);
    bool readOnly = false;
    Run(
        [&](D& d) {
            d.OnCommand(D::ID_NEWCAUSALE);
            EXPECT_EQ(Count(L"SELECT COUNT(*) FROM Causali"), causals);
            ChooseCausale(d, 1); // no value: back to "<Manuale>", then open it
            d.GetCausali()->SetSelection(1);
            d.OnCommand(D::ID_OPENCAUSALE);

            ChooseConto(d, ricavi);
            d.OnCommand(D::ID_NEWCONTO);
            EXPECT_EQ(static_cast<long>(d.GetConti()->GetItemData(d.GetConti()->GetSelection())), nuovo);
            EXPECT_EQ(d.GetField(D::IDC_CODCONTO)->GetValue(), L"41");
        },
        [&](wxDialog* dialog) -> int {
            if (auto* editor = dynamic_cast<CCauFattDlg*>(dialog))
                readOnly = editor->m_bReadOnly;
            return wxID_CANCEL;
        });
    EXPECT_TRUE(readOnly);
    testenv::PumpEvents();
    ASSERT_FALSE(m_frame->GetMessages().empty());
    EXPECT_EQ(m_frame->GetMessages().back().wParam, 7U);
}

TEST_P(PNDlgTest, OkKeepsAnUnbalancedEntryAndStoresNoPlaceholder)
{
    Line(entry, ricavi, true, L"30");
    const int result = Run([&](D& d) {
        Type(d.GetField(D::IDC_DESCRIZIONE), L"Fattura di prova");
        EXPECT_EQ(d.GetQuadratura()->GetLabel(), L"NON QUADRATO!");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(d.FindWindow(wxID_OK));
        d.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(EntryLines(), 1);
    EXPECT_EQ(m_record.m_NotesStatus, DBSTATUS_S_ISNULL);
    EXPECT_EQ(std::wstring(m_record.m_Descrizione), L"Fattura di prova");
    EXPECT_EQ(FormatCurrency(dare), L"30,00");
    EXPECT_EQ(FormatCurrency(avere), L"0,00");
}

// A new entry's number and protocol are given when it is saved: the fields are empty and read so,
// the hint fitting the field; a number typed by hand is what is kept.
TEST_P(PNDlgTest, ANewEntrysNumbersReadThatTheyAreGivenAtSaving)
{
    Run(
        [&](D& d) {
            for (int id : {int(D::IDC_NUMERO), int(D::IDC_NUMPROT)}) {
                wxTextCtrl* field = d.GetField(id);
                EXPECT_EQ(field->GetValue(), L"") << id;
                EXPECT_EQ(field->GetHint(), D::kAtSaveHint) << id;
                EXPECT_LE(field->GetTextExtent(D::kAtSaveHint).GetWidth(), field->GetClientSize().GetWidth()) << id;
            }
            Type(d.GetField(D::IDC_NUMERO), L"12/B");
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(d.FindWindow(wxID_OK));
            d.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        },
        nullptr,
        [&](D& d) {
            d.m_bNumeroAtSave = d.m_bNumProtAtSave = true;
            m_record.m_NumeroStatus = m_record.m_NumProtStatus = DBSTATUS_S_ISNULL;
        });
    EXPECT_EQ(std::wstring(m_record.m_Numero), L"12/B");
    EXPECT_EQ(m_record.m_NumProtStatus, DBSTATUS_S_ISNULL);
}

// OK runs the caller's save while the dialog is up: a save that fails keeps it open with
// everything typed, the next OK saves.
TEST_P(PNDlgTest, OkKeepsTheDialogWhenTheSaveFails)
{
    int saves = 0;
    std::vector<wxString> seen;
    const int result = Run(
        [&](D& d) {
            Type(d.GetField(D::IDC_DESCRIZIONE), L"Incasso");
            Type(d.GetField(D::IDC_VALORE), L"40");
            ChooseConto(d, ricavi);
            d.OnCommand(D::ID_INSERISCI);
            for (int press = 0; press < 2; ++press) {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ok.SetEventObject(d.FindWindow(wxID_OK));
                d.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
                EXPECT_EQ(d.IsModal(), press == 0) << press;
            }
        },
        nullptr,
        [&](D& d) {
            d.m_save = [&](D& dialog) {
                seen.push_back(wxString(m_record.m_Descrizione) + "|" + FormatCurrency(dialog.m_curDare) + "|" +
                               wxString::Format("%zu", dialog.Lines().size()));
                return ++saves > 1;
            };
        });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(seen, (std::vector<wxString>{L"Incasso|40,00|1", L"Incasso|40,00|1"}));
}

TEST_P(PNDlgTest, RegisterChooserByKindSearchesAndAnswersAtOnceWhenEmpty)
{
    const LONG fornitori = Conto(L"30", L"Fornitori", 0, (2L << 16) | 2);
    const LONG sub = Conto(L"01", L"Fornitori Italia", fornitori, (2L << 16) | 2);
    const LONG rossi = Insert(L"Fornitori", L"IDFornitore", L"IDDitta, Codice, RagSoc, IDConto",
                              L"1, 'F1', 'Ferramenta Rossi', " + std::to_wstring(sub));
    struct Case {
        int kind;
        const wchar_t* caption;
    } cases[] = {{1, L"Scelta Cliente"},   {2, L"Scelta Fornitore"}, {4, L"Scelta Dipendente"},
                 {5, L"Scelta Automezzo"}, {6, L"Scelta Cantiere"},  {9, L"Scelta Anagrafica"}};
    for (const Case& c : cases) {
        CSceltaAnaDlg chooser(m_frame);
        chooser.m_session = m_session;
        chooser.m_lIDDitta = 1;
        chooser.m_lID = fornitori;
        chooser.m_nKind = c.kind;
        bool shown = false;
        testenv::DriveNextModal<CSceltaAnaDlg>(hook, [&](CSceltaAnaDlg& d) {
            shown = true;
            ASSERT_EQ(d.GetList()->GetCount(), 2U);
            EXPECT_EQ(d.GetList()->GetString(1), L"[F1] Ferramenta Rossi");
            EXPECT_EQ(d.GetList()->GetSelection(), 0);
            d.GetCerca()->SetValue(L"ROSSI");
            EXPECT_EQ(d.GetList()->GetSelection(), 1);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(d.FindWindow(wxID_OK));
            d.FindWindow(wxID_OK)->ProcessWindowEvent(ok);
        });
        EXPECT_EQ(chooser.ShowModal(), wxID_OK) << c.kind;
        EXPECT_EQ(chooser.GetTitle(), c.caption);
        // Only the suppliers' register has a record under the account: the others answer at once.
        EXPECT_EQ(shown, c.kind == 2) << c.kind;
        EXPECT_EQ(chooser.m_lID, c.kind == 2 ? rossi : 0) << c.kind;
    }
}

SHVW_ENGINES(PNDlgTest);

} // namespace

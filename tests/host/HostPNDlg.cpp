// The first-note entry dialog in the test host, as the journal opens it, with no transaction
// open: "movimento" runs it over a new entry of the host company dated at the host period's end,
// its number and protocol given at saving (or over the stored entry --set IDPrimaNota=<key>), over
// the frame (so that the account tools reach the chart's card, VIEW_KIND 70); it writes nothing.
// --set ok=1 presses OK once the dialog is up, --set cancel=1 "Annulla". Prints the result, the
// title, the number and protocol with the hints of their fields, the lines, the totals, the
// balance warning and whether the database holds a line more than before.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "accounting/PNDlg.h"
#include "data/PNSet.h"
#include "framework/BoundQuery.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>
#include <memory>

namespace shvwhost {

namespace {

void NewEntry(MOVIMENTI::CPNSet& record, HostContext& context)
{
    record.m_IDDitta = context.company;
    record.m_Data = COleDateTime(context.to.year, context.to.month, context.to.day, 0, 0, 0).m_dt;
    record.m_Numerazione = 0;
    record.m_IDDittaStatus = record.m_DataStatus = record.m_NumerazioneStatus = DBSTATUS_S_OK;
    record.m_IDPrimaNotaStatus = record.m_NumeroStatus = record.m_DescrizioneStatus = record.m_IDFatturaStatus =
        record.m_IDRegIvaStatus = record.m_NotesStatus = record.m_NumProtStatus = DBSTATUS_S_ISNULL;
}

long long StoredLines(HostContext& context)
{
    shvw::CBoundQuery query;
    std::int64_t n = -1;
    if (shvw::OpenBound(query, context.session, L"SELECT COUNT(*) FROM SottoPrimaNota", {}) == S_OK &&
        query.MoveFirst() == S_OK)
        query.GetValue(1, n);
    return n;
}

HRESULT OpenEntry(MOVIMENTI::CPNSet& record, HostContext& context, long key)
{
    record.m_IDPrimaNotaParam = key;
    HRESULT hr = record.OpenRowset(context.session);
    if (hr == S_OK)
        hr = record.MoveFirst();
    return hr == S_OK || FAILED(hr) ? hr : DB_E_DELETEDROW;
}

int RunMovimento(HostContext& context)
{
    auto record = std::make_unique<MOVIMENTI::CPNSet>();
    const long key = wxAtol(context.Member("IDPrimaNota", "0"));
    if (key > 0) {
        auto reader = std::make_unique<MOVIMENTI::CPNSet>();
        const HRESULT hr = OpenEntry(*reader, context, key);
        if (hr != S_OK) {
            context.print(wxString::Format("movimento non aperto %08lx", static_cast<unsigned long>(hr)));
            return 1;
        }
        *record = *reader;
    } else {
        NewEntry(*record, context);
    }
    const long long before = StoredLines(context);
    int result = 0;
    {
        CPNDlg dialog(&context.frame);
        dialog.m_pRecord = record.get();
        dialog.m_lIDDitta = context.company;
        dialog.m_session = context.session;
        dialog.m_bNumeroAtSave = dialog.m_bNumProtAtSave = key <= 0;
        COleDateTime(context.from).GetAsSystemTime(dialog.m_stFrom);
        COleDateTime(context.to).GetAsSystemTime(dialog.m_stTo);
        const int button = context.Member("ok") == "1" ? wxID_OK : context.Member("cancel") == "1" ? wxID_CANCEL : 0;
        if (button != 0)
            dialog.CallAfter([&dialog, button] { Press(dialog.FindWindow(button), wxEVT_BUTTON, button); });
        result = ShowOnTop(dialog);
        context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
        context.print("titolo " + dialog.GetTitle());
        context.print("numero " + dialog.GetField(CPNDlg::IDC_NUMERO)->GetValue() + " protocollo " +
                      dialog.GetField(CPNDlg::IDC_NUMPROT)->GetValue());
        context.print("suggerimenti " + dialog.GetField(CPNDlg::IDC_NUMERO)->GetHint() + " | " +
                      dialog.GetField(CPNDlg::IDC_NUMPROT)->GetHint());
        CListCtrl* lines = dialog.GetRighe();
        for (int row = 0; row < lines->GetItemCount(); ++row) {
            wxString text = "riga";
            for (int column = 0; column < CPNDlg::kLineColumns; ++column)
                text += " | " + lines->GetItemText(row, column);
            context.print(text);
        }
        context.print("dare " + FormatCurrency(dialog.m_curDare) + " avere " + FormatCurrency(dialog.m_curAvere));
        context.print("quadratura " + dialog.GetQuadratura()->GetLabel());
    }
    context.print(wxString::Format("righe scritte %lld", StoredLines(context) - before));
    context.print(std::string("transazione ") + (context.session.IsTransactionActive() ? "aperta" : "nessuna"));
    return 0;
}

const bool s_movimentoRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunMovimento;
    RegisterFactory("movimento", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost

// The first-note entry dialog in the test host, as the journal opens it, until the journal saves
// entries itself: "movimento" inserts an entry of the host company dated at the host period's
// end, numbered as a new entry is (or takes --set IDPrimaNota=<key>), inside a transaction of
// the host's own, runs the dialog over the frame (so that the account tools reach the chart's
// card, VIEW_KIND 70) and takes everything back when it closes. --set ok=1 presses OK once the
// dialog is up, --set cancel=1 "Annulla". Prints the result, the title, the number and protocol,
// the lines, the totals and the balance warning.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "accounting/PNDlg.h"
#include "data/NextNumeroPN.h"
#include "data/PNSet.h"
#include "ui/ListCtrl.h"
#include "utl/Format.h"

#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace shvwhost {

namespace {

HRESULT InsertEntry(MOVIMENTI::CPNSet& record, HostContext& context)
{
    HRESULT hr = record.OpenRowset(context.session, MOVIMENTI::CPNSet::kEmpty);
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    const COleDateTime date(context.to.year, context.to.month, context.to.day, 0, 0, 0);
    record.m_IDDitta = context.company;
    record.m_Data = date.m_dt;
    record.m_Numerazione = 0;
    const wxString numero = NextNumeroPN(context.session, context.company, date.GetYear(), 0, 0);
    wcsncpy(record.m_Numero, numero.wc_str(), 10);
    record.m_IDDittaStatus = record.m_DataStatus = record.m_NumerazioneStatus = DBSTATUS_S_OK;
    record.m_NumeroStatus = numero.empty() ? DBSTATUS_S_ISNULL : DBSTATUS_S_OK;
    record.m_DescrizioneStatus = record.m_IDFatturaStatus = record.m_IDRegIvaStatus = record.m_NotesStatus =
        record.m_NumProtStatus = DBSTATUS_S_ISNULL;
    hr = record.Insert(1);
    return hr == S_OK ? record.GetData(0) : hr;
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
    if (context.session.StartTransaction() != S_OK) {
        context.print("transazione non avviata");
        return 1;
    }
    auto record = std::make_unique<MOVIMENTI::CPNSet>();
    const long key = wxAtol(context.Member("IDPrimaNota", "0"));
    const HRESULT hr = key > 0 ? OpenEntry(*record, context, key) : InsertEntry(*record, context);
    if (hr != S_OK) {
        context.print(wxString::Format("movimento non aperto %08lx", static_cast<unsigned long>(hr)));
        context.session.Abort();
        return 1;
    }
    int result = 0;
    {
        CPNDlg dialog(&context.frame);
        dialog.m_pRecord = record.get();
        dialog.m_lIDDitta = context.company;
        dialog.m_session = context.session;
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
    record->Close();
    // Saving an entry is the journal's: whatever the dialog wrote goes.
    context.session.Abort();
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

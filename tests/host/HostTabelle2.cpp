// More table dialogs in the test host: "Pagamenti" (payment terms; --set IDPagamento=<key>,
// --set IDDitta=<company>, the host's company by default) and "Cambi" (currencies; --set
// IDCambio=<key>; the frame records WM_UPDATECAMBI and leaves the values as they are) and "Iva"
// (VAT codes; --set IDIva=<key>, --set IDDitta=<company>; new and open account, VIEW_KIND 70,
// take the answers scripted with --answer-new 70=<id> and --answer-open 70=<id>, since the
// account card is no part of the host). Each
// prints its result, the key read back and whether a transaction is still running on the
// host's session.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "ViewProtocol.h"
#include "tables/CambiDlg.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"

namespace shvwhost {

namespace {

long Company(const HostContext& context)
{
    return wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
}

const bool s_tabelle2Registered = [] {
    HostFactory payments;
    payments.kind = HostFactory::Kind::Dialog;
    payments.run = [](HostContext& context) {
        CPagamentiDialog dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = Company(context);
        dialog.m_nIDPagamento = wxAtol(context.Member("IDPagamento", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDPagamento", dialog.m_nIDPagamento);
    };
    RegisterFactory("Pagamenti", std::move(payments));

    HostFactory currencies;
    currencies.kind = HostFactory::Kind::Dialog;
    currencies.run = [](HostContext& context) {
        context.frame.RecordMessages(WM_UPDATECAMBI);
        CCambiDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDCambio = wxAtol(context.Member("IDCambio", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDCambio", dialog.m_nIDCambio);
    };
    RegisterFactory("Cambi", std::move(currencies));

    HostFactory vat;
    vat.kind = HostFactory::Kind::Dialog;
    vat.run = [](HostContext& context) {
        // NotifyDataChanged(7) after an account was made or opened.
        context.frame.RecordMessages(WM_DATACHANGED);
        CIvaDialog dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = Company(context);
        dialog.m_nIDIva = wxAtol(context.Member("IDIva", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDIva", dialog.m_nIDIva);
    };
    RegisterFactory("Iva", std::move(vat));
    return true;
}();

} // namespace

} // namespace shvwhost

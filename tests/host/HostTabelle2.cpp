// More table dialogs in the test host: "Pagamenti" (payment terms; --set IDPagamento=<key>,
// --set IDDitta=<company>, the host's company by default), "Cambi" (currencies; --set
// IDCambio=<key>; the frame records WM_UPDATECAMBI and leaves the values as they are) and "Iva"
// (VAT codes; --set IDIva=<key>, --set IDDitta=<company>; new and open account, VIEW_KIND 70,
// open the account card of the chart of accounts, and the frame records NotifyDataChanged(7)). Each prints
// its result, the key read back and whether a transaction is still running on the host's
// session.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "ViewProtocol.h"
#include "tables/CambiDlg.h"
#include "tables/IvaDialog.h"
#include "tables/PagamentiDialog.h"

namespace shvwhost {

namespace {

// A dialog run with the host's session, the key `member` (and the company, for a dialog of one
// company), and what the frame records besides the views' notices.
template <class D>
HostFactory DialogFactory(const char* member, LONG D::*key, LONG D::*company, std::vector<UINT> recorded)
{
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = [member, key, company, recorded](HostContext& context) {
        for (UINT message : recorded)
            context.frame.RecordMessages(message);
        D dialog;
        dialog.m_session = context.session;
        if (company)
            dialog.*company = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        dialog.*key = wxAtol(context.Member(member, "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, (std::string("m_n") + member).c_str(), dialog.*key);
    };
    return factory;
}

const bool s_tabelle2Registered = [] {
    RegisterFactory("Pagamenti", DialogFactory<CPagamentiDialog>("IDPagamento", &CPagamentiDialog::m_nIDPagamento,
                                                                 &CPagamentiDialog::m_nIDDitta, {}));
    RegisterFactory("Cambi", DialogFactory<CCambiDlg>("IDCambio", &CCambiDlg::m_nIDCambio, nullptr, {WM_UPDATECAMBI}));
    RegisterFactory("Iva",
                    DialogFactory<CIvaDialog>("IDIva", &CIvaDialog::m_nIDIva, &CIvaDialog::m_nIDDitta, {WM_DATACHANGED}));
    return true;
}();

} // namespace

} // namespace shvwhost

// The causals list "Causali" (--set IDDitta=<company>, --set Lavorazione=1) and the causal editors in the test host, each run through the caller's protocol as the causals list
// runs it: "CauMag" (warehouse), "CauFatt" (accounting) and "CauAuto" (refuelling), with --set IDCausale=<key> for an
// existing causal (none: a new one), --set ReadOnly=1 for a causal in use and --set IDDitta=<company>
// (the host's company by default). The editor's parent is the host's frame, so that the supplier
// tools reach the answers scripted with --answer-new 2=<id> and --answer-open 2=<id> (the account
// tools, VIEW_KIND 70, open the account card of the chart of accounts). Prints the
// result, the causal's key, code and description, and whether a transaction is still running.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "ViewProtocol.h"
#include "tables/CausaliDialog.h"
#include "tables/CausaleModel.h"
#include "tables/CausaleProtocol.h"

namespace shvwhost {

namespace {

HostFactory CausalFactory(short kind)
{
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = [kind](HostContext& context) {
        CausaleEdit edit;
        edit.kind = kind;
        edit.idCausale = wxAtol(context.Member("IDCausale", "0"));
        edit.readOnly = context.Member("ReadOnly", "0") == "1";
        const long company = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        const int result = EditCausale(&context.frame, context.session, company, edit);
        context.print(wxString::Format("codice %s", edit.codice));
        context.print(wxString::Format("descrizione %s", edit.descrizione));
        return Report(context, result, "IDCausale", edit.idCausale);
    };
    return factory;
}

// The causals list: the host's frame is its parent, so that the editors reach the scripted answers.
HostFactory CausaliFactory()
{
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = [](HostContext& context) {
        context.frame.RecordMessages(WM_DATACHANGED);
        CCausaliDialog dialog(&context.frame);
        dialog.m_session = context.session;
        dialog.m_nIDDitta = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
        dialog.m_nLavorazione = wxAtol(context.Member("Lavorazione", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDDitta", dialog.m_nIDDitta);
    };
    return factory;
}

const bool s_causalsRegistered = [] {
    RegisterFactory("Causali", CausaliFactory());
    RegisterFactory("CauMag", CausalFactory(CAUSALE_MAGAZZINO));
    RegisterFactory("CauAuto", CausalFactory(CAUSALE_AUTOMEZZI));
    RegisterFactory("CauFatt", CausalFactory(CAUSALE_FATTURA));
    return true;
}();

} // namespace

} // namespace shvwhost

// The suppliers list in the test host: "fornitori" shows the host company's suppliers as
// "clienti" shows its customers, with the orders in place of the sites among the side lists
// and the map on command 1128. Card requests of VIEW_KIND 2 go to the list; those of orders
// (13) are the frame's, answered by --answer-open.
#include "HostRegisterList.h"

#include "ViewProtocol.h"
#include "registers/FornitoriView.h"

namespace shvwhost {

namespace {

int RunFornitori(HostContext& context)
{
    auto* view = new CFornitoriView();
    RegisterListHost host{view, "&Fornitori", ID_FORNITORI_ITALY, VIEW_KIND_FORNITORI, "Ordini",
                          {"Numero", "Descrizione", "Data", "Evasione"}, [view](const std::array<CListCtrl*, 4>& sides) {
                              view->SetListMovimenti(sides[0]);
                              view->SetListOrdini(sides[1]);
                              view->SetListFatture(sides[2]);
                              view->SetListConti(sides[3]);
                          }};
    return RunRegisterList(context, host);
}

const bool s_fornitoriRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunFornitori;
    RegisterFactory("fornitori", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost

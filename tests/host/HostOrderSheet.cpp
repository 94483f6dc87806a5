// The order sheet as the orders view will run it: --sheet ordine creates an order (a wizard)
// or, with --open ID, edits one (tabs). With --set fixture=documenti the documents' fixture is
// built first and its company used. Prints the order's key, the sheet's result, whether it was
// stored and the company's orders afterwards.
#include "HostRegistry.h"

#include "OrderSheetRun.h"
#include "TestFrame.h"
#include "framework/BoundQuery.h"

#include <cstdint>

namespace shvwhost {

namespace {

int RunOrderSheet(HostContext& context)
{
    testenv::OrderSheetRun run;
    run.session = &context.session;
    run.ditta = context.company;
    COleDateTime(context.from).GetAsSystemTime(run.from);
    COleDateTime(context.to).GetAsSystemTime(run.to);
    run.frame = &context.frame;
    if (!UseDocumentsFixture(context, run.ditta))
        return 1;
    run.id = wxAtol(context.Member("open", "0"));
    // An order is edited in its own company, as the orders view opens only its company's: a
    // database that holds the fixture of an earlier run keeps that run's orders under its company.
    shvw::CBoundQuery owner;
    LONG ditta = 0;
    if (run.id > 0 &&
        shvw::OpenBound(owner, context.session, L"SELECT IDDitta FROM Ordini WHERE IDOrdine = ?", {LONG(run.id)}) ==
            S_OK &&
        owner.MoveFirst() == S_OK && owner.GetValue(1, ditta) == DBSTATUS_S_OK && ditta != static_cast<LONG>(run.ditta)) {
        run.ditta = ditta;
        context.print(wxString::Format("ditta dell'ordine %ld", static_cast<long>(ditta)));
    }
    run.Run();
    shvw::CBoundQuery count;
    std::int64_t rows = -1;
    if (shvw::OpenBound(count, context.session, L"SELECT COUNT(*) FROM Ordini WHERE IDDitta = ?", {LONG(run.ditta)}) ==
            S_OK &&
        count.MoveFirst() == S_OK)
        count.GetValue(1, rows);
    context.print(wxString::Format("ordine %ld", run.order));
    context.print(wxString::Format("risultato %d", run.result));
    context.print(run.stored ? "salvato" : "non salvato");
    context.print(wxString::Format("ordini della ditta %ld", static_cast<long>(rows)));
    return 0;
}

const bool s_registered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunOrderSheet;
    RegisterFactory("scheda-ordine", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost

// The company sheet in the test host: "scheda-ditta" opens the change sheet "Modifica Ditta"
// on the host's company (--set IDDitta=<key> for another), its pages in the order of the
// companies dialog (data, hours, billing), and writes the record back on OK. --set pagina=<n>
// shows page n first; --set ok=1 presses OK once the sheet is up (the tests' way through it).
// Prints the result and, after OK, the result of the write.
#include "HostRegistry.h"

#include "Lookups.h"
#include "company/DittaSheet.h"
#include "data/DitteSet.h"

#include <memory>

namespace shvwhost {

namespace {

int RunSchedaDitta(HostContext& context)
{
    auto ditta = std::make_unique<ANAGRAFICHE::CDitteSet>(); // logo, holidays, notes: a large record
    ditta->m_IDDittaParam = wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
    if (ditta->OpenRowset(context.session) != S_OK || ditta->MoveFirst() != S_OK) {
        context.print("ditta non trovata");
        return 1;
    }
    CDittaSheet ditte(false, *ditta, context.session, static_cast<unsigned>(wxAtoi(context.Member("pagina", "0"))));
    CPropSheetEx& sheet = ditte.m_sheet;
    if (context.Member("ok") == "1")
        sheet.CallAfter([&sheet] { sheet.Raise(); PostMessage(&sheet, PSM_PRESSBUTTON, PSBTN_OK, 0); });
    else
        sheet.CallAfter([&sheet] { sheet.Raise(); });
    const int result = sheet.DoModal();
    context.print(wxString::Format("result %s", result == IDOK ? "OK" : "Annulla"));
    if (result == IDOK) {
        const HRESULT hr = ditta->SetData(1);
        if (FAILED(hr))
            GetOleError(hr);
        context.print(wxString::Format("write %s", SUCCEEDED(hr) ? "OK" : "failed"));
    }
    return 0;
}

const bool s_dittaRegistered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunSchedaDitta;
    RegisterFactory("scheda-ditta", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost

// The document sheet as the delivery-note and invoice views will run it: --sheet ddt|fattura
// with --new [--order ID], --from-other ID or --open ID. With --set fixture=documenti the
// documents' fixture is built first and its company used (--set ditta=vuota: the one without
// causals; --set righe=CAUSAL: the fixture's document of that causal, with its rows, opened).
// Prints the pages the mode calls for, the document's key and the sheet's result.
#include "HostRegistry.h"

#include "DocSheetRun.h"
#include "DocumentsFixture.h"
#include "PropSheetEx.h"
#include "TestFrame.h"
#include "ViewProtocol.h"
#include "framework/BoundQuery.h"

#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <cstdint>
#include <memory>

namespace shvwhost {

namespace {

// With --set messaggi=ok every message box is printed and answered with OK instead of shown.
class CMessagePrinter : public wxModalDialogHook {
public:
    explicit CMessagePrinter(HostContext& context) : m_context(context) { Register(); }
    ~CMessagePrinter() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box)
            return wxID_NONE;
        m_context.print("messaggio " + box->GetMessage());
        return box->GetMessageDialogStyle() & wxYES_NO ? wxID_YES : wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    HostContext& m_context;
};

int RunSheet(HostContext& context)
{
    testenv::DocSheetRun run;
    run.session = &context.session;
    run.ditta = context.company;
    run.from = context.from;
    run.to = context.to;
    run.frame = &context.frame;
    context.frame.RecordMessages(WM_DATACHANGED);
    testenv::DocumentsFixture fixture;
    if (!UseDocumentsFixture(context, run.ditta, &fixture))
        return 1;
    // --set righe=CAUSAL opens the fixture's document of that causal, rows and all.
    if (const wxString causal = context.Member("righe"); context.Member("fixture") == "documenti" && !causal.empty()) {
        std::string error;
        testenv::RowsFixture rows;
        if (!rows.Build(context.session, fixture, error)) {
            context.print("righe non create: " + wxString::FromUTF8(error));
            return 1;
        }
        const std::string name = causal.utf8_string();
        const bool invoice = rows.fatture.count(name) > 0;
        if (!invoice && !rows.bolle.count(name)) {
            context.print("causale sconosciuta: " + causal);
            return 1;
        }
        run.kind = invoice ? testenv::DocSheetKind::Fattura : testenv::DocSheetKind::Bolla;
        run.mode = testenv::DocSheetMode::Open;
        run.id = invoice ? rows.fatture.at(name) : rows.bolle.at(name);
    }
    // A document of the fixture chosen above keeps its kind and mode.
    if (run.mode != testenv::DocSheetMode::Open) {
        run.kind = context.Member("sheet") == "fattura" ? testenv::DocSheetKind::Fattura : testenv::DocSheetKind::Bolla;
        if (context.Member("from-other") != wxString()) {
            run.mode = testenv::DocSheetMode::FromOther;
            run.id = wxAtol(context.Member("from-other"));
        } else if (context.Member("open") != wxString()) {
            run.mode = testenv::DocSheetMode::Open;
            run.id = wxAtol(context.Member("open"));
        } else {
            run.id = wxAtol(context.Member("order", "0"));
        }
    }
    // --set press=cancel ends the sheet as soon as it runs (the tests of a sheet that never shows).
    const wxString press = context.Member("press");
    if (press == "cancel")
        run.prepare = [](CPropSheetEx& sheet) {
            sheet.CallAfter([&sheet] {
                if (sheet.IsModal())
                    sheet.EndModal(wxID_CANCEL);
            });
        };
    std::unique_ptr<CMessagePrinter> printer;
    if (context.Member("messaggi") == "ok")
        printer = std::make_unique<CMessagePrinter>(context);
    run.Run();
    // What the run left: the company's documents of the sheet's kind.
    shvw::CBoundQuery count;
    std::int64_t rows = -1;
    if (shvw::OpenBound(count, context.session,
                        run.kind == testenv::DocSheetKind::Fattura ? L"SELECT COUNT(*) FROM Fatture WHERE IDDitta = ?"
                                                                   : L"SELECT COUNT(*) FROM Bolle WHERE IDDitta = ?",
                        {LONG(run.ditta)}) == S_OK &&
        count.MoveFirst() == S_OK)
        count.GetValue(1, rows);
    wxString pages;
    for (int page : run.pages)
        pages += wxString::Format(" %d", page);
    context.print("pagine" + pages);
    context.print(wxString::Format("documento %ld", run.document));
    context.print(wxString::Format("risultato %d", run.result));
    context.print(run.stored ? "salvato" : "non salvato");
    context.print(wxString::Format("documenti della ditta %ld", static_cast<long>(rows)));
    return 0;
}

const bool s_registered = [] {
    HostFactory factory;
    factory.kind = HostFactory::Kind::Dialog;
    factory.run = RunSheet;
    RegisterFactory("scheda-documento", std::move(factory));
    return true;
}();

} // namespace

} // namespace shvwhost

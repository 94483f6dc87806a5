// The two dialogs of the rows page alone: --dialog rmag (the stock placement of a row: --set
// riga=ID, uscita=1|0, tipo=bolla|fattura) and --dialog scarica (the rows import into the
// delivery note --set bolla=ID or the invoice --set fattura=ID). With --set fixture=documenti
// and no row, the fixture's delivery note becomes a sale from its warehouse with one row of
// 10 pieces. --set press=ok presses "&Chiudi" / "OK" once the dialog shows (--set spunta=1 ticks
// every document of the import first). Each prints its result and what it wrote or handed back.
#include "HostRegistry.h"

#include "DocumentsFixture.h"
#include "docpages/RMagDlg.h"
#include "docpages/ScaricaDlg.h"
#include "framework/BoundQuery.h"
#include "TestFrame.h"
#include "utl/Format.h"
#include "win/msgbox.h"

#include <memory>
#include <string>

namespace shvwhost {

namespace {

// The fixture's delivery note as a sale from its warehouse, with one new row; 0 when it fails.
long SaleRow(HostContext& context, const testenv::DocumentsFixture& fx)
{
    if (shvw::ExecuteBound(context.session, L"UPDATE Bolle SET IDCausale = ?, IDDa = ?, IDDaOther = NULL WHERE IDBolla = ?",
                           {LONG(fx.causali.at("vendita")), LONG(fx.magazzino), LONG(fx.bolla)}) != S_OK ||
        shvw::ExecuteBound(context.session, L"INSERT INTO SottoBolle (IDArticolo, IDBolla, IDUM, Qt) VALUES (?, ?, ?, 10)",
                           {LONG(fx.articolo), LONG(fx.bolla), LONG(fx.umPezzi)}) != S_OK)
        return 0;
    std::vector<LONG> ids;
    shvw::ReadIds(context.session, L"SELECT MAX(IDSottoBolla) FROM SottoBolle WHERE IDBolla = ?", {LONG(fx.bolla)}, ids);
    return ids.empty() ? 0 : ids.front();
}

int RunRMag(HostContext& context)
{
    testenv::DocumentsFixture fx;
    long ditta = context.company;
    if (!UseDocumentsFixture(context, ditta, &fx))
        return 1;
    long row = wxAtol(context.Member("riga", "0"));
    if (row <= 0 && context.Member("fixture") == "documenti")
        row = SaleRow(context, fx);
    CRMagDlg dialog(&context.frame);
    dialog.m_session = context.session;
    dialog.m_lIDDitta = ditta;
    dialog.m_lIDSottoMov = row;
    dialog.m_bUscita = context.Member("uscita", "1") != "0";
    dialog.m_bBolla = context.Member("tipo", "bolla") != "fattura";
    const bool press = context.Member("press") == "ok";
    dialog.CallAfter([&dialog, press] {
        dialog.Raise();
        if (press)
            Press(&dialog, wxEVT_BUTTON, wxID_OK);
    });
    const int result = dialog.DoModal();
    context.print(wxString::Format("riga %ld", row));
    context.print(wxString::Format("risultato %s", result == IDOK ? "OK" : "Annulla"));
    shvw::CBoundQuery placed;
    if (shvw::OpenBound(placed, context.session,
                        L"SELECT IDReparto, Entrata, Qt FROM ReordMag WHERE IDSottoMov = ? AND BollaFattura = ? "
                        L"ORDER BY IDReparto",
                        {LONG(row), LONG(dialog.m_bBolla ? 1 : 0)}) == S_OK)
        for (HRESULT hr = placed.MoveFirst(); hr == S_OK; hr = placed.MoveNext()) {
            LONG reparto = 0;
            short entrata = 0;
            float qt = 0;
            placed.GetValue(1, reparto);
            placed.GetValue(2, entrata);
            placed.GetValue(3, qt);
            context.print(wxString::Format("posto %ld %s %s", static_cast<long>(reparto), entrata ? "entrata" : "uscita",
                                           FormatNumber(qt, 0)));
        }
    return 0;
}

int RunScarica(HostContext& context)
{
    testenv::DocumentsFixture fx;
    long ditta = context.company;
    if (!UseDocumentsFixture(context, ditta, &fx))
        return 1;
    CScaricaDlg dialog(&context.frame);
    dialog.m_lIDDitta = ditta;
    dialog.m_session = context.session;
    auto bolla = std::make_unique<MOVIMENTI::CBolleSet>();
    auto fattura = std::make_unique<MOVIMENTI::CFattureSet>();
    const long idFattura = wxAtol(context.Member("fattura", "0"));
    long idBolla = wxAtol(context.Member("bolla", "0"));
    if (idFattura <= 0 && idBolla <= 0)
        idBolla = fx.bolla;
    if (idFattura > 0) {
        fattura->m_IDFatturaParam = idFattura;
        if (fattura->Open(context.session) == S_OK && fattura->MoveFirst() == S_OK)
            dialog.m_pFattura = fattura.get();
    } else if (idBolla > 0) {
        bolla->m_IDBollaParam = idBolla;
        if (bolla->Open(context.session) == S_OK && bolla->MoveFirst() == S_OK)
            dialog.m_pBolla = bolla.get();
    }
    std::vector<LONG> articles;
    shvw::ReadIds(context.session, L"SELECT IDArticolo FROM Articoli WHERE IDDitta = ? ORDER BY IDArticolo", {LONG(ditta)},
                  articles);
    dialog.m_listArticoli.assign(articles.begin(), articles.end());
    const bool press = context.Member("press") == "ok", tick = context.Member("spunta") == "1";
    dialog.CallAfter([&dialog, press, tick] {
        dialog.Raise();
        CSuperGridCtrl* grid = dialog.Grid();
        for (int i = 0; tick && i < grid->GetItemCount(); ++i)
            grid->SetCheck(i, true);
        if (press)
            Press(&dialog, wxEVT_BUTTON, wxID_OK);
    });
    const int result = dialog.DoModal();
    context.print(wxString::Format("risultato %s", result == IDOK ? "OK" : "Annulla"));
    for (size_t i = 0; i < dialog.m_arrIDRiga.size(); ++i)
        context.print(wxString::Format("riga %ld tipo %d qt %s", dialog.m_arrIDRiga[i], int(dialog.m_arrTipoRiga[i]),
                                       FormatNumber(dialog.m_arrQt[i], 0)));
    return 0;
}

const bool s_registered = [] {
    HostFactory rmag;
    rmag.kind = HostFactory::Kind::Dialog;
    rmag.run = RunRMag;
    RegisterFactory("dialogo-rmag", std::move(rmag));
    HostFactory scarica;
    scarica.kind = HostFactory::Kind::Dialog;
    scarica.run = RunScarica;
    RegisterFactory("dialogo-scarica", std::move(scarica));
    return true;
}();

} // namespace

} // namespace shvwhost

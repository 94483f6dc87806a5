// The tree dialogs and the causal pickers in the test host: "Varianti" (--set IDVariante=<key>),
// "Categorie" (--set IDFamArt=<key>), "CollCau" (--set IDCausale=<current link>) and
// "SceltaCausali" (--set Causali=<descriptions separated by |>, keys 1, 2, ...), all with
// --set IDDitta=<company>, the host's company by default. Each runs modally without a parent, as
// its callers open it, and prints its result, the key or the flags read back and whether a
// transaction is still running on the host's session.
#include "HostRegistry.h"

#include "TestFrame.h"
#include "tables/CategorieDlg.h"
#include "tables/CollCauDlg.h"
#include "tables/SceltaCausali.h"
#include "tables/VariantiDlg.h"

#include <wx/tokenzr.h>

namespace shvwhost {

namespace {

long Company(HostContext& context)
{
    return wxAtol(context.Member("IDDitta", wxString::Format("%ld", context.company)));
}

const bool s_treesRegistered = [] {
    HostFactory variants;
    variants.kind = HostFactory::Kind::Dialog;
    variants.run = [](HostContext& context) {
        CVariantiDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = Company(context);
        dialog.m_nIDVariante = wxAtol(context.Member("IDVariante", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDVariante", dialog.m_nIDVariante);
    };
    RegisterFactory("Varianti", std::move(variants));

    HostFactory categories;
    categories.kind = HostFactory::Kind::Dialog;
    categories.run = [](HostContext& context) {
        CCategorieDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDDitta = Company(context);
        dialog.m_nIDFamArt = wxAtol(context.Member("IDFamArt", "0"));
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDFamArt", dialog.m_nIDFamArt);
    };
    RegisterFactory("Categorie", std::move(categories));

    HostFactory link;
    link.kind = HostFactory::Kind::Dialog;
    link.run = [](HostContext& context) {
        CCollCauDlg dialog;
        dialog.m_session = context.session;
        dialog.m_nIDCausale = wxAtol(context.Member("IDCausale", "0"));
        dialog.m_nIDDitta = Company(context);
        const int result = ShowOnTop(dialog);
        return Report(context, result, "m_nIDCausale", dialog.m_nIDCausale);
    };
    RegisterFactory("CollCau", std::move(link));

    HostFactory choice;
    choice.kind = HostFactory::Kind::Dialog;
    choice.run = [](HostContext& context) {
        CSceltaCausali dialog;
        std::vector<LONG> ids;
        for (const wxString& text : wxStringTokenize(context.Member("Causali", wxString()), "|", wxTOKEN_STRTOK)) {
            dialog.m_arrDescrizioni.push_back(text);
            ids.push_back(static_cast<LONG>(ids.size() + 1));
        }
        std::vector<int> flags(ids.size(), 0);
        dialog.m_pArrIDCausali = &ids;
        dialog.m_pArrScelte = &flags;
        const int result = ShowOnTop(dialog);
        wxString text = "flags";
        for (int flag : flags)
            text += wxString::Format(" %d", flag);
        context.print(wxString::Format("result %s", result == wxID_OK ? "OK" : "Annulla"));
        context.print(text);
        return 0;
    };
    RegisterFactory("SceltaCausali", std::move(choice));
    return true;
}();

} // namespace

} // namespace shvwhost

/*
 * Turns database and profile values into what the printed forms show. The date and time helpers
 * give an empty string for a value whose status is not OK or that is not valid, so a caller can
 * draw the result without testing it. FromProfile takes a copy of the settings, which later
 * profile changes do not reach, and CountPage queries the database for a page's place among its
 * burners.
 */
#include "interventions/forms/FormValues.h"

#include "db/Command.h"
#include "utl/Format.h"
#include "win/profile.h"

namespace forms {

wxString LimitText(const wxString& text, size_t n)
{
    // With n 10, a text of 12 characters keeps 7 and gains the dots, 10 in all. Below 3 the
    // unsigned n - 3 would wrap round, so so small a limit leaves the text uncut.
    if (text.length() <= n || n < 3)
        return text;
    return text.Left(n - 3) + "...";
}

wxString FormatFormDate(const DBDATE& date, DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return wxString();
    const COleDateTime d = DBDateToOleDate(date);
    return d.IsValid() ? d.Format("%d/%m/%Y") : wxString();
}

wxString FormatFormTime(DATE time, DBSTATUS status)
{
    if (status != DBSTATUS_S_OK)
        return wxString();
    const COleDateTime t(time);
    return t.IsValid() ? t.Format("%H:%M") : wxString();
}

CFormSettings CFormSettings::FromProfile(CProfile& profile)
{
    const wxString s = "Settings";
    CFormSettings f;
    f.ragSoc = profile.GetProfileString(s, "RagSoc");
    f.nome = profile.GetProfileString(s, "Nome");
    f.cognome = profile.GetProfileString(s, "Cognome");
    f.partIva = profile.GetProfileString(s, "PartIva");
    f.via = profile.GetProfileString(s, "Via");
    f.indirizzo = profile.GetProfileString(s, "Indirizzo");
    f.numCiv = profile.GetProfileString(s, "NumCiv");
    f.comune = profile.GetProfileString(s, "Comune");
    f.provincia = profile.GetProfileString(s, "Provincia");
    f.stampaAcqua = profile.GetProfileInt(s, "StampaAcqua", 0);
    f.stampaData = profile.GetProfileInt(s, "StampaData", 1);
    f.settore = profile.GetProfileString(s, "Settore");
    f.telefono = profile.GetProfileString(s, "Telefono");
    f.fax = profile.GetProfileString(s, "Fax");
    f.email = profile.GetProfileString(s, "EMail");
    f.ciaa = profile.GetProfileString(s, "CIAA");
    f.albo = profile.GetProfileString(s, "Albo");
    f.numAlbo = profile.GetProfileString(s, "NumAlbo");
    f.qualifica = profile.GetProfileString(s, "Qualifica");
    return f;
}

CPageCounter CountPage(const db::CSession& session, bool burnerPage, bool intervention, bool groupNull,
                       long group, long plant, long burner)
{
    if (!burnerPage)
        return {1, 1};
    // Group 0 is no group: counting it would count every ungrouped intervention.
    if (intervention && (groupNull || group == 0))
        return {0, 0};
    const wxString sql =
        intervention
            ? wxString::Format("SELECT IDBruciatore FROM Interventi WHERE IDGruppo = %ld ORDER BY IDBruciatore", group)
            : wxString::Format("SELECT IDBruciatore FROM Bruciatori WHERE IDImpianto = %ld ORDER BY IDBruciatore", plant);
    db::CCommand<db::CDynamicAccessor> query;
    if (query.Open(session, sql.wc_str()) != S_OK)
        return {0, 0};
    CPageCounter counter;
    // The position is the row number: burners 4, 7, 9 and burner 7 give page 2 of 3. A row with a
    // null id still counts.
    for (HRESULT hr = query.MoveFirst(); hr == S_OK; hr = query.MoveNext()) {
        ++counter.count;
        LONG id = 0;
        // The test for page 0 keeps the first position when a burner occurs twice in the group.
        if (query.GetValue(1, id) == DBSTATUS_S_OK && id == burner && counter.page == 0)
            counter.page = counter.count;
    }
    return counter;
}

} // namespace forms

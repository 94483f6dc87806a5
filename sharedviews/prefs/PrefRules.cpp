/*
 * Works out the preference pages' decisions on plain values, without touching a control. A
 * connection string goes through MaskPassword and ConnToLines to be shown, and back through
 * LinesToConn and UnmaskPassword; the password travels beside it, kept by the caller. The menu's
 * ticks and the host's flags are converted through the table in MenuEntries, whose order both
 * directions depend on.
 */
#include "prefs/PrefRules.h"

#include "db/ConnectionString.h"
#include "win/nocase.h"

namespace prefs {

namespace {

// Blanks around the key are ignored, as is its case: " PWD " counts. A key of blanks alone trims
// to an empty one and does not match.
bool IsPasswordKey(const std::wstring& key)
{
    std::wstring trimmed = key;
    trimmed.erase(0, trimmed.find_first_not_of(L" \t"));
    trimmed.erase(trimmed.find_last_not_of(L" \t") + 1);
    return EqualsNoCase(trimmed, L"Password") || EqualsNoCase(trimmed, L"Pwd");
}

// Trim changes the string it is called on, hence the copy. The answer lets a rebuilt string keep
// its closing semicolon, or the lack of one.
bool EndsWithSemicolon(const wxString& text)
{
    return wxString(text).Trim().EndsWith(";");
}

} // namespace

wxString ConnToLines(const wxString& conn)
{
    wxString lines = conn;
    lines.Replace(";", "\n");
    return lines;
}

wxString LinesToConn(const wxString& lines)
{
    wxString conn = lines;
    // The pair CR LF must go first; replaced singly, its two characters would turn one line break
    // into two semicolons.
    conn.Replace("\r\n", ";");
    conn.Replace("\n", ";");
    conn.Replace("\r", ";");
    return conn;
}

wxString MaskPassword(const wxString& conn, wxString& password)
{
    // Cleared before parsing, so that an unreadable string or one without a password cannot leave
    // the value of an earlier string behind.
    password.clear();
    db::ConnectionPairs pairs;
    if (!db::ParseConnectionString(conn.ToStdWstring(), pairs))
        return conn;
    bool masked = false;
    for (auto& [key, value] : pairs)
        if (IsPasswordKey(key) && !value.empty()) {
            password = value;
            value = kMaskedPassword;
            masked = true;
        }
    // Without a masked value the string is returned untouched rather than rebuilt from its pairs,
    // which keeps it exactly as written.
    return masked ? wxString(db::BuildConnectionString(pairs, EndsWithSemicolon(conn))) : conn;
}

wxString UnmaskPassword(const wxString& shown, const wxString& password)
{
    db::ConnectionPairs pairs;
    // With no password remembered there is nothing to restore, and a typed **** stays as the
    // literal value.
    if (password.empty() || !db::ParseConnectionString(shown.ToStdWstring(), pairs))
        return shown;
    bool restored = false;
    for (auto& [key, value] : pairs)
        if (IsPasswordKey(key) && value == kMaskedPassword) {
            value = password.ToStdWstring();
            restored = true;
        }
    return restored ? wxString(db::BuildConnectionString(pairs, EndsWithSemicolon(shown))) : shown;
}

PrefRefusal CheckPeriodAndCompany(const COleDateTime& start, const COleDateTime& end, bool companySelected, int endId,
                                  int companyId)
{
    // Equal dates give 0 seconds and an end before the start a negative number, so both are
    // refused; one second apart passes. The period is checked first, so only its message appears
    // when both checks would fail.
    if ((end - start).GetTotalSeconds() <= 0.5)
        return {"La data finale del filtro deve essere maggiore di quella iniziale!", endId};
    if (!companySelected)
        return {"Occorre specificare almeno una ditta!", companyId};
    return {};
}

// Flags must rise from entry to entry, though they may skip numbers: FlagsFromTicks would never
// reach an entry placed after a higher flag. The menu page's icons follow the same positions, so a
// new entry needs its icon at the same place.
const std::array<PrefMenuEntry, kMenuEntryCount>& MenuEntries()
{
    static const std::array<PrefMenuEntry, kMenuEntryCount> entries = {{
        {L"Contatti", 0},
        {L"Clienti", 1},
        {L"Fornitori", 2},
        {L"Articoli", 3},
        {L"Dipendenti", 4},
        {L"Banche", 7},
        {L"Comuni", 8},
        {L"I.v.a.", 9},
        {L"Unità di Misura", 10},
        {L"Pagamenti", 11},
        {L"Causali", 12},
        {L"Varianti", 13},
        {L"Cambi", 14},
        {L"Magazzini", 15},
        {L"Categorie Articoli", 16},
        {L"Piano dei Conti", 20},
        {L"Movimento Articoli", 21},
        {L"Fatturazione", 22},
        {L"Ordini", 26},
        {L"Prima Nota", 28},
    }};
    return entries;
}

std::vector<bool> TicksFromFlags(const std::vector<LONG>& flags)
{
    std::vector<bool> ticks;
    // With an array of 10 flags, "Unità di Misura" (flag 10) and the entries after it come out
    // unticked.
    for (const PrefMenuEntry& entry : MenuEntries())
        ticks.push_back(static_cast<std::size_t>(entry.flag) < flags.size() && flags[entry.flag] != 0);
    return ticks;
}

bool FlagsFromTicks(const std::vector<bool>& ticks, std::vector<LONG>& flags)
{
    // The work is done on a copy, so a refusal leaves the caller's flags as they were.
    std::vector<LONG> result = flags;
    bool listOfValues = false;
    std::size_t next = 0; // the entries are in flag order: one walk pairs them with the flags
    for (std::size_t index = 0; index < result.size() && next < MenuEntries().size(); ++index) {
        // Positions 0 to 4 meet flags 0 to 4; indexes 5 and 6 have no entry and pass unchanged,
        // and position 5, "Banche", waits for index 7.
        if (static_cast<std::size_t>(MenuEntries()[next].flag) != index)
            continue;
        const bool ticked = next < ticks.size() && ticks[next];
        result[index] = ticked ? 1 : 0;
        listOfValues = listOfValues || (ticked && IsListOfValues(static_cast<int>(index)));
        ++next;
    }
    // Ticking "Banche" (7) alone is refused, since it is a table; adding "Contatti" (0) makes it
    // pass.
    if (!listOfValues)
        return false;
    flags = std::move(result);
    return true;
}

const std::vector<wxString>& ScadPeriodi()
{
    // The deadline page exchanges only the index, so reordering these texts would change what an
    // index already held means.
    static const std::vector<wxString> entries = {"Un Giorno",     "Due Giorni",    "Tre Giorni",
                                                  "Cinque Giorni", "Una Settimana", "Due Settimane",
                                                  "Un Mese",       "Mezzo Anno",    "Un Anno"};
    return entries;
}

const std::vector<wxString>& ScadPromemoria()
{
    static const std::vector<wxString> entries = {"Dieci Minuti", "Mezz'ora",   "Ora",       "Due Ore",  "Tre Ore",
                                                  "Cinque Ore",   "Dodici Ore", "Un Giorno", "2 Giorni", "5 Giorni"};
    return entries;
}

} // namespace prefs

// The contact boxes of a card's first page: five sorted combo boxes (office telephone,
// mobile, fax, e-mail, web) whose edit shows the record's current value and whose list keeps
// every value of that kind, stored as the entry's rows of AnaData. The rules of adding,
// removing and cutting values are plain functions; CContactLists wires them to the boxes.
#pragma once

#include "db/Session.h"
#include "win/types.h"

#include <wx/string.h>

class wxWindow;

#include <array>
#include <cwchar>
#include <iterator>
#include <functional>
#include <vector>

class wxComboBox;
class wxItemContainerImmutable;
class wxWindow;

// The kinds of value (AnaData.Tipo) and the registers (AnaData.TipoAna).
enum ContactKind { CK_TELUFF = 0, CK_TELCEL = 1, CK_FAX = 2, CK_EMAIL = 3, CK_WEB = 4, CK_COUNT = 5 };
enum AnaRegister : short { ANA_CONTATTI = 0, ANA_CLIENTI = 1, ANA_FORNITORI = 2 };

using ContactValues = std::array<std::vector<wxString>, CK_COUNT>;

// The longest value a box takes: 40 characters for e-mail, 100 for the others.
int ContactLimit(int kind);
// Whether the typed text is a value to add: not empty, not found in the list by the prefix
// search, with "@" for an e-mail, with "." and more than one character for a web address.
bool IsNewContactValue(int kind, const wxString& text, bool foundInList);

// The first entry that begins with the text, ignoring case, searching from the entry after
// `after` round to it (-1: from the first); -1 when none does.
int FindStringPrefix(const wxItemContainerImmutable& items, const wxString& text, int after = -1);
// Selects the entry FindStringPrefix finds and shows its text in the combo's edit; its index
// or -1 (the combo is then left as it was).
int SelectStringPrefix(wxComboBox* combo, const wxString& text);

// The entry's values of each kind, in the order of Data; a Tipo outside 0 to 4 and a null
// Data are skipped. False when they cannot be read (the lists are then empty).
bool LoadContactValues(db::CSession& session, AnaRegister reg, LONG idAna, ContactValues& values);
// Replaces the entry's rows with the values, kind by kind in list order, every value as
// typed: all of them or, when a statement fails, none (the rows stay as they were), the failure
// returned. On the server the entry's lists are held first, so that two cards storing them do
// so in turn and the second replaces the first's rows instead of adding to them.
HRESULT StoreContactValues(db::CSession& session, AnaRegister reg, LONG idAna, const ContactValues& values);
// The same from a card's page: a wait for another workstation offers "Riprova" (the lists stay as
// typed), any other failure is told. False when they were not stored.
bool SaveContactValues(db::CSession& session, wxWindow* parent, AnaRegister reg, LONG idAna,
                       const ContactValues& values);

// The current values of a party's five contact columns (TelUff, TelCel, Fax, EMail, Web), by
// kind; empty where a column is null.
template <class Set>
std::array<wxString, CK_COUNT> CurrentContactValues(const Set& set)
{
    auto current = [](const auto& value, DBSTATUS status) {
        return status == DBSTATUS_S_OK ? wxString(value, wcsnlen(value, std::size(value) - 1)) : wxString();
    };
    std::array<wxString, CK_COUNT> values;
    values[CK_TELUFF] = current(set.m_TelUff, set.m_TelUffStatus);
    values[CK_TELCEL] = current(set.m_TelCel, set.m_TelCelStatus);
    values[CK_FAX] = current(set.m_Fax, set.m_FaxStatus);
    values[CK_EMAIL] = current(set.m_EMail, set.m_EMailStatus);
    values[CK_WEB] = current(set.m_Web, set.m_WebStatus);
    return values;
}

class CContactLists {
public:
    // The boxes by kind, made by the page; binds their typing, focus loss and drop-down.
    void Attach(const std::array<wxComboBox*, CK_COUNT>& boxes);
    wxComboBox* Box(int kind) const { return m_boxes[kind]; }

    // Empties the lists and fills them with the entry's values, then in each box whose current
    // value is given selects the first entry that begins with it.
    void Load(db::CSession& session, AnaRegister reg, LONG idAna, const std::array<wxString, CK_COUNT>& current);
    // What the lists hold, in list order.
    ContactValues Values() const;

    // The box's typing: an emptied edit removes its selected entry, a too long text is cut
    // with a beep.
    void OnEditUpdate(int kind);
    // Leaving the box or opening its list: a new value joins the list, selected.
    void OnKillFocus(int kind);

    // Called after the lists or a box's text changed (the page's tooltips follow).
    std::function<void()> m_changed;

private:
    // Selects the entry and remembers it: typing in a GTK combo's edit forgets its selection,
    // while the box must still know which entry an emptied edit removes.
    void Select(int kind, int index);
    void RemoveIfEmptied(int kind, int selected);

    std::array<wxComboBox*, CK_COUNT> m_boxes{};
    std::array<int, CK_COUNT> m_selected{-1, -1, -1, -1, -1};
    bool m_bWriting = false;
};

/*
 * Moves text between a control and a string, supplies the Italian texts for refused values, and
 * remembers nulls that a control could not display. Reading and showing both try the control as a
 * drop list first, then as a text entry. The null memory is one table keyed by window:
 * MarkNullShown fills an entry, user input on the watched windows or ForgetNull clears its pending
 * flag, and IsNullKept consults it on storing.
 */
#include "utl/DdxSupport.h"

#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/dateevt.h>
#include <wx/textctrl.h>
#include <wx/textentry.h>

#include <algorithm>
#include <unordered_map>

namespace ddx {

wxString MsgRequired()
{
    return "Il campo non può avere valore nullo!";
}

wxString MsgTooLong(int maxChars)
{
    return wxString::Format("Il campo non può avere più di %d caratteri!", maxChars);
}

wxString MsgNotNumber()
{
    return "Il valore inserito non è un numero valido!";
}

wxString MsgNotWholeNumber(long long lo, long long hi)
{
    return wxString::Format("Il valore inserito deve essere un numero intero compreso tra %lld e %lld!", lo, hi);
}

wxString MsgNotAmount()
{
    return "Il valore inserito non è un importo valido!";
}

wxString MsgNotDate()
{
    return "La data inserita non è valida!";
}

wxString MsgDateBefore(const wxString& bound)
{
    return wxString::Format("La data non può essere anteriore al %s!", bound);
}

wxString MsgDateAfter(const wxString& bound)
{
    return wxString::Format("La data non può essere successiva al %s!", bound);
}

wxString MsgComboRequired()
{
    return "La casella combinata non può avere il valore nullo, inserire un dato valido all'interno del controllo!";
}

namespace {

// A drop list (wxChoice, a read-only combo) shows its selected entry; an editable combo or
// an edit shows its own text.
wxItemContainer* AsDropList(wxWindow* ctrl)
{
    auto* items = dynamic_cast<wxItemContainer*>(ctrl);
    if (!items)
        return nullptr;
    // An editable combo is both an item container and a text entry, so it is turned away here and
    // handled by its own text.
    if (!dynamic_cast<wxTextEntry*>(ctrl) || ctrl->HasFlag(wxCB_READONLY))
        return items;
    return nullptr;
}

} // namespace

bool ReadText(wxWindow* ctrl, wxString& out)
{
    if (auto* list = AsDropList(ctrl)) {
        out = list->GetStringSelection();
        return true;
    }
    if (auto* edit = dynamic_cast<wxTextEntry*>(ctrl)) {
        out = edit->GetValue();
        return true;
    }
    return false;
}

void ShowText(wxWindow* ctrl, const wxString& text, int maxChars)
{
    if (auto* list = AsDropList(ctrl)) {
        // An empty text, or one that no entry matches in the same case, gives wxNOT_FOUND, which
        // clears the selection.
        const int n = text.empty() ? wxNOT_FOUND : list->FindString(text, true);
        list->SetSelection(n);
        return;
    }
    auto* edit = dynamic_cast<wxTextEntry*>(ctrl);
    if (!edit)
        return;
    auto* textCtrl = dynamic_cast<wxTextCtrl*>(ctrl);
    const bool limited = maxChars > 0 && !(textCtrl && textCtrl->IsMultiLine());
    if (limited)
        edit->SetMaxLength(0); // a limit left from an earlier record must not refuse this text
    edit->ChangeValue(text);
    // With maxChars 5 and a stored text of 8 characters the limit becomes 8; DDX_OleDBTextBuffer
    // still measures the text against its own limit on saving.
    if (limited)
        edit->SetMaxLength(std::max<unsigned long>(static_cast<unsigned long>(maxChars), text.length()));
}

namespace {

struct NullMemory {
    bool pending = false;
    wxString shown;
};

std::unordered_map<wxWindow*, NullMemory>& Memories()
{
    static std::unordered_map<wxWindow*, NullMemory> memories;
    return memories;
}

void Answered(wxWindow* key)
{
    auto it = Memories().find(key);
    if (it != Memories().end())
        it->second.pending = false;
}

void Watch(wxWindow* key, wxWindow* input)
{
    // Any click, key or change the user makes on an input counts as an answer, even one that
    // leaves the shown value as it was (clicking the radio already checked).
    auto answered = [key](wxEvent& e) {
        Answered(key);
        // Without Skip the control would miss its own handling of the click or key.
        e.Skip();
    };
    input->Bind(wxEVT_LEFT_UP, answered);
    input->Bind(wxEVT_KEY_UP, answered);
    input->Bind(wxEVT_RADIOBUTTON, answered);
    input->Bind(wxEVT_TIME_CHANGED, answered);
    input->Bind(wxEVT_DATE_CHANGED, answered);
}

} // namespace

void MarkNullShown(wxWindow* key, const wxString& shownState, std::initializer_list<wxWindow*> inputs)
{
    auto [it, added] = Memories().try_emplace(key);
    it->second.pending = true;
    it->second.shown = shownState;
    // The handlers stay bound after an answer, so only a new entry binds them; otherwise they
    // would pile up with each null shown.
    if (!added)
        return;
    key->Bind(wxEVT_DESTROY, [key](wxWindowDestroyEvent& e) {
        // Destroy events also propagate up from child windows, and those must not erase the entry.
        if (e.GetEventObject() == key)
            Memories().erase(key);
        e.Skip();
    });
    for (wxWindow* input : inputs)
        if (input)
            Watch(key, input);
}

// Comparing the shown state as well catches a change that no watched event reported.
bool IsNullKept(wxWindow* key, const wxString& currentState)
{
    auto it = Memories().find(key);
    return it != Memories().end() && it->second.pending && it->second.shown == currentState;
}

// The entry itself stays, so the next MarkNullShown finds it and does not bind the handlers again.
void ForgetNull(wxWindow* key)
{
    Answered(key);
}

} // namespace ddx

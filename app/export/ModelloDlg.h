// "Gestione modelli esportazione dati": the user composes an export template (its name,
// field separator, mail address and ordered rows of fields chosen from the field catalogue or
// among the special legal-nature fields) and saves it into the per-user template folder.
//
// The opener constructs it, sets m_session and, to change an existing template, m_strNome,
// then runs it modally; after wxID_OK it reads m_strNome. "Annulla" writes nothing. The row
// buttons ("&Inserisci", "&Salva", "&Rimuovi") change only the list; the default button
// "Salva" writes the file.
#pragma once

#include "db/Session.h"
#include "export/TipoCampo.h"
#include "win/types.h"

#include <wx/dialog.h>

class CListCtrl;
class CListItemChangeEvent;
class CExportTemplate;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CModelloDlg : public wxDialog {
public:
    enum {
        IDD = 319,
        IDC_OK = 1,
        IDC_ANNULLA = 2,
        IDC_INSERISCI = 8,
        IDC_RIMUOVI = 12,
        IDC_AGGIORNA = 15,
        IDC_AIUTO = 535,
        IDC_NOME = 536,
        IDC_SEPARATORE = 537,
        IDC_CATEGORIA = 538,
        IDC_CAMPO = 539,
        IDC_ALLEGATO = 540,
        IDC_LIST = 541,
        IDC_FORMATO = 542,
        IDC_NOTE = 543,
        IDC_EMAIL = 544,
        IDC_TIPO = 545,
    };
    static constexpr int kMaxNome = 250;
    static constexpr int kMaxEmail = 100;
    static constexpr int kMaxNote = 250;

    explicit CModelloDlg(wxWindow* parent = nullptr);

    db::CSession m_session;
    wxString m_strNome;
    int m_nSeparatore = 0;
    wxString m_strEmail;

    // Label 545 and the format proposed in edit 542 for a field's kind; the label is empty
    // for a kind the editor leaves alone (Altro).
    static wxString TipoLabel(TipoCampo kind);
    static wxString TipoFormato(TipoCampo kind);

    // Shows the kind of a catalogue field (or special code) in label 545, proposes its format
    // in edit 542 and empties the note; does nothing for an id above the special codes, an id
    // not in the catalogue, or a column the database cannot tell.
    void UpdateTipoCampo(LONG id);

    // The template as the list holds it, the rows of ids no longer in the catalogue left out.
    void BuildTemplate(CExportTemplate& tpl);

private:
    void OnInitDialog(wxInitDialogEvent& event);
    void OnSelchangeCategoria(wxCommandEvent& event);
    void OnSelchangeCampo(wxCommandEvent& event);
    void OnInserisci(wxCommandEvent& event);
    void OnAggiorna(wxCommandEvent& event);
    void OnRimuovi(wxCommandEvent& event);
    void OnItemChangedList(CListItemChangeEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);

    void FillCategorie();
    // Refills combo 539 with the fields of the category, selects the first and shows its kind.
    void FillCampi(const wxString& categoria);
    void LoadTemplate();
    // Checks a category and a field are chosen (message and focus otherwise).
    bool CheckChoice();
    LONG ChosenId() const;
    wxString ChosenCampoText() const;
    wxString ChosenAllegatoText() const;
    void SetRow(int row, LONG id, const wxString& campo, const wxString& formato, const wxString& allegato,
                const wxString& note);
    // The first row other than `except` whose item data is the id, or -1.
    int FindRow(LONG id, int except) const;
    int SelectedRow() const;
    // Selects and focuses a row (or clears the selection with -1) without reloading the editors.
    void SelectQuietly(int row);
    bool CheckInput(wxString& nome, wxString& email);

    bool m_bReact = true;
    wxTextCtrl* m_editNome = nullptr;
    wxChoice* m_comboSeparatore = nullptr;
    wxTextCtrl* m_editEmail = nullptr;
    wxChoice* m_comboCategoria = nullptr;
    wxChoice* m_comboCampo = nullptr;
    wxStaticText* m_labelTipo = nullptr;
    wxTextCtrl* m_editFormato = nullptr;
    wxTextCtrl* m_editNote = nullptr;
    wxChoice* m_comboAllegato = nullptr;
    CListCtrl* m_list = nullptr;
};

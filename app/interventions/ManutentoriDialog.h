// "Manutentori": the register of the technicians and firms that carry out the interventions.
// The maintainers are listed at the top, the selected one is edited in the fields below, and the
// toolbar inserts, saves and deletes; one used by an intervention cannot be deleted.
#pragma once

#include "core/ListEditDlg.h"
#include "db/Session.h"

#include <optional>

class CEditComune;
class CManutentoriSet;

class CManutentoriDialog : public CListEditDlg {
public:
    enum {
        IDD = 561,
        IDC_LIST = 1213,
        IDC_RAGSOC = 1214,
        IDC_COGNOME = 1215,
        IDC_NOME = 1216,
        IDC_TIPOIND = 1217,
        IDC_INDIRIZZO = 1218,
        IDC_NUMCIV = 1219,
        IDC_CAP = 1220,
        IDC_COMUNE = 1221,
        IDC_PROVINCIA = 1222,
        IDC_TELEFONO = 1223,
        IDC_CELLULARE = 1224,
        IDC_DOCUMENTO = 184,
        IDC_AIUTO = 1225,
        IDC_TOOLBAR = 101,
        ID_INSERISCI = 1127,
        ID_SALVA = 1128,
        ID_ELIMINA = 1129,
    };
    static constexpr int kHelpTopic = 9;

    explicit CManutentoriDialog(wxWindow* parent = nullptr);
    ~CManutentoriDialog() override;

    db::CSession m_session;
    long m_nIDManutentore = 0; // the maintainer shown; selected when the dialog opens

    // Builds the dialog over the register and shows it modally.
    int DoModal();

    // The list's texts of a maintainer: its name ("Ragione Sociale") and its address.
    static wxString NameText(const std::optional<wxString>& ragSoc, const std::optional<wxString>& nome,
                             const std::optional<wxString>& cognome);
    static wxString AddressText(const std::optional<wxString>& tipoInd, const std::optional<wxString>& indirizzo,
                                const std::optional<wxString>& numCiv, const std::optional<wxString>& cap,
                                const std::optional<wxString>& comune, const std::optional<wxString>& provincia);

private:
    void OnInitDialog();
    void CreateControls();
    void FillList();
    int AppendRow(const CManutentoriSet& set);
    void SetRowTexts(int nItem, const CManutentoriSet& set);
    // The fields into the record (every column but the key; an empty field gives null), or the
    // record into the fields.
    void FieldsToRecord(CManutentoriSet& set);
    void RecordToFields(const CManutentoriSet* set);
    // A company name, or a surname and a first name; a balloon on the missing one.
    bool CheckName();
    // Stores the fields into the selected maintainer; false with the message on a failure.
    bool StoreSelected();

    void LoadRow(int nItem) override;
    void OnInsert() override;
    void OnSave() override;
    void OnDelete() override;

    void OnOK(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);

    CEditComune* m_pComune = nullptr;
    CEditComune* m_pCap = nullptr;
    bool m_bCreated = false;
};

// The list of a company's contacts (table Contatti): prospective customers, listed by their
// last contact within the host's period or as a last-contact filter picks them. Besides the
// register list machinery: the record sheet "Gestione Contatto", the last-contact stamp
// ("Con&tattato ora"), the conversion of contacts into customers ("A&ggiungi a clienti"),
// and dialling, mailing and browsing from the action cells, each then offering the stamp.
#pragma once

#include "registers/RegisterListView.h"

#include <functional>
#include <memory>

namespace ANAGRAFICHE {
class CContattiSet;
}
class CObArray;
class wxMenu;

class CContattiView : public CRegisterListView {
public:
    // The descriptors the view treats apart.
    enum { kTelUff = 6, kTelCel = 7, kEMail = 10, kWeb = 11, kLastContact = 12 };
    // The images of the strip the view adds: a record, a letter, a globe.
    enum { kImageRecord = 16, kImageMail = 17, kImageWeb = 18 };
    // The context menu's commands.
    enum { ID_CONTATTATO = 1124, ID_CLIENTATO = 1125, ID_ITALY = 1126 };

    CContattiView();
    ~CContattiView() override;

    // The contacts' list: columns, condition and texts.
    static const registers::ListDef& ListDefinition();

    void OnInitialUpdate() override;

    // ---- protocol handlers ----
    LRESULT OnOpen(WPARAM wParam, LPARAM lParam);
    LRESULT OnNew(WPARAM wParam, LPARAM lParam);
    LRESULT OnDel(WPARAM wParam, LPARAM lParam);
    LRESULT OnContattoSentito(WPARAM wParam, LPARAM lParam);
    LRESULT OnContattoCliente(WPARAM wParam, LPARAM lParam);

    // "Con&tattato ora": the selected contacts stamped with this moment, the user and the
    // computer; no transaction, a contact that cannot be written keeps its stamp.
    void StampSelected();
    // "A&ggiungi a clienti": the selected contacts not yet customers copied into the customers'
    // register, each new customer's card opened through the host, all or nothing.
    void AddSelectedToCustomers();

    // The context menu for a row (-1 none): the base's menu with the stamp, the conversion and
    // the map appended and greyed as the selection allows.
    std::unique_ptr<wxMenu> ContextMenu(int row) const;

    // The stamp's text: "da <user> dal computer <computer>", at most 255 characters.
    static wxString StampText(const wxString& user, const wxString& computer);
    // What an action cell's text opens: "mailto:" and a plain e-mail address, a web address as
    // it is when it starts with "http://" or "https://" (any case), any other text with
    // "http://" in front; "" for a blank text.
    static wxString ActionAddress(const wxString& text);

    // ---- the list's cells ----
    int GetItemImage(int nItem) const override;
    int GetSubItemImage(int nItem, int nSubItem) const override;
    // The image of a list cell: the action icon of a non-empty action cell, the record icon
    // anywhere else in the first column, none elsewhere.
    int CellImage(int nItem, int nSubItem) const;

    // The composer's columns: the company, then the period or the last-contact filter in its
    // place, as bound dates with their time of day; a search in the last contact (searched 12)
    // compares by its text alone.
    listquery::Columns QueryColumns(int searched) const override;
    // The same from a register's own columns, a layout and a period.
    static listquery::Columns WithLastContact(listquery::Columns columns, const CObArray* layout,
                                              const SYSTEMTIME& periodFrom, const SYSTEMTIME& periodTo, int searched);

protected:
    void AddImages(wxImageList& images, int depth) override;
    bool RestoresSelectionAtStart() const override { return false; }
    void Dial(int row, const wxString& text, const wxString& digits) override;
    void OpenAddress(int row, const wxString& text) override;
    void OnContextMenu(wxWindow* pWnd, wxPoint point) override;

private:
    // The contact of the company, null when it cannot be read (the error shown when asked).
    std::unique_ptr<ANAGRAFICHE::CContattiSet> ReadContact(long id, bool reportErrors);
    // The sheet's two pages over one record; a wizard for a new contact.
    int RunSheet(ANAGRAFICHE::CContattiSet& set, bool wizard, bool navigation);
    // A new contact's row before its wizard: the company, a person, not a customer, Italian,
    // contacted now (inside the period), every other column null.
    void InitNewContact(ANAGRAFICHE::CContattiSet& set) const;
    // Whether any selected contact is not yet a customer.
    bool AnySelectedProspect() const;
    // After a call or an address opened: the offer to stamp the selection.
    void OfferStamp();
    // Copies one contact into a new customer; its key, 0 on failure (hr says why).
    long InsertCustomer(const ANAGRAFICHE::CContattiSet& contact, HRESULT& hr);
    // The contact's further values as the new customer's, with any telephone longer than the
    // customer's column added whole; false on failure (hr says why).
    bool CopyAnaData(const ANAGRAFICHE::CContattiSet& contact, long idCliente, HRESULT& hr);
    // The kept selection, once per view (the first sizing with a height).
    void RestoreSelectionOnce();
    void OnListSize(wxSizeEvent& event);
    void OnListMotion(wxMouseEvent& event);
    void OnRowActivated(wxListEvent& event);
    void OnPrintCommand(wxCommandEvent& event);

    bool m_bSelectionRestored = false;
    bool m_bListBound = false;
    // While an opened card runs: what its pages call after navigation read another record.
    std::function<void()> m_cardMoved;
    // ... and once they wrote the record they leave.
    std::function<void()> m_cardWritten;
    // ... and once the card's earlier writes were dropped (CCardPage::m_workDropped).
    std::function<void()> m_cardDropped;

    wxDECLARE_DYNAMIC_CLASS(CContattiView);
};

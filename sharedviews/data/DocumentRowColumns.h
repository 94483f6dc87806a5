// The columns that the rows of a delivery note (SottoBolle) and of an invoice (SottoFatture)
// share. Sconto1 of a refuelling row holds the vehicle's kilometre reading.
#pragma once

#include "db/Command.h"

namespace MOVIMENTI {

// Accessor 1 of a document row; the vehicle and the document are the caller's, since their
// names differ between delivery notes and invoices.
class DocumentRowColumns {
public:
    // Room for 255 characters and the terminator. Each value here travels with a length and a
    // status: a database null shows in the status, not in the value, so test the status before
    // using the value.
    wchar_t m_Descrizione[255 + 1]{};
    DBLENGTH m_DescrizioneLength{};
    DBSTATUS m_DescrizioneStatus{};
    LONG m_IDArticolo{};
    DBLENGTH m_IDArticoloLength{};
    DBSTATUS m_IDArticoloStatus{};
    LONG m_IDIva{};
    DBLENGTH m_IDIvaLength{};
    DBSTATUS m_IDIvaStatus{};
    LONG m_IDUM{};
    DBLENGTH m_IDUMLength{};
    DBSTATUS m_IDUMStatus{};
    LONG m_IDVariante{};
    DBLENGTH m_IDVarianteLength{};
    DBSTATUS m_IDVarianteStatus{};
    wchar_t m_NumLotto[50 + 1]{};
    DBLENGTH m_NumLottoLength{};
    DBSTATUS m_NumLottoStatus{};
    // Fixed point with four decimals, as CURRENCY keeps it: 12.50 is held as the integer 125000.
    CURRENCY m_Prezzo{};
    DBLENGTH m_PrezzoLength{};
    DBSTATUS m_PrezzoStatus{};
    float m_Provvigione{};
    DBLENGTH m_ProvvigioneLength{};
    DBSTATUS m_ProvvigioneStatus{};
    double m_Qt{};
    DBLENGTH m_QtLength{};
    DBSTATUS m_QtStatus{};
    // A float holds whole numbers exactly up to 16777216, which bounds the kilometre readings that
    // can be kept here without rounding.
    float m_Sconto1{};
    DBLENGTH m_Sconto1Length{};
    DBSTATUS m_Sconto1Status{};
    float m_Sconto2{};
    DBLENGTH m_Sconto2Length{};
    DBSTATUS m_Sconto2Status{};
    float m_Sconto3{};
    DBLENGTH m_Sconto3Length{};
    DBSTATUS m_Sconto3Status{};

    // The two ids come with their column names and the caller's own fields, taken by reference, so
    // those fields must live as long as the binding is used; members of the record that derives
    // from this class do.
    void BindRowColumns(db::ColumnMap& map, const char* vehicle, LONG& vehicleValue, DBLENGTH& vehicleLength,
                        DBSTATUS& vehicleStatus, const char* document, LONG& documentValue, DBLENGTH& documentLength,
                        DBSTATUS& documentStatus)
    {
        // Selects accessor 1 for the columns below, so a key that the caller binds under another
        // accessor stays out of transfers made through this one.
        map.Accessor(1);
        map.Column("Descrizione", m_Descrizione, m_DescrizioneLength, m_DescrizioneStatus);
        map.Column("IDArticolo", m_IDArticolo, m_IDArticoloLength, m_IDArticoloStatus);
        map.Column(vehicle, vehicleValue, vehicleLength, vehicleStatus);
        map.Column(document, documentValue, documentLength, documentStatus);
        map.Column("IDIva", m_IDIva, m_IDIvaLength, m_IDIvaStatus);
        map.Column("IDUM", m_IDUM, m_IDUMLength, m_IDUMStatus);
        map.Column("IDVariante", m_IDVariante, m_IDVarianteLength, m_IDVarianteStatus);
        map.Column("NumLotto", m_NumLotto, m_NumLottoLength, m_NumLottoStatus);
        map.Column("Prezzo", m_Prezzo, m_PrezzoLength, m_PrezzoStatus);
        map.Column("Provvigione", m_Provvigione, m_ProvvigioneLength, m_ProvvigioneStatus);
        map.Column("Qt", m_Qt, m_QtLength, m_QtStatus);
        map.Column("Sconto1", m_Sconto1, m_Sconto1Length, m_Sconto1Status);
        map.Column("Sconto2", m_Sconto2, m_Sconto2Length, m_Sconto2Status);
        map.Column("Sconto3", m_Sconto3, m_Sconto3Length, m_Sconto3Status);
    }
};

} // namespace MOVIMENTI

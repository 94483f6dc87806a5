/*
 * Opens one InterventiLomb row by its own key, for reading and writing, and binds 46 columns
 * beside that key. Unlike InterventiFSet.cpp, which searches by the parent intervention, this
 * search needs IDInterventoLomb itself. Most of the columns form repeated groups, and their
 * numbers count per column name, not per group, so members of one group often carry different
 * numbers. Values pass through as they are, with no consumption worked out here.
 */
#include "core/records/InterventiLombSet.h"

HRESULT _CInterventiLombSetAccessor::GetDefaultCommand(const wchar_t** command)
{
    *command = L"SELECT * FROM InterventiLomb WHERE IDInterventoLomb = ?";
    return S_OK;
}

void _CInterventiLombSetAccessor::GetRowsetProperties(db::CDBPropSet* set)
{
    db::GetRowsetProperties(set);
}

void _CInterventiLombSetAccessor::BindColumns(db::ColumnMap& map)
{
    map.Accessor(0);
    map.Column("IDInterventoLomb", m_IDInterventoLomb, m_IDInterventoLombLength, m_IDInterventoLombStatus);
    map.Accessor(1);
    // Ties the row to its intervention but takes no part in the default search. It has to be set
    // before an insert, since neither the key nor the parameter supplies it.
    map.Column("IDIntervento", m_IDIntervento, m_IDInterventoLength, m_IDInterventoStatus);
    map.Column("COSecco", m_COSecco, m_COSeccoLength, m_COSeccoStatus);
    map.Column("Portata", m_Portata, m_PortataLength, m_PortataStatus);
    map.Column("RispettaBach", m_RispettaBach, m_RispettaBachLength, m_RispettaBachStatus);
    map.Column("COFumi", m_COFumi, m_COFumiLength, m_COFumiStatus);
    map.Column("Rendimento", m_Rendimento, m_RendimentoLength, m_RendimentoStatus);
    // First of four groups made of Esercizio, LetturaInit, LetturaEnd and Consumo. m_Consumo1 is
    // stored as a value of its own, so changing m_LetturaEnd1 leaves it as it was until the
    // calling code sets it again.
    map.Column("Esercizio1", m_Esercizio1, m_Esercizio1Length, m_Esercizio1Status);
    map.Column("LetturaInit1", m_LetturaInit1, m_LetturaInit1Length, m_LetturaInit1Status);
    map.Column("LetturaEnd1", m_LetturaEnd1, m_LetturaEnd1Length, m_LetturaEnd1Status);
    map.Column("Consumo1", m_Consumo1, m_Consumo1Length, m_Consumo1Status);
    map.Column("Esercizio2", m_Esercizio2, m_Esercizio2Length, m_Esercizio2Status);
    map.Column("LetturaInit2", m_LetturaInit2, m_LetturaInit2Length, m_LetturaInit2Status);
    map.Column("LetturaEnd2", m_LetturaEnd2, m_LetturaEnd2Length, m_LetturaEnd2Status);
    map.Column("Consumo2", m_Consumo2, m_Consumo2Length, m_Consumo2Status);
    // TrattAcqua1 goes with Esercizio3, Qt1, Unit1 and Circuito1, and TrattAcqua2 with Esercizio4,
    // Qt2, Unit2 and Circuito2. Esercizio starts at 3 here because the two groups above took 1 and
    // 2.
    map.Column("TrattAcqua1", m_TrattAcqua1, m_TrattAcqua1Length, m_TrattAcqua1Status);
    map.Column("Esercizio3", m_Esercizio3, m_Esercizio3Length, m_Esercizio3Status);
    map.Column("Qt1", m_Qt1, m_Qt1Length, m_Qt1Status);
    map.Column("Unit1", m_Unit1, m_Unit1Length, m_Unit1Status);
    map.Column("Circuito1", m_Circuito1, m_Circuito1Length, m_Circuito1Status);
    map.Column("TrattAcqua2", m_TrattAcqua2, m_TrattAcqua2Length, m_TrattAcqua2Status);
    map.Column("Esercizio4", m_Esercizio4, m_Esercizio4Length, m_Esercizio4Status);
    map.Column("Qt2", m_Qt2, m_Qt2Length, m_Qt2Status);
    map.Column("Unit2", m_Unit2, m_Unit2Length, m_Unit2Status);
    map.Column("Circuito2", m_Circuito2, m_Circuito2Length, m_Circuito2Status);
    // The numbers drift further apart here: Combustibile1 goes with Unit3, Esercizio5, Acquisti1,
    // ScortaInit1, ScortaEnd1 and Consumo3, and Combustibile2 with Unit4, Esercizio6 and Consumo4.
    // Picking members by an equal number would mix groups, as Unit1 belongs to TrattAcqua1.
    map.Column("Combustibile1", m_Combustibile1, m_Combustibile1Length, m_Combustibile1Status);
    map.Column("Unit3", m_Unit3, m_Unit3Length, m_Unit3Status);
    map.Column("Esercizio5", m_Esercizio5, m_Esercizio5Length, m_Esercizio5Status);
    map.Column("Acquisti1", m_Acquisti1, m_Acquisti1Length, m_Acquisti1Status);
    map.Column("ScortaInit1", m_ScortaInit1, m_ScortaInit1Length, m_ScortaInit1Status);
    map.Column("ScortaEnd1", m_ScortaEnd1, m_ScortaEnd1Length, m_ScortaEnd1Status);
    map.Column("Consumo3", m_Consumo3, m_Consumo3Length, m_Consumo3Status);
    map.Column("Combustibile2", m_Combustibile2, m_Combustibile2Length, m_Combustibile2Status);
    map.Column("Unit4", m_Unit4, m_Unit4Length, m_Unit4Status);
    map.Column("Esercizio6", m_Esercizio6, m_Esercizio6Length, m_Esercizio6Status);
    map.Column("Acquisti2", m_Acquisti2, m_Acquisti2Length, m_Acquisti2Status);
    map.Column("ScortaInit2", m_ScortaInit2, m_ScortaInit2Length, m_ScortaInit2Status);
    map.Column("ScortaEnd2", m_ScortaEnd2, m_ScortaEnd2Length, m_ScortaEnd2Status);
    map.Column("Consumo4", m_Consumo4, m_Consumo4Length, m_Consumo4Status);
    // Same layout as the first two groups, but with shifted numbers: LetturaInit3 goes with
    // Esercizio7 and Consumo5, LetturaInit4 with Esercizio8 and Consumo6. For Lettura 3 and 4, add
    // 4 to get Esercizio and 2 to get Consumo; for 1 and 2 the numbers are equal.
    map.Column("Esercizio7", m_Esercizio7, m_Esercizio7Length, m_Esercizio7Status);
    map.Column("LetturaInit3", m_LetturaInit3, m_LetturaInit3Length, m_LetturaInit3Status);
    map.Column("LetturaEnd3", m_LetturaEnd3, m_LetturaEnd3Length, m_LetturaEnd3Status);
    map.Column("Consumo5", m_Consumo5, m_Consumo5Length, m_Consumo5Status);
    map.Column("Esercizio8", m_Esercizio8, m_Esercizio8Length, m_Esercizio8Status);
    map.Column("LetturaInit4", m_LetturaInit4, m_LetturaInit4Length, m_LetturaInit4Status);
    map.Column("LetturaEnd4", m_LetturaEnd4, m_LetturaEnd4Length, m_LetturaEnd4Status);
    map.Column("Consumo6", m_Consumo6, m_Consumo6Length, m_Consumo6Status);
}

void _CInterventiLombSetAccessor::BindParameters(db::ParamMap& map)
{
    map.Param(m_IDInterventoLombParam);
}

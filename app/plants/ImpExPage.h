// The plant sheet's page 6, the plant details: powers, energy class, heat-transfer fluid,
// heated volume, room, building and stair, first firing, first flue-gas test of the season (for
// 160 kW or more) and the check interval that sets the plant's maintenance deadlines.
#pragma once

#include "plants/PlantSheetPage.h"

class wxChoice;

class CImpExPage : public CPlantSheetPage {
public:
    enum {
        IDD = 278,
        IDC_POTFOC = 441,
        IDC_POTUTILE = 445,
        IDC_EFFICIENZA = 201,
        IDC_FLUIDOTERM = 203,
        IDC_VOLUMETRIA = 442,
        IDC_LOCALE = 443,
        IDC_PALAZZO = 496,
        IDC_SCALA = 495,
        IDC_DATAREALIZZO = 444,
        IDC_STATIC_FUMI = 503,
        IDC_DATAFUMI = 450,
        IDC_ANNIVER = 446,
        IDC_INFO = 659,
    };
    // The power from which the first flue-gas test of the season is kept.
    static constexpr double kFumiPower = 160.0;
    // The power below which a plant has no heat-transfer fluid of its own.
    static constexpr double kFluidPower = 35.0;
    // AnniVer of the first interval, six months.
    static constexpr LONG kSixMonths = 60;

    CImpExPage();

    wxChoice* m_pAnniVer = nullptr; // the check interval

    // The interval's entry for a stored AnniVer (wxNOT_FOUND for a value not in the list), and
    // the AnniVer of an entry.
    static int IntervalIndex(LONG anniVer, bool isNull);
    static LONG IntervalValue(int index);

protected:
    void BuildControls() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;
    BOOL OnSetActive() override;

private:
    // The flue-gas test shown from 160 kW, the fluid editable from 35 kW, by the record's power.
    void ShowByPower(bool showFumi);
    bool IsFumiPower() const;
};

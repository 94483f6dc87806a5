// The pair of values that the item-pair controls keep for each item, for example a record key
// and a variant key, beside the control's own item data.
#pragma once

class CExpItemInfo {
public:
    CExpItemInfo() = default;
    CExpItemInfo(long first, long second)
        : m_first(first)
        , m_second(second)
    {
    }
    CExpItemInfo& operator=(const CExpItemInfo&) = default;
    CExpItemInfo(const CExpItemInfo&) = default;

    long GetFirstValue() const { return m_first; }
    long GetSecondValue() const { return m_second; }

private:
    long m_first = 0;
    long m_second = 0;
};

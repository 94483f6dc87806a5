/*
 * Checks COleCurrency's fixed-point arithmetic: amounts are whole counts of ten-thousandths,
 * halves round away from zero, and a result that cannot be represented gets the invalid status.
 */
#include "win/currency.h"

#include <gtest/gtest.h>

TEST(Currency, ScaledValueAndRounding)
{
    // 12 * 10000 + 3400 = 123400. In the negative case both parts carry the sign.
    EXPECT_EQ(COleCurrency(12, 3400).m_cur.int64, 123400);
    EXPECT_EQ(COleCurrency(-1, -5000).m_cur.int64, -15000);
    EXPECT_EQ(COleCurrency::FromDouble(0.00005).m_cur.int64, 1);   // half away from zero
    EXPECT_EQ(COleCurrency::FromDouble(-0.00005).m_cur.int64, -1);
    EXPECT_EQ(COleCurrency::FromDouble(1234567.8912).m_cur.int64, 12345678912LL);
    EXPECT_EQ(COleCurrency::FromDouble(1e300).GetStatus(), COleCurrency::invalid);
    EXPECT_EQ((COleCurrency::FromScaled(10) / 4).m_cur.int64, 3);  // 2.5 -> 3
    EXPECT_EQ((COleCurrency::FromScaled(-10) / 4).m_cur.int64, -3);
    EXPECT_EQ((COleCurrency::FromScaled(10) / 0).GetStatus(), COleCurrency::invalid);
    COleCurrency total;
    total += COleCurrency(1, 5000);
    total -= COleCurrency(0, 2500);
    EXPECT_EQ(total, COleCurrency(1, 2500));
    EXPECT_DOUBLE_EQ(total.ToDouble(), 1.25);
}

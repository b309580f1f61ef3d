#pragma once

#include <QTest>

// Where a half turn goes from the position the RVC reported last: the rule
// itself and the operation window's button are checked against one table.
inline void addHalfTurnRows()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("target");
    QTest::newRow("24") << 24 << 48;
    QTest::newRow("25") << 25 << 1;
    QTest::newRow("48") << 48 << 24;
    QTest::newRow("nothing reported yet") << 0 << 24;
    QTest::newRow("1") << 1 << 25;
}

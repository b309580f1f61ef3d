#pragma once

#include <QTest>

// Runs one step of the rig (or any function that checks with QVERIFY/QTRY) and
// ends the calling test function when that step has failed.
#define RIG_STEP(step)                                                                                                 \
    do {                                                                                                               \
        step;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

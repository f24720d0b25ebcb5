#pragma once
// Waits, serving events, until a condition holds; false when the time runs
// out. GoogleTest cannot see QtTest's QTRY_* failures, so tests wait with
// this and assert on its result. A condition that asks another process (CUPS)
// is asked less often.

#include <QDeadlineTimer>
#include <QTest>

namespace kit_test {

template <typename Condition>
bool waitUntil(Condition condition, int milliseconds, int pollMilliseconds = 20)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(pollMilliseconds);
    }
    return true;
}

}  // namespace kit_test

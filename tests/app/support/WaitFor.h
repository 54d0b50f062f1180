#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <functional>

namespace velmor::testing {

/// Lets events run until done() holds or milliseconds have passed; whether it held. Used as
/// ASSERT_TRUE(WaitFor(...)): Qt Test's own waiting checks only log inside GoogleTest.
inline bool WaitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (done()) {
            return true;
        }
        QTest::qWait(10);
    }
    return done();
}

/// Handles what the event loop has waiting now, and what that posts in turn, a few rounds deep
/// (posted events, zero timers, layouts, paints): what it does before it goes idle, without
/// waiting a set time for it.
inline void Settle() {
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

}  // namespace velmor::testing

#pragma once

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

}  // namespace velmor::testing

#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

namespace velmor::testing {

/// The child of parent with object name name; the test fails (and goes on) when there is none.
template <typename T>
T* FindNamed(const QObject& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace velmor::testing

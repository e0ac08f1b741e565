#pragma once
// The message of the exception that an action throws, for tests that check
// what the program tells the user when it refuses.

#include "platform/vcl/exception.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>

namespace TestEnv {

// Runs Action and returns the message of the exception of kind E it throws;
// fails the running test (and returns an empty text) when it throws none.
// An exception of another kind passes through and fails the test as such.
template <class E = Exception>
QString ExceptionText(const std::function<void()> &action)
{
    try {
        action();
    } catch (const E &e) {
        return e.Message();
    }
    ADD_FAILURE() << "no exception";
    return QString();
}

} // namespace TestEnv

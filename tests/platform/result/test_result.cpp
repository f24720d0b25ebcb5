/*
 * Exercises Result and Status through two helpers that pick the success or failure side from a
 * flag. The tests check that each side holds what was put in, that a move-only value can be taken
 * out of an rvalue Result, and that asking for the side that is absent throws.
 */
#include "platform/result/result.h"

#include <gtest/gtest.h>

#include <exception>
#include <memory>
#include <string>

namespace {

using platform::Result;
using platform::Status;

Result<std::unique_ptr<int>, std::string> opened(bool succeed)
{
    if (succeed)
        return std::make_unique<int>(7);
    return std::string("gone");
}

Status<std::string> written(bool succeed)
{
    // An empty brace return is the success of a Status, which carries no value (the test checks
    // ok()), while a std::string converts into its error.
    if (succeed)
        return {};
    return std::string("disk full");
}

TEST(Result, ASuccessHoldsItsValueAndAFailureItsError)
{
    Result<std::unique_ptr<int>, std::string> good = opened(true);
    ASSERT_TRUE(good.ok());
    std::unique_ptr<int> taken = std::move(good).value();  // a value that can only move
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, 7);

    const auto bad = opened(false);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), "gone");

    EXPECT_TRUE(written(true).ok());
    const Status<std::string> failed = written(false);
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error(), "disk full");
}

TEST(Result, AskingForTheSideThatIsNotThereThrowsInsteadOfReadingGarbage)
{
    EXPECT_THROW(static_cast<void>(opened(false).value()), std::exception);
    EXPECT_THROW(static_cast<void>(opened(true).error()), std::exception);
    EXPECT_THROW(static_cast<void>(written(true).error()), std::exception);
}

}  // namespace

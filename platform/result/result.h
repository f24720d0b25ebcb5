#pragma once
// Errors as values that read the right way round: a Status is ok(), or holds
// the error() it met; a Result holds the value() when ok(), else the error().
// Both are [[nodiscard]], so a failure is never dropped unseen. Asking a
// failure for its value, or a success for its error, is a fault in the
// caller and throws (the standard library's bad access) instead of reading
// garbage.

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace platform {

template <typename Error>
class [[nodiscard]] Status {
public:
    Status() = default;  // ok
    Status(Error error)
        : error_(std::move(error))
    {
    }

    bool ok() const { return !error_.has_value(); }
    const Error& error() const { return error_.value(); }  // only when !ok()

private:
    std::optional<Error> error_;
};

template <typename Value, typename Error>
class [[nodiscard]] Result {
    static_assert(!std::is_same_v<Value, Error>, "a value and an error of one type cannot be told apart");

public:
    Result(Value value)
        : held_(std::in_place_index<0>, std::move(value))
    {
    }
    Result(Error error)
        : held_(std::in_place_index<1>, std::move(error))
    {
    }

    bool ok() const { return held_.index() == 0; }
    // Only when ok().
    const Value& value() const& { return std::get<0>(held_); }
    Value& value() & { return std::get<0>(held_); }
    Value&& value() && { return std::get<0>(std::move(held_)); }
    const Error& error() const { return std::get<1>(held_); }  // only when !ok()

private:
    std::variant<Value, Error> held_;
};

}  // namespace platform

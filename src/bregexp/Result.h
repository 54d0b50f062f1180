#pragma once

#include <optional>
#include <string>
#include <utility>

namespace velmor::bregexp {

/// Why a command was rejected: a short English sentence for the caller's message buffer.
struct Failure {
    std::string reason;
};

/// A value or the reason there is none.
template <class T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}
    Result(Failure failure) : error_(std::move(failure.reason)) {}

    bool Ok() const { return value_.has_value(); }
    T& Value() { return *value_; }
    const std::string& Error() const { return error_; }

  private:
    std::optional<T> value_;
    std::string error_;
};

}  // namespace velmor::bregexp

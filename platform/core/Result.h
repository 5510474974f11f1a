// Result<T>: a value or an error message, for real failures (files, JSON, HTTP, SQLite).
// C++20 has no std::expected; write the check out: `if (!r) return r.error();`.
#pragma once
#include <optional>
#include <string>
#include <utility>

struct Error {
    std::string message;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : value_(std::move(value)) {}
    Result(Error e) : error_(std::move(e.message)) {}

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    const std::string& error() const { return error_; }
    Error TakeError() const { return Error{error_}; }

private:
    std::optional<T> value_;
    std::string error_;
};

// Result<void>: success or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error e) : failed_(true), error_(std::move(e.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }
    Error TakeError() const { return Error{error_}; }

private:
    bool failed_ = false;
    std::string error_;
};

inline Result<void> Ok() { return {}; }

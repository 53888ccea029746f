#pragma once
// The one error convention of the host: an operation gives its value or one message text.

#include <string>
#include <utility>
#include <variant>

namespace tuckbox {

struct Failure {
  std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).message; }

  // The same failure with a prefix in front of its text ("Could not ...: " + text).
  Failure failure_with_prefix(std::string_view prefix) const {
    return Failure{std::string(prefix) + error()};
  }

 private:
  std::variant<T, Failure> state_;
};

struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

}  // namespace tuckbox

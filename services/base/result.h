#pragma once
// The one error convention of the host: an operation gives its value or one message text.

#include <string>
#include <string_view>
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
  Result(T value)
      : state_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}  // NOLINT
  // A failure passed on from an operation of another type; `failed` must hold a failure.
  template <typename U>
  Result(Result<U> failed) : Result(std::move(failed).failure()) {}  // NOLINT

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  const std::string& error() const { return std::get<1>(state_).message; }
  Failure failure() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, Failure> state_;
};

struct Done {};
using Status = Result<Done>;
inline Status success() { return Done{}; }

// `result` as it is, or its failure with `prefix` in front of the text: the one way a command
// names what failed ("Could not save Tuckbox config: " + the system's text). Compose with TRY:
// `TRY(with_prefix("Could not ...: ", operation()))`.
template <typename T>
Result<T> with_prefix(std::string_view prefix, Result<T> result) {
  if (result) return result;
  return fail(std::string(prefix).append(result.error()));
}

}  // namespace tuckbox

// TRY(operation): the value of a Result, or else its failure is returned from the enclosing
// function, whose answer builds from a Failure (a Result of any type). A GNU statement
// expression, which GCC, Clang and mingw g++ all accept; __extension__ keeps -Wpedantic quiet.
#define TRY(operation)                                                            \
  __extension__({                                                                 \
    auto tuckbox_try_result = (operation);                                        \
    if (!tuckbox_try_result.ok()) return std::move(tuckbox_try_result).failure(); \
    std::move(tuckbox_try_result).value();                                        \
  })

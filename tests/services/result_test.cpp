/*
 * Tests the Result and Status types: TRY either yields a call's value or returns that call's
 * failure from the enclosing function at once, and a failure made by fail(), or held by a Result
 * of one type, carries over into a Result of another type or a Status with its text kept.
 */
#include "services/base/result.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tuckbox {
namespace {

Result<int> parse_digit(char c) {
  if (c < '0' || c > '9') return fail(std::string("not a digit: ") + c);
  return c - '0';
}

Status check_even(int value) {
  if (value % 2 != 0) return fail("odd");
  return success();
}

// Sums the digits while each is even; the first failure ends the work.
Result<std::string> sum_even_digits(const std::string& text, std::vector<int>& seen) {
  int sum = 0;
  for (char c : text) {
    // For "2x4" the 'x' fails here, so only 2 reaches seen and the loop ends. For "23x" the 3
    // passes this line and is recorded, then fails the evenness check below, leaving seen as {2,
    // 3}.
    const int digit = TRY(parse_digit(c));
    seen.push_back(digit);
    TRY(check_even(digit));
    sum += digit;
  }
  return std::to_string(sum);
}

TEST(Try, YieldsValuesAndPassesTheFirstFailureOnUnchanged) {
  struct Case {
    std::string text;
    bool ok;
    std::string answer;  // the value, or the failure's text
    std::vector<int> seen;
  };
  const Case cases[] = {
      {"", true, "0", {}},
      {"248", true, "14", {2, 4, 8}},
      {"2x4", false, "not a digit: x", {2}},
      {"23x", false, "odd", {2, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int> seen;
    const Result<std::string> result = sum_even_digits(c.text, seen);
    // ASSERT stops at the first case whose ok flag differs, since reading value() or error() on
    // the wrong kind of result would not be meaningful.
    ASSERT_EQ(result.ok(), c.ok) << c.text;
    EXPECT_EQ(c.ok ? result.value() : result.error(), c.answer) << c.text;
    EXPECT_EQ(seen, c.seen) << c.text;
  }
}

TEST(Result, BuildsFromAFailureOfAnotherType) {
  const Result<std::string> passed_on = parse_digit('z');
  ASSERT_FALSE(passed_on.ok());
  EXPECT_EQ(passed_on.error(), "not a digit: z");
  const Status as_status = Result<std::vector<int>>(fail("gone"));
  EXPECT_EQ(as_status.error(), "gone");
}

}  // namespace
}  // namespace tuckbox

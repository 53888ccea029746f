#include "host/shared/change_burst.h"

#include <gtest/gtest.h>

namespace tuckbox {
namespace {

// Follows the one timer a shell backend keeps: each change sets it again to the delay given;
// the report goes out when the clock reaches it.
struct Timeline {
  ChangeBurst burst{500, 2000};
  std::int64_t due = -1;
  std::vector<std::int64_t> reports;

  void advance_to(std::int64_t now) {
    if (due >= 0 && due <= now) {
      reports.push_back(due);
      due = -1;
      burst.reported();
    }
  }
  void change(std::int64_t now) {
    advance_to(now);
    due = now + burst.changed(now);
  }
};

TEST(ChangeBurst, ReportsAfterTheQuietPeriodButNeverLaterThanTheMaximum) {
  // A lone change: half a second later.
  Timeline lone;
  lone.change(1000);
  lone.advance_to(10'000);
  EXPECT_EQ(lone.reports, (std::vector<std::int64_t>{1500}));

  // A file changed every 300 ms for ten seconds: a report every two seconds, then one after
  // the last change has gone quiet.
  Timeline steady;
  for (std::int64_t now = 0; now <= 10'000; now += 300) steady.change(now);
  steady.advance_to(20'000);
  EXPECT_EQ(steady.reports, (std::vector<std::int64_t>{2000, 4100, 6200, 8300, 10'400}));

  // A short burst ends with the quiet period, not the maximum.
  Timeline brief;
  for (std::int64_t now : {0, 100, 200}) brief.change(now);
  brief.advance_to(5000);
  EXPECT_EQ(brief.reports, (std::vector<std::int64_t>{700}));
}

}  // namespace
}  // namespace tuckbox

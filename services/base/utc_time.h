#pragma once

#include <chrono>

namespace tuckbox {

// A moment as the calendar fields of its UTC date and time, to the second, for names that
// carry a date.
struct UtcTime {
  int year;
  unsigned month;
  unsigned day;
  long hour;
  long minute;
  long second;
};

inline UtcTime utc_time(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  const auto second = floor<seconds>(when);
  const auto day = floor<days>(second);
  const year_month_day date{day};
  const hh_mm_ss time{second - day};
  return {static_cast<int>(date.year()),
          static_cast<unsigned>(date.month()),
          static_cast<unsigned>(date.day()),
          static_cast<long>(time.hours().count()),
          static_cast<long>(time.minutes().count()),
          static_cast<long>(time.seconds().count())};
}

}  // namespace tuckbox

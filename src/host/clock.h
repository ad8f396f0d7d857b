#pragma once

namespace dxtally::host {

// A reading of the clock, as local time, without time zone conversion.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
  int hour = 0;   // 0 to 23
  int minute = 0;
  int second = 0;
};

}  // namespace dxtally::host

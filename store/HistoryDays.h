#pragma once
// The day texts of the query history ("yyyy-MM-dd" in the device's time zone). A history holds
// many queries of the same day and is read newest first, so the bounds of the last day written
// are kept and each day is written once.
#include <optional>
#include <string>

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Date.h"

class HistoryDays {
  public:
    std::string dayOf(const plat::Date& date);

  private:
    plat::Calendar calendar_;
    plat::Date start_, end_;
    std::string text_;
};

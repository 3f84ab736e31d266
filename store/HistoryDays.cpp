#include "store/HistoryDays.h"

#include "util/RUtiles.h"

std::string HistoryDays::dayOf(const plat::Date& date) {
    if (!(date >= start_ && date < end_)) {
        start_ = calendar_.startOfDay(date);
        end_ = calendar_.addingDays(start_, 1);
        text_ = RUtiles::stringFromDateWithFormat(date, "yyyy-MM-dd");
        if (!(date >= start_ && date < end_)) {
            // Bounds the calendar could not give; write this one on its own.
            end_ = start_;
        }
    }
    return text_;
}

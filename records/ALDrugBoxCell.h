#pragma once
// One medicine-box entry: the drug's name and maker, and at the right the caption "有效期" over
// the days left until the expiry date (or the days since it passed).
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class ALDrugBoxCell : public plat::TableViewCell {
  public:
    static constexpr double kRowHeight = 55;
    ALDrugBoxCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier);

    void initContentView();
    void layoutSubviews() override;
    // The expiry text of the date, worked out against the current moment.
    void showUseDate(const std::optional<plat::Date>& useDate);

    // Calendar days from the day of `now` to the day of `date` in the device's time zone:
    // 0 for today at any hour, 1 for tomorrow, -1 for yesterday.
    static std::int64_t daysFromNow(const plat::Date& now, const plat::Date& date);

    std::shared_ptr<plat::Label> useName;
    std::shared_ptr<plat::Label> useDate;
};

/*
 * Builds and lays out one medicine-box row. The constructor calls initContentView once to style
 * the stock labels and add two right-aligned labels. layoutSubviews keeps the stock labels clear
 * of a 60-point strip at the right. showUseDate fills the lower label from a calendar day count,
 * while useName keeps a fixed caption.
 */
#include "records/ALDrugBoxCell.h"

#include "platform/core/StringFormat.h"
#include "platform/foundation/Calendar.h"
#include "platform/graphics/Font.h"
#include "records/RecordsStyle.h"
#include "style/Palette.h"

ALDrugBoxCell::ALDrugBoxCell(plat::TableViewCellStyle style, const std::string& reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier) {
    initContentView();
}

void ALDrugBoxCell::initContentView() {
    setBackgroundView(records_style::whiteBackground());
    textLabel()->setFont(plat::Font::systemFont(16));
    textLabel()->setTextColor(palette::bodyText);
    if (auto detail = detailTextLabel()) detail->setTextColor(palette::secondaryText);

    useName = std::make_shared<plat::Label>();
    useName->setFont(plat::Font::systemFont(12));
    useName->setTextAlignment(plat::TextAlignment::Right);
    useName->setBackgroundColor(plat::Color::clear());
    useName->setTextColor(palette::secondaryText);
    useName->setText("有效期");
    contentView().addSubview(useName);

    useDate = std::make_shared<plat::Label>();
    useDate->setFont(plat::Font::systemFont(12));
    useDate->setTextAlignment(plat::TextAlignment::Right);
    useDate->setBackgroundColor(plat::Color::clear());
    contentView().addSubview(useDate);
}

void ALDrugBoxCell::layoutSubviews() {
    plat::TableViewCell::layoutSubviews();
    const plat::Rect content = contentView().bounds();
    const double w = content.size.width;
    const double h = content.size.height;
    for (auto label : {textLabel(), detailTextLabel()}) {
        if (!label) continue;
        plat::Rect f = label->frame();
        // Ends each stock label 60 points before the right edge, clamped at zero: with w = 320 and
        // x = 15 the width is at most 245, and an x past w - 60 gives 0 rather than a negative
        // width.
        f.size.width = std::max(0.0, std::min(f.size.width, w - 60 - f.origin.x));
        label->setFrame(f);
    }
    // Both labels span the full width and rely on right alignment, overlapping in the middle: at h
    // = 55 the caption takes y 0 to 38.5 and the date y 16.5 to 55.
    useName->setFrame(plat::Rect(0, 0, w, h * 0.7));
    useDate->setFrame(plat::Rect(0, h * 0.3, w, h * 0.7));
}

std::int64_t ALDrugBoxCell::daysFromNow(const plat::Date& now, const plat::Date& date) {
    // Counted on the calendar, not in 24-hour steps: an expiry date is a day, and a drug that
    // expires tomorrow has one more day than one that expires today, whatever the hour.
    return plat::Calendar().daysBetween(now, date);
}

void ALDrugBoxCell::showUseDate(const std::optional<plat::Date>& date) {
    if (!date) {
        // The colour is set here as well because a reused cell may still carry expirySoon from its
        // last entry.
        useDate->setText("暂无");
        useDate->setTextColor(palette::secondaryText);
        return;
    }
    std::int64_t d = daysFromNow(plat::Date::now(), *date);
    // Today counts as a day left, so d = 0 shows "1天" and d = 29 shows "30天"; a past date counts
    // days since, so d = -3 shows "已过3天".
    if (d >= 0)
        useDate->setText(plat::strformat("%lld天", static_cast<long long>(d + 1)));
    else
        useDate->setText(plat::strformat("已过%lld天", static_cast<long long>(-d)));
    // Same d + 1 count as the text: d = 30 gives 31 and stays grey, d = 29 gives 30 and takes
    // expirySoon, as does every expired date.
    useDate->setTextColor(d + 1 > 30 ? palette::secondaryText : palette::expirySoon);
}

// The form engine on its own: a screen's members read from and written to a record by each
// row's key, lists kept as their times joined with ",", rows found by key and label, and an
// editor's text carried into its member.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "widgets/ZXForm.h"

using namespace plat;
using widgettest::WidgetTest;

namespace {

struct Screen {
    std::optional<std::string> name;
    std::optional<Date> day;
    std::vector<std::string> times;
    static std::span<const ZXFormField<Screen>> formRows() {
        static const ZXFormField<Screen> rows[] = {
            {{"名称", ZXFormRowKind::TextField, "name", 0}, &Screen::name},
            {{"日期", ZXFormRowKind::DatePicker, "day", 0}, nullptr, &Screen::day},
            {{"时间", ZXFormRowKind::TimeList, "times", 1}, nullptr, nullptr, &Screen::times},
        };
        return rows;
    }
};

// A record as the store hands it: absent until set.
struct Record {
    std::map<std::string, std::optional<std::string>> texts;
    std::map<std::string, std::optional<Date>> dates;
    std::optional<std::string> stringForKey(const std::string& key) const {
        auto it = texts.find(key);
        return it == texts.end() ? std::nullopt : it->second;
    }
    std::optional<Date> dateForKey(const std::string& key) const {
        auto it = dates.find(key);
        return it == dates.end() ? std::nullopt : it->second;
    }
    void setStringForKey(const std::string& key, std::optional<std::string> v) { texts[key] = v; }
    void setDateForKey(const std::string& key, std::optional<Date> v) { dates[key] = v; }
};

class ZXFormTest : public WidgetTest {};

TEST_F(ZXFormTest, ReadsAndWritesTheMembersByKey) {
    Screen screen;
    ZXScreenForm<Screen> form(screen, Screen::formRows());
    const struct {
        std::optional<std::string> stored;
        std::vector<std::string> times;
    } cases[] = {
        {std::nullopt, {}},       {"", {}},
        {"08:00", {"08:00"}},     {"20:30,08:00", {"20:30", "08:00"}},
        {"a,,b", {"a", "", "b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.value_or("<none>"));
        Record record;
        record.texts["name"] = "甲";
        record.dates["day"] = Date(1000);
        record.texts["times"] = c.stored;
        form.read(record);
        EXPECT_EQ(screen.name, "甲");
        EXPECT_EQ(screen.day, Date(1000));
        EXPECT_EQ(screen.times, c.times);
        Record written;
        form.write(written);
        EXPECT_EQ(written.texts["name"], "甲");
        EXPECT_EQ(written.dates["day"], Date(1000));
        EXPECT_EQ(written.texts["times"], c.stored.value_or(""));
    }
    // Absent values stay absent on the way back.
    form.read(Record{});
    Record written;
    form.write(written);
    EXPECT_EQ(written.texts["name"], std::nullopt);
    EXPECT_EQ(written.dates["day"], std::nullopt);
}

TEST_F(ZXFormTest, FindsRowsByKeyAndLabelAndCommitsAFieldsText) {
    Screen screen;
    screen.name = "乙";
    screen.times = {"08:00", "20:30"};
    ZXScreenForm<Screen> form(screen, Screen::formRows());
    EXPECT_EQ(form.sectionCount(), 2);
    EXPECT_EQ(form.indexOfKey("day"), 1u);
    EXPECT_EQ(form.indexPathOfKey("times"), IndexPath::forRow(0, 1));
    EXPECT_EQ(form.indexPathLabelled("日期"), IndexPath::forRow(1, 0));
    EXPECT_EQ(form.indexPathLabelled("08:00"), std::nullopt);  // a time is no row of the table

    auto cell = form.cell(0);
    auto field = std::dynamic_pointer_cast<TextField>(cell->viewWithTag(ZXForm::kFieldTag));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), "乙");
    EXPECT_EQ(field->placeholder(), "名称");
    field->setText("丙");
    EXPECT_EQ(screen.name, "乙");
    EXPECT_TRUE(form.commit(*field));
    EXPECT_EQ(screen.name, "丙");
    TextField stranger;
    EXPECT_FALSE(form.commit(stranger));
    // The same editor comes back in the row drawn again.
    EXPECT_EQ(form.cell(0)->viewWithTag(ZXForm::kFieldTag), field);

    EXPECT_EQ(form.cell(2, 1)->textLabel()->text(), "20:30");
    EXPECT_EQ(form.cell(2)->textLabel()->text(), "时间");
}

}  // namespace

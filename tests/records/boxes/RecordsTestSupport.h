#pragma once
// The window-test base with the record store in the case's own folder, the manual clock standing
// at 2026-03-10 12:00 in Shanghai and a navigation stack that starts at the service tab, and
// helpers to read the screens on the stack.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "app/JK_BaseViewController.h"
#include "app/JK_NavigationController.h"
#include "app/ZXHUDAlertUtils.h"
#include "platform/core/Clock.h"
#include "platform/core/RunLoop.h"
#include "platform/data/RecordStore.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Settings.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRegistry.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewTree.h"
#include "platform/ui/Window.h"
#include "records/ALAdminServiceViewController.h"
#include "records/RecordScreens.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WindowTest.h"

namespace recordstest {

inline plat::Date at(int y, int m, int d, int hh = 0, int mm = 0) {
    return *plat::Calendar().dateFromComponents(y, m, d, hh, mm);
}

// Whether the view or one inside it says the label: a label's text, or a field's or text
// view's placeholder or text.
inline bool says(const plat::View& view, const std::string& label) {
    if (auto* l = dynamic_cast<const plat::Label*>(&view); l && l->text() == label) return true;
    if (auto* input = dynamic_cast<const plat::TextInput*>(&view);
        input && (input->placeholder() == label || input->text() == label))
        return true;
    for (const auto& child : view.subviews())
        if (child && says(*child, label)) return true;
    return false;
}

// A form's row found as a user finds it, by what it says ("生产日期", a field's placeholder
// "药品名称", a time "08:00"), never by where it sits: a field added to a form moves no test.
inline std::optional<plat::IndexPath> rowLabelled(plat::TableView& table,
                                                  const std::string& label) {
    for (std::int64_t section = 0; section < table.numberOfSections(); ++section) {
        for (std::int64_t row = 0; row < table.numberOfRowsInSection(section); ++row) {
            const auto path = plat::IndexPath::forRow(row, section);
            table.scrollToRow(path, plat::TableViewScrollPosition::None, false);
            if (auto cell = table.cellForRow(path); cell && says(*cell, label)) return path;
        }
    }
    return std::nullopt;
}

// The view with the tag in the form row that says the label; null (and a failed expectation)
// when there is none.
inline std::shared_ptr<plat::View> viewInRowLabelled(plat::TableView& table,
                                                     const std::string& label, std::int64_t tag) {
    const auto path = rowLabelled(table, label);
    EXPECT_TRUE(path) << "no row says " << label;
    if (!path) return nullptr;
    auto cell = table.cellForRow(*path);
    auto view = cell ? cell->viewWithTag(tag) : nullptr;
    EXPECT_TRUE(view) << "the row that says " << label << " has no view tagged " << tag;
    return view;
}

class RecordsTest : public testing_support::WindowTest {
  protected:
    RecordsTest()
        : WindowTest(
              Setup{.clockStart = at(2026, 3, 10, 12, 0).timeIntervalSince1970(), .store = true}) {}

    void SetUp() override {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        plat::LocalNotificationCenter::shared().cancelAllLocalNotifications();
        registerRecordScreens();
        // The favourites and the history are other screens; a plain screen stands in for them.
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "ALCollectionViewController");
        plat::ScreenRegistry::shared().registerScreenClass<JK_BaseViewController>(
            "ALSearchHistoryViewController");
        root = std::make_shared<ALAdminServiceViewController>();
        nav = std::make_shared<JK_NavigationController>(root);
        window->setRootViewController(nav);
        settle();
    }
    void TearDown() override {
        ZXHUDAlertUtils::shareInstance().hideAlert();
        window.reset();
        nav.reset();
        root.reset();
        WindowTest::TearDown();
    }

    // Waits for the store's answer to a save, then for the pop.
    void settleUntil(const std::function<bool()>& done) {
        EXPECT_TRUE(testing_support::runUntil(
            [&] {
                plat::Clock::advance(0.1);
                return done();
            },
            10));
        settle();
    }

    template <typename T>
    std::shared_ptr<T> top() {
        return std::dynamic_pointer_cast<T>(nav->viewControllers().back());
    }
    std::size_t depth() { return nav->viewControllers().size(); }

    std::shared_ptr<ALAdminServiceViewController> root;
    std::shared_ptr<JK_NavigationController> nav;
};

}  // namespace recordstest

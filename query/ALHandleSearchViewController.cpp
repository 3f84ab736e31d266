/*
 * Lays out the manual-entry screen and passes on what is typed. viewDidLoad titles the screen and
 * runs setupViews, which names the bar button and puts a white 45-point strip with a number-pad
 * field at the top. The bar button runs handleSearchAction, which ends editing and passes the
 * field's text to drug_code_entry::submitTypedCode; a touch outside only closes the keyboard.
 */
#include "query/ALHandleSearchViewController.h"

#include "app/DrugCodeEntry.h"
#include "platform/core/Color.h"
#include "style/Palette.h"

void ALHandleSearchViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle("手动输入");
    setupViews();
}

void ALHandleSearchViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    setIsNavBackItemHidden(false);
}

void ALHandleSearchViewController::setupViews() {
    // _yOffSet starts at 0, so the entry strip sits at the top of the content area, right under
    // the bar.
    _yOffSet = 0;
    initRightButton();
    addSearchInputView();
}

void ALHandleSearchViewController::initRightButton() {
    setNavEventBtnTitle(std::string("查询"));
}

void ALHandleSearchViewController::addSearchInputView() {
    auto strip = std::make_shared<plat::View>(plat::Rect(0, _yOffSet, contentView->width(), 45));
    strip->setBackgroundColor(plat::Color::white());
    contentView->addSubview(strip);

    inputField = std::make_shared<ZXTextField>(plat::Rect(12, 0, strip->width() - 24, 45));
    strip->addSubview(inputField);
    inputField->setPlaceholder(kPlaceholder);
    inputField->setLargeTextLength(20);
    inputField->setText("");
    inputField->setFont(plat::Font::systemFont(16));
    inputField->setKeyboardType(plat::KeyboardType::NumberPad);
    inputField->setAutoHideKeyboard(true);
    inputField->setZxBorderWidth(0);
    inputField->setTextColor(palette::bodyText);
    inputField->setContentVerticalAlignment(plat::ContentVerticalAlignment::Center);
    inputField->setTintColor(palette::accent);
}

void ALHandleSearchViewController::navEventActionHandler() {
    handleSearchAction();
}

void ALHandleSearchViewController::handleSearchAction() {
    contentView->endEditing(true);
    // A missing field sends an empty code, which the entry handler refuses like any other wrong
    // length.
    const std::string code = inputField ? inputField->text() : std::string();
    drug_code_entry::submitTypedCode(*this, code);
}

void ALHandleSearchViewController::touchesBegan(const plat::Touch&) {
    if (inputField) inputField->resignFirstResponder();
}

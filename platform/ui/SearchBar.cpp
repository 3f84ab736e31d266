/*
 * Builds the bar's view tree once in init and then relays field and button events to the delegate.
 * The content view is the bar's only direct subview and holds the background, the field and the
 * cancel button, while the bookmark button sits inside the field as its right view. The bar is the
 * field's delegate, so begin, end and return arrive through the private TextFieldDelegate methods,
 * and text changes arrive through an EditingChanged target. The setters only show, hide or
 * recolour parts, and layoutSubviews places the cancel button and the field from showsCancel_.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Control.h"

namespace plat {

// The default frame is 320 by 44 points.
SearchBar::SearchBar() : SearchBar(Rect(0, 0, 320, 44)) {}
SearchBar::SearchBar(const Rect& frame) : View(frame) {
    init();
}

SearchBar::~SearchBar() {
    // Clears the field's pointer back to this bar, so a field that outlives the bar does not call
    // into it.
    field_->setDelegate(nullptr);
}

void SearchBar::init() {
    // Fills the bar and resizes with it, so every other part moves along with it.
    content_ = std::make_shared<View>(bounds());
    content_->setAutoresizingMask(Autoresizing::FlexibleSize);
    addSubview(content_);
    background_ = std::make_shared<SearchBarBackground>(bounds());
    background_->setBackgroundColor(Color::rgb(201, 201, 206));
    background_->setAutoresizingMask(Autoresizing::FlexibleSize);
    content_->addSubview(background_);
    field_ = std::make_shared<SearchBarTextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setFont(Font::systemFont(14));
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setDelegate(this);
    // Text changes reach the delegate through this control target, not through the field's
    // delegate methods.
    field_->addTarget(ControlEvent::EditingChanged, [this](Control&) {
        if (delegate_) delegate_->searchBarTextDidChange(*this, field_->text());
    });
    content_->addSubview(field_);
    bookmark_ = std::make_shared<Button>();
    bookmark_->setHidden(true);
    bookmark_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (delegate_) delegate_->searchBarBookmarkButtonClicked(*this);
    });
    // Stays hidden and out of the field until setShowsBookmarkButton turns on both its visibility
    // and the right view mode.
    field_->setRightView(bookmark_);
    field_->setRightViewMode(TextFieldViewMode::Never);
    cancel_ = std::make_shared<Button>();
    cancel_->setTitle("取消", ControlState::Normal);
    cancel_->setTitleColor(Color::rgb(0, 122, 255), ControlState::Normal);
    cancel_->setHidden(true);
    // The title is fixed here and has no setter on the bar.
    cancel_->addTarget(ControlEvent::TouchUpInside, [this](Control&) {
        if (delegate_) delegate_->searchBarCancelButtonClicked(*this);
    });
    content_->addSubview(cancel_);
}

void SearchBar::setBarStyle(BarStyle s) {
    barStyle_ = s;
    background_->setBackgroundColor(s == BarStyle::Black ? Color::rgb(40, 40, 40)
                                                         : Color::rgb(201, 201, 206));
}

void SearchBar::setShowsCancelButton(bool s) {
    showsCancel_ = s;
    cancel_->setHidden(!s);
    // A new layout is needed because the cancel button's width takes space from the field.
    setNeedsLayout();
}

void SearchBar::setShowsBookmarkButton(bool s) {
    showsBookmark_ = s;
    field_->setRightViewMode(s ? TextFieldViewMode::Always : TextFieldViewMode::Never);
    bookmark_->setHidden(!s);
}

void SearchBar::setImage(std::shared_ptr<const Image> image, SearchBarIcon icon, unsigned state) {
    // Other icons are ignored, and imageForSearchBarIcon returns null for them.
    if (icon != SearchBarIcon::Bookmark) return;
    bookmark_->setImage(std::move(image), state);
}

std::shared_ptr<const Image> SearchBar::imageForSearchBarIcon(SearchBarIcon icon,
                                                              unsigned state) const {
    return icon == SearchBarIcon::Bookmark ? bookmark_->imageForState(state) : nullptr;
}

void SearchBar::layoutSubviews() {
    const Rect b = bounds();
    // For a 320 by 44 bar with cancel shown, the cancel button is at x 268 and 52 wide, fh is
    // min(28, 36) = 28, and the field is (8, 8, 252, 28). Without cancel the field is 304 wide.
    const double cancelWidth = showsCancel_ ? 52 : 0;
    cancel_->setFrame(Rect(b.width() - cancelWidth, 0, cancelWidth, b.height()));
    const double fh = std::min(28.0, b.height() - 8);
    field_->setFrame(Rect(8, (b.height() - fh) / 2, b.width() - 16 - cancelWidth, fh));
    // A square as tall as the field; the field positions it as its right view.
    bookmark_->setFrame(Rect(0, 0, fh, fh));
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
    if (delegate_) delegate_->searchBarTextDidBeginEditing(*this);
}
void SearchBar::textFieldDidEndEditing(TextField&) {
    if (delegate_) delegate_->searchBarTextDidEndEditing(*this);
}
bool SearchBar::textFieldShouldReturn(TextField&) {
    if (delegate_) delegate_->searchBarSearchButtonClicked(*this);
    // Always true: Return acts as the search button whether or not a delegate is set.
    return true;
}

}  // namespace plat

#pragma once
// A search bar: a rounded search field on a grey background, with an optional bookmark button
// inside the field and an optional cancel button. Its one direct subview is a content view
// holding the background (SearchBarBackground) and the field (SearchBarTextField), so code that
// styles the bar walks those two levels as it would on the phone. Return in the field is the
// search button.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace plat {

class SearchBar;

class SearchBarDelegate {
  public:
    virtual ~SearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    virtual void searchBarTextDidChange(SearchBar&, const std::string& /*text*/) {}
    virtual void searchBarSearchButtonClicked(SearchBar&) {}
    virtual void searchBarCancelButtonClicked(SearchBar&) {}
    virtual void searchBarBookmarkButtonClicked(SearchBar&) {}
};

class SearchBarBackground : public View {
  public:
    using View::View;
};

class SearchBarTextField : public TextField {
  public:
    using TextField::TextField;
};

enum class BarStyle { Default, Black };
enum class SearchBarIcon { Search, Clear, Bookmark, ResultsList };

class SearchBar : public View, private TextFieldDelegate {
  public:
    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;

    std::string text() const { return field_->text(); }
    void setText(const std::string& t) { field_->setText(t); }
    std::string placeholder() const { return field_->placeholder(); }
    void setPlaceholder(const std::string& p) { field_->setPlaceholder(p); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool t) { translucent_ = t; }
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s);
    KeyboardType keyboardType() const { return field_->keyboardType(); }
    void setKeyboardType(KeyboardType t) { field_->setKeyboardType(t); }
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool s);
    bool showsBookmarkButton() const { return showsBookmark_; }
    void setShowsBookmarkButton(bool s);
    // Only the bookmark icon can be replaced here.
    void setImage(std::shared_ptr<const Image> image, SearchBarIcon icon, unsigned state);
    std::shared_ptr<const Image> imageForSearchBarIcon(SearchBarIcon icon, unsigned state) const;

    SearchBarDelegate* delegate() const { return delegate_; }
    void setDelegate(SearchBarDelegate* d) { delegate_ = d; }

    // The parts (the content view is the bar's one direct subview).
    View& contentView() { return *content_; }
    SearchBarTextField& searchField() { return *field_; }
    Button& bookmarkButton() { return *bookmark_; }
    Button& cancelButton() { return *cancel_; }

    bool becomeFirstResponder() override { return field_->becomeFirstResponder(); }
    bool resignFirstResponder() override { return field_->resignFirstResponder(); }
    void layoutSubviews() override;

  private:
    void init();
    void textFieldDidBeginEditing(TextField&) override;
    void textFieldDidEndEditing(TextField&) override;
    bool textFieldShouldReturn(TextField&) override;

    std::shared_ptr<View> content_;
    std::shared_ptr<SearchBarBackground> background_;
    std::shared_ptr<SearchBarTextField> field_;
    std::shared_ptr<Button> bookmark_;
    std::shared_ptr<Button> cancel_;
    SearchBarDelegate* delegate_ = nullptr;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    bool showsCancel_ = false;
    bool showsBookmark_ = false;
};

}  // namespace plat

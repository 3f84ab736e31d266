/*
 * Builds the cells of a form table described by rows_, reaching each row's stored value only
 * through the subclass's valueOf. cell dispatches on the row's kind. Text fields and text views
 * are created on the row's first draw, kept in fields_ and views_ at the row's index, and put into
 * every later cell of that row, so typed text survives scrolling. commit and commitEditors copy an
 * editor's text into the member valueOf points at. joinedList and splitList convert time lists to
 * and from comma-joined text.
 */
#include "widgets/ZXForm.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "style/Palette.h"
#include "widgets/ButtonBlock.h"

namespace {

std::shared_ptr<plat::View> whiteView() {
    auto v = std::make_shared<plat::View>();
    v->setBackgroundColor(plat::Color::white());
    return v;
}

std::string dayText(const std::optional<plat::Date>& date) {
    // Gives empty text when there is no date, and otherwise the day as yyyy-MM-dd.
    return date ? plat::DateFormatter::forPattern("yyyy-MM-dd").stringFromDate(*date) : "";
}

}  // namespace

// Both editor vectors start as one null slot per row, so slot i always belongs to row i.
ZXForm::ZXForm(std::vector<ZXFormRow> rows, plat::TextFieldDelegate* fieldDelegate,
               plat::TextViewDelegate* viewDelegate)
    : rows_(std::move(rows)),
      fieldDelegate_(fieldDelegate),
      viewDelegate_(viewDelegate),
      fields_(rows_.size()),
      views_(rows_.size()) {}

ZXForm::~ZXForm() {
    // Cells may still reference the editors after the form is gone, so their delegates are cleared
    // to stop calls through the raw delegate pointers given at construction.
    for (auto& field : fields_)
        if (field) field->setDelegate(nullptr);
    for (auto& view : views_)
        if (view) view->setDelegate(nullptr);
}

std::size_t ZXForm::indexOfKey(std::string_view key) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (key == rows_[i].key) return i;
    // In builds where the assertion is off, an unknown key falls through to row 0.
    TV_ASSERT_TEXT(false, "ZXForm::indexOfKey: no row stores " + std::string(key));
    return 0;
}

std::optional<plat::IndexPath> ZXForm::indexPathLabelled(std::string_view label) const {
    // When several rows share a label, the first one wins.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (label == rows_[i].label) return indexPathOf(i);
    return std::nullopt;
}

double ZXForm::rowHeight(std::size_t index) const {
    switch (rows_[index].kind) {
        case ZXFormRowKind::TextField:
            return look.fieldHeight;
        case ZXFormRowKind::TextView:
            return look.textViewHeight;
        // Date and time-list rows use the table's default height.
        default:
            return plat::TableViewCell::kDefaultRowHeight;
    }
}

std::shared_ptr<plat::TableViewCell> ZXForm::cell(std::size_t index,
                                                  std::optional<std::size_t> time) {
    std::shared_ptr<plat::TableViewCell> cell;
    switch (rows_[index].kind) {
        case ZXFormRowKind::TextField:
            cell = fieldCell(index);
            break;
        case ZXFormRowKind::TextView:
            cell = textViewCell(index);
            break;
        case ZXFormRowKind::DatePicker:
            cell = dateCell(index);
            break;
        case ZXFormRowKind::TimeList:
            cell = timeCell(index, time);
            break;
    }
    // No row kind shows a selection highlight.
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    return cell;
}

// A field as tall as its row and stretching only in width: grown with the cell (made 44 high,
// then given its row's height) it would reach into the row below.
std::shared_ptr<plat::TableViewCell> ZXForm::fieldCell(std::size_t index) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(plat::Color::white());
    // Dereferenced below, so a TextField row must have a text member.
    const auto* text = valueOf(index).text;
    auto& field = fields_[index];
    if (!field) {
        field = std::make_shared<plat::TextField>();
        field->setTag(kFieldTag);
        field->setFont(plat::Font::systemFont(17));
        field->setTextColor(palette::bodyText);
        field->setPlaceholder(rows_[index].label);
        field->setText(text->value_or(""));
        field->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        field->setDelegate(fieldDelegate_);
    } else if (look.refillsFields) {
        field->setText(text->value_or(""));
    }
    const plat::Rect b = cell->contentView().bounds();
    // Example: content 320 wide gives a field at x 15 that is 290 wide. The max keeps the width at
    // 0 when the content is narrower than 30.
    field->setFrame(plat::Rect(15, 0, std::max(0.0, b.size.width - 30), look.fieldHeight));
    cell->contentView().addSubview(field);
    return cell;
}

// As tall as its row and no taller: grown with the cell it would reach past the row, and the
// text view would keep the caret in a part of itself that the row cuts off.
std::shared_ptr<plat::TableViewCell> ZXForm::textViewCell(std::size_t index) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "");
    cell->setBackgroundColor(plat::Color::white());
    auto& view = views_[index];
    // A reused text view is never refilled from its member.
    if (!view) {
        view = std::make_shared<plat::TextView>();
        view->setBackgroundColor(plat::Color::clear());
        view->setTag(kTextViewTag);
        view->setFont(plat::Font::systemFont(17));
        view->setTextColor(palette::bodyText);
        view->setAutoresizingMask(plat::Autoresizing::FlexibleWidth);
        view->setDelegate(viewDelegate_);
        view->setPlaceholder(rows_[index].label);
        view->setText(valueOf(index).text->value_or(""));
    }
    const plat::Rect b = cell->contentView().bounds();
    // Example: content 320 wide gives a view at x 11 that is 298 wide.
    view->setFrame(plat::Rect(11, 0, std::max(0.0, b.size.width - 22), look.textViewHeight));
    cell->contentView().addSubview(view);
    return cell;
}

std::shared_ptr<plat::TableViewCell> ZXForm::dateCell(std::size_t index) {
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, "");
    cell->setBackgroundView(whiteView());
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(rows_[index].label);
    cell->textLabel()->setTextColor(palette::bodyText);
    auto detail = cell->detailTextLabel();
    detail->setFont(plat::Font::systemFont(14));
    detail->setTextColor(palette::secondaryText);
    // The row must have a date member; an empty optional shows empty detail text.
    detail->setText(dayText(*valueOf(index).date));
    return cell;
}

std::shared_ptr<plat::TableViewCell> ZXForm::timeCell(std::size_t index,
                                                      std::optional<std::size_t> time) {
    // With no time given, this is the list's own row; otherwise time indexes the row's times, and
    // at() throws when it is out of range.
    const bool listRow = !time;
    auto cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, "");
    cell->setBackgroundView(whiteView());
    auto accessory = std::make_shared<plat::ImageView>();
    accessory->setImage(listRow ? look.addImage : look.delImage);
    accessory->setFrame(plat::Rect(0, 0, 22, 22));
    cell->setAccessoryView(accessory);
    if (listRow) {
        cell->textLabel()->setText(rows_[index].label);
        cell->textLabel()->setTextColor(palette::bodyText);
    } else {
        cell->textLabel()->setText(valueOf(index).times->at(*time));
        cell->textLabel()->setTextColor(palette::secondaryText);
    }
    // An invisible button over the mark, kept at the cell's right edge: on a time it asks to
    // delete that time.
    auto button = std::make_shared<plat::Button>(
        plat::Rect(cell->bounds().width() - 50, 0, 50, plat::TableViewCell::kDefaultRowHeight));
    button->setTag(kDeleteButtonTag);
    // Example: a cell 320 wide puts the button at x 270. The flexible left margin keeps it at the
    // right edge when the cell resizes.
    button->setAutoresizingMask(plat::Autoresizing::FlexibleLeftMargin);
    if (listRow) {
        // The list row's button ignores touches, so they reach the cell instead.
        button->setUserInteractionEnabled(false);
    } else {
        // The handler lives on a button inside the cell, so a strong capture would make the cell
        // keep itself alive.
        std::weak_ptr<plat::TableViewCell> weakCell = cell;
        // removeTime is copied now, so later changes to look.removeTime do not reach cells already
        // built.
        auto remove = look.removeTime;
        button_block::handleControlEvent(*button, plat::ControlEvent::TouchUpInside,
                                         [weakCell, remove] {
                                             auto c = weakCell.lock();
                                             if (c && remove) remove(*c);
                                         });
    }
    cell->addSubview(button);
    return cell;
}

bool ZXForm::commit(const plat::TextInput& editor) {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A row is matched by editor identity. When a row has no editor yet, own is null and never
        // matches.
        const plat::TextInput* own = fields_[i] ? static_cast<plat::TextInput*>(fields_[i].get())
                                                : static_cast<plat::TextInput*>(views_[i].get());
        if (own != &editor) continue;
        // Returns true even when the row has no text member to write.
        if (auto* text = valueOf(i).text) *text = editor.text();
        return true;
    }
    return false;
}

void ZXForm::commitEditors() {
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (fields_[i]) commit(*fields_[i]);
        if (views_[i]) commit(*views_[i]);
    }
}

void ZXForm::resignEditors() {
    for (auto& field : fields_)
        if (field) field->resignFirstResponder();
    for (auto& view : views_)
        if (view) view->resignFirstResponder();
}

std::string ZXForm::joinedList(const std::vector<std::string>& parts) {
    std::string text;
    // Example: {"08:00", "12:00"} becomes "08:00,12:00,"; pop_back drops the trailing comma. An
    // empty list gives "".
    for (const auto& p : parts) text += p + ",";
    if (!text.empty()) text.pop_back();
    return text;
}

std::vector<std::string> ZXForm::splitList(const std::string& text) {
    std::vector<std::string> parts;
    // Empty text gives no parts rather than one empty part.
    if (text.empty()) return parts;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // When no comma is found, comma - start is huge and substr takes the rest of the text.
        // Example: "a,,b" gives "a", "", "b", and "a," gives "a", "".
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) return parts;
        start = comma + 1;
    }
}

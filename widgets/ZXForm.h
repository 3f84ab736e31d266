#pragma once
// The one form engine. A form is its screen's static table of rows (widgets/ZXFormRow.h), each
// row naming the screen's member that keeps what it edits; from that table the engine
//   - answers where a row sits (its section and place, found by index, stored key or label),
//   - makes each row's cell by its kind: a text field, a text view, a date row, a time list
//     (its own row with an add mark, then one row per time with a delete mark),
//   - keeps each row's editor for the screen's whole life, so a row scrolled away keeps what is
//     being typed, and carries an editor's text into its member when asked,
//   - reads the members from a record, and writes them back, by each row's stored key.
// What the screen refuses, its alerts, its texts, what a tap does and how its table is served
// stay the screen's own. A time list is stored as its times joined with ",".
// Main thread only, like the views it makes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "widgets/ZXFormRow.h"

// One row of a screen's form, and the member of the screen keeping what it edits (the one its
// kind uses).
template <typename Screen>
struct ZXFormField {
    ZXFormRow row;
    std::optional<std::string> Screen::*text = nullptr;  // TextField, TextView
    std::optional<plat::Date> Screen::*date = nullptr;   // DatePicker
    std::vector<std::string> Screen::*times = nullptr;   // TimeList
};

class ZXForm {
  public:
    static constexpr std::int64_t kFieldTag = 1001;         // a text field in its row
    static constexpr std::int64_t kTextViewTag = 1002;      // a text view in its row
    static constexpr std::int64_t kDeleteButtonTag = 1002;  // the button over a time's mark

    // How the screen wants its rows.
    struct Look {
        double fieldHeight = plat::TableViewCell::kDefaultRowHeight;  // a text field's row
        double textViewHeight = 100;                                  // a text view's row
        // A text field shows its member again each time its row is drawn (else only when made).
        bool refillsFields = false;
        std::shared_ptr<const plat::Image> addImage;  // a time list's own row
        std::shared_ptr<const plat::Image> delImage;  // each time under it
        // A tap on a time's delete mark, with the time's cell.
        std::function<void(plat::TableViewCell&)> removeTime;
    };
    Look look;

    ZXForm(std::vector<ZXFormRow> rows, plat::TextFieldDelegate* fieldDelegate,
           plat::TextViewDelegate* viewDelegate);
    virtual ~ZXForm();
    ZXForm(const ZXForm&) = delete;
    ZXForm& operator=(const ZXForm&) = delete;

    std::span<const ZXFormRow> rows() const { return rows_; }
    std::int64_t sectionCount() const { return zx_form::sectionCount(rows_); }
    plat::IndexPath indexPathOf(std::size_t index) const {
        return zx_form::indexPathOf(rows_, index);
    }
    // The row storing the key; a key no row stores is a programmer's slip (asserted; row 0).
    std::size_t indexOfKey(std::string_view key) const;
    plat::IndexPath indexPathOfKey(std::string_view key) const {
        return indexPathOf(indexOfKey(key));
    }
    // Where the row saying the label sits; none when no row says it.
    std::optional<plat::IndexPath> indexPathLabelled(std::string_view label) const;
    // The height of the row (not of the times under a time list, which take the table's).
    double rowHeight(std::size_t index) const;

    // The cell of the row, or with a time, of that time under the time list's row.
    std::shared_ptr<plat::TableViewCell> cell(std::size_t index,
                                              std::optional<std::size_t> time = std::nullopt);

    // Carries the editor's text into its row's member; false when no row of this form has it.
    bool commit(const plat::TextInput& editor);
    // Carries every editor's text into its member, being typed or not.
    void commitEditors();
    // Ends every editing, which commits what was being typed.
    void resignEditors();

    // Lists as the records keep them: joined with ","; an empty text is no parts.
    static std::string joinedList(const std::vector<std::string>& parts);
    static std::vector<std::string> splitList(const std::string& text);

  protected:
    // What the row edits, as the screen keeps it: the one pointer its kind uses.
    struct Value {
        std::optional<std::string>* text = nullptr;
        std::optional<plat::Date>* date = nullptr;
        std::vector<std::string>* times = nullptr;
    };
    virtual Value valueOf(std::size_t index) = 0;

  private:
    std::shared_ptr<plat::TableViewCell> fieldCell(std::size_t index);
    std::shared_ptr<plat::TableViewCell> textViewCell(std::size_t index);
    std::shared_ptr<plat::TableViewCell> dateCell(std::size_t index);
    std::shared_ptr<plat::TableViewCell> timeCell(std::size_t index,
                                                  std::optional<std::size_t> time);
    std::vector<ZXFormRow> rows_;
    plat::TextFieldDelegate* fieldDelegate_;
    plat::TextViewDelegate* viewDelegate_;
    // The editors by row, made when the row is first drawn.
    std::vector<std::shared_ptr<plat::TextField>> fields_;
    std::vector<std::shared_ptr<plat::TextView>> views_;
};

// The form of one screen: its table of fields over the screen's members.
template <typename Screen>
class ZXScreenForm final : public ZXForm {
  public:
    using Field = ZXFormField<Screen>;
    // The screen is the delegate of the form's text editors and outlives the form.
    ZXScreenForm(Screen& screen, std::span<const Field> fields)
        : ZXForm(rowsOf(fields), delegate<plat::TextFieldDelegate>(screen),
                 delegate<plat::TextViewDelegate>(screen)),
          screen_(screen),
          fields_(fields) {}

    const Field& field(std::size_t index) const { return fields_[index]; }

    // Every member from the record's attribute under the row's key.
    template <typename Record>
    void read(const Record& record) {
        for (const Field& f : fields_) {
            if (f.text) screen_.*f.text = record.stringForKey(f.row.key);
            if (f.date) screen_.*f.date = record.dateForKey(f.row.key);
            if (f.times) screen_.*f.times = splitList(record.stringForKey(f.row.key).value_or(""));
        }
    }
    // Every member into the record's attribute under the row's key.
    template <typename Record>
    void write(Record& record) const {
        for (const Field& f : fields_) {
            if (f.text) record.setStringForKey(f.row.key, screen_.*f.text);
            if (f.date) record.setDateForKey(f.row.key, screen_.*f.date);
            if (f.times) record.setStringForKey(f.row.key, joinedList(screen_.*f.times));
        }
    }

  private:
    template <typename Delegate>
    static Delegate* delegate(Screen& screen) {
        if constexpr (std::is_base_of_v<Delegate, Screen>)
            return &screen;
        else
            return nullptr;
    }
    static std::vector<ZXFormRow> rowsOf(std::span<const Field> fields) {
        std::vector<ZXFormRow> rows;
        for (const Field& f : fields) rows.push_back(f.row);
        return rows;
    }
    Value valueOf(std::size_t index) override {
        const Field& f = fields_[index];
        return {f.text ? &(screen_.*f.text) : nullptr, f.date ? &(screen_.*f.date) : nullptr,
                f.times ? &(screen_.*f.times) : nullptr};
    }
    Screen& screen_;
    std::span<const Field> fields_;
};

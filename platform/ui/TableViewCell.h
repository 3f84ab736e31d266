#pragma once
// One row of a table. Everything a row shows lives in its content view, which narrows for the
// accessory at the right (a disclosure indicator, a checkmark or the caller's accessory view),
// moves right for the editing control in edit mode, and slides left to uncover the delete
// button when the row is swiped. The standard styles give a text label, a detail label and an
// image view (made on first use); custom cells add their own views to the content view.
//
// Touches on a row are the row's: a tap selects it through its table (the highlight shows
// while the finger is down), a sideways swipe to the left uncovers the delete button of a row
// its table lets the user delete; a vertical drag goes to the table, which scrolls.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace plat {

class TableView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };
enum class TableViewCellEditingStyle { None, Delete, Insert };

class TableViewCell : public View {
  public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kStandardMargin = 15;
    // Width kept free at the left for the editing control in edit mode.
    static constexpr double kEditingIndent = 38;
    // Sideways travel (points) after which a swipe to the left uncovers the delete button.
    static constexpr double kSwipeThreshold = 15;
    // What the driver and tests find the editing control by.
    static constexpr const char* kEditingControlLabel = "编辑删除";

    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const std::string& reuseIdentifier = "");
    ~TableViewCell() override;

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // ---- Content ---------------------------------------------------------------------------
    View& contentView() { return *contentView_; }
    std::shared_ptr<View> contentViewShared() const { return contentView_; }
    // Made on first use and added to the content view.
    std::shared_ptr<Label> textLabel();
    // Null for the default style.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    // ---- Accessory -------------------------------------------------------------------------
    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // A view of the caller's, shown at the right in its own size instead of the standard one.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);

    // ---- Backgrounds and selection ---------------------------------------------------------
    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);
    // Shown while the row is highlighted or selected, unless the selection style is none.
    // A grey one is made on first use.
    std::shared_ptr<View> selectedBackgroundView();
    void setSelectedBackgroundView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // ---- Editing ---------------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // Whether the delete button is uncovered.
    bool showingDeleteConfirmation() const { return deleteButton_ != nullptr; }
    // The uncovered delete button, or null.
    std::shared_ptr<Button> deleteConfirmationButton() const { return deleteButton_; }

    // Rule under the row (a sublayer, so it lies over the row's views): left and right insets.
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets& inset);

    // The table the row is shown in, or null.
    TableView* tableView() const { return table_; }

    // A cell taken from the reuse queue hears this first; the base clears the selection,
    // highlight, editing and swipe state.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;

  private:
    friend class TableView;
    void showDeleteConfirmation(const std::string& title);
    void hideDeleteConfirmation();
    void setEditingStyleForRow(TableViewCellEditingStyle style);
    void setSeparator(bool visible, const Color& color);
    void refreshSelectionLook();
    std::shared_ptr<View> standardAccessory();

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> standardAccessory_;  // drawn indicator for accessoryType_
    std::shared_ptr<View> backgroundView_;
    std::shared_ptr<View> selectedBackgroundView_;
    std::shared_ptr<Button> deleteButton_;
    // A hidden delete button lives on until the next one: its own action may have hidden it.
    std::shared_ptr<Button> retiredDeleteButton_;
    std::shared_ptr<Button> editingControl_;
    std::shared_ptr<Layer> separator_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Default;
    TableViewCellEditingStyle rowEditingStyle_ = TableViewCellEditingStyle::None;
    EdgeInsets separatorInset_{0, kStandardMargin, 0, 0};
    TableView* table_ = nullptr;
    bool selected_ = false;
    bool highlighted_ = false;
    bool editing_ = false;
    // The touch under way.
    bool tracking_ = false;
    bool moved_ = false;
};

}  // namespace plat

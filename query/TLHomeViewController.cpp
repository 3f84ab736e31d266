/*
 * The home tab. Its header holds the title and a code field, with the scan button block below,
 * then a history row, then the history table or the empty view in its place. The add methods stack
 * these parts top-down through the running yOffSet, so they must run in the order
 * addAllUIResources calls them. Each appearance reads the history again through the data helper,
 * and updateUI then shows either the table or the empty view. While the field is edited the title
 * gives way to a search button in an animation. Typed codes and tapped rows are both handed to
 * drug_code_entry.
 */
#include "query/TLHomeViewController.h"

#include "app/DrugCodeEntry.h"
#include "app/ZXHUDAlertUtils.h"
#include "net/ALDrugInfoDTO.h"
#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/data/RecordStore.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/services/AnalyticsReporter.h"
#include "platform/ui/ImageView.h"
#include "store/ALHistoryList.h"
#include "store/ALModuleDataHelper.h"
#include "style/Palette.h"
#include "widgets/ZXListRows.h"
#include "widgets/ZXTableBinding.h"
#include "widgets/ZXUIHelper.h"

namespace {

const plat::Color kAccent = palette::accent;

std::shared_ptr<plat::ImageView> imageViewNamed(const char* name, const plat::Rect& frame) {
    auto v = std::make_shared<plat::ImageView>(frame);
    v->setImage(plat::Image::named(name));
    return v;
}

// A button drawn by its background picture alone, named for accessibility.
std::shared_ptr<plat::Button> pictureButton(const plat::Rect& frame, const char* image,
                                            const char* label, plat::Control::Action action) {
    auto b = std::make_shared<plat::Button>(frame);
    b->setBackgroundImage(plat::Image::named(image), plat::ControlState::Normal);
    b->setAccessibilityLabel(label);
    b->addTarget(plat::ControlEvent::TouchUpInside, std::move(action));
    return b;
}

}  // namespace

TLHomeViewController::~TLHomeViewController() {
    // The field is shared and may outlive this screen. Clearing its delegate keeps it from holding
    // a pointer to a destroyed screen.
    if (inputField) inputField->setDelegate(nullptr);
}

void TLHomeViewController::viewDidLoad() {
    JK_BaseViewController::viewDidLoad();
    setTitle("主页");
    view()->setBackgroundColor(plat::Color::white());
    addAllUIResources();
}

void TLHomeViewController::viewWillAppear(bool animated) {
    JK_BaseViewController::viewWillAppear(animated);
    // The history is read on every appearance, so a query made from a pushed screen shows up on
    // return.
    getLittleData();
}

void TLHomeViewController::viewWillDisappear(bool animated) {
    JK_BaseViewController::viewWillDisappear(animated);
    // Ending editing here also runs textFieldDidEndEditing, which may restore the default bar.
    view()->endEditing(true);
}

// A touch elsewhere on the screen dismisses the keyboard.
void TLHomeViewController::touchesBegan(const plat::Touch&) {
    if (inputField) inputField->resignFirstResponder();
}

void TLHomeViewController::addAllUIResources() {
    // Each add method reads yOffSet and then advances it, so the calls below depend on this order.
    yOffSet = 12;
    addSearchView();
    addScanView();
    addLittleView();
    addLittleTableView();
}

void TLHomeViewController::addSearchView() {
    auto root = view();
    const double W = root->width();

    auto header = std::make_shared<plat::View>(plat::Rect(0, 0, W, 60));
    header->setBackgroundColor(kAccent);
    auto cover = std::make_shared<plat::ImageView>(header->bounds());
    if (auto image = plat::Image::named("jb_1")) cover->setImage(image->stretchableImage(1, 0));
    header->addSubview(cover);
    root->addSubview(header);

    // The bar starts at x 104, past the title (12 to 92) and a 12 gap. It is W - 116 wide, ending
    // 12 from the right edge; on a 375-wide screen that is 104 to 363.
    codeSearchBar = std::make_shared<plat::View>(plat::Rect(104, 20, W - 116, 28));
    codeSearchBar->setBackgroundColor(plat::Color::white(0.3));
    // A radius of half the height (14) rounds the bar's ends fully.
    codeSearchBar->layer().setCornerRadius(codeSearchBar->height() / 2);
    codeSearchBar->layer().setBorderWidth(0.5);
    codeSearchBar->layer().setBorderColor(plat::Color::white());
    header->addSubview(codeSearchBar);

    titleLabel = std::make_shared<RUILabel>(plat::Rect(), kDisplayName,
                                            plat::Font::boldSystemFont(16), plat::Color::white());
    titleLabel->setTextAlignment(plat::TextAlignment::Center);
    // The title is 80 wide at x 12, as tall as its text, and centred vertically on the bar.
    titleLabel->setFrame(plat::Rect(12, 0, 80, titleLabel->height()));
    titleLabel->setCenterY(codeSearchBar->center().y);
    header->addSubview(titleLabel);

    codeSearchBar->addSubview(imageViewNamed("icon_sousuo", plat::Rect(6, 6, 16, 16)));

    inputField = std::make_shared<plat::TextField>();
    inputField->setTextColor(plat::Color::white());
    inputField->setFont(plat::Font::systemFont(14));
    inputField->setTintColor(plat::Color::white());
    inputField->setContentVerticalAlignment(plat::ContentVerticalAlignment::Center);
    inputField->setPlaceholder(kPlaceholder);
    inputField->setPlaceholderColor(plat::Color::white(0.6));
    inputField->setKeyboardType(plat::KeyboardType::NumberPad);
    inputField->setDelegate(this);
    codeSearchBar->addSubview(inputField);

    deleteAllCharBtn = std::make_shared<plat::Button>(plat::Rect(0, 0, 16, 16));
    deleteAllCharBtn->setImage(plat::Image::named("icon_shanchu2"), plat::ControlState::Normal);
    deleteAllCharBtn->setAccessibilityLabel("清除");
    // Both the clear button and the search button stay hidden until editing begins.
    deleteAllCharBtn->setHidden(true);
    deleteAllCharBtn->addTarget(
        plat::ControlEvent::TouchUpInside,
        weakAction(this, [](TLHomeViewController& s) { s.deleteAllCharAction(); }));
    codeSearchBar->addSubview(deleteAllCharBtn);
    // This needs the field and the clear button, so it runs only after both have been added.
    placeCodeBarContent();

    // The button ends at W - 12, the same right edge as the bar in its default frame.
    searchBtn = std::make_shared<plat::Button>(plat::Rect(W - 52, 20, 40, 28));
    searchBtn->setTitle("搜索", plat::ControlState::Normal);
    searchBtn->titleLabel().setFont(plat::Font::systemFont(16));
    searchBtn->setTitleColor(plat::Color::white(), plat::ControlState::Normal);
    searchBtn->setTitleColor(palette::secondaryText, plat::ControlState::Highlighted);
    searchBtn->setHidden(true);
    searchBtn->addTarget(plat::ControlEvent::TouchUpInside,
                         weakAction(this, [](TLHomeViewController& s) { s.searchAction(); }));
    header->addSubview(searchBtn);

    // The scan block starts 8 points above the header's bottom edge.
    yOffSet += header->height() - 20;
}

void TLHomeViewController::placeCodeBarContent() {
    const double w = codeSearchBar->width(), h = codeSearchBar->height();
    // The clear button sits 6 from the bar's right end. The field starts at 34, after the 16-wide
    // icon at 6, and stops 36 short of the end, with its width clamped at 0. For a bar 259 wide
    // the field is 189 wide.
    deleteAllCharBtn->setFrame(plat::Rect(w - 6 - 16, (h - 16) / 2, 16, 16));
    inputField->setFrame(plat::Rect(34, 0, std::max(0.0, w - 36 - 34), h));
}

void TLHomeViewController::addScanView() {
    auto root = view();
    const double W = root->width();
    auto block = std::make_shared<plat::View>(plat::Rect(0, yOffSet, W, 220));
    block->setBackgroundColor(kAccent);

    auto hint = ZXUIHelper::addUILabelWithText(
        kScanHint, plat::Color::white(), plat::TextAlignment::Center, plat::Font::systemFont(12));
    // The hint sits 12 above the bottom of the 220-high block.
    hint->setOrigin(plat::Point((W - hint->width()) / 2, 220 - 12 - hint->height()));
    block->addSubview(hint);

    // The square button fills what the hint leaves. With a hint 15 high, side = 169, so the button
    // spans 12 to 181 and the hint starts at 193.
    const double side = 220 - 36 - hint->height();
    scanButton =
        pictureButton(plat::Rect((W - side) / 2, 12, side, side), "btn_sm", "点击扫码",
                      weakAction(this, [](TLHomeViewController& s) { s.scanBtnHandler(); }));
    block->addSubview(scanButton);
    root->addSubview(block);
    // The next row starts 12 below this block.
    yOffSet += 220 + 12;
}

void TLHomeViewController::addLittleView() {
    auto root = view();
    const double W = root->width();
    auto row = std::make_shared<plat::View>(plat::Rect(24, yOffSet, W - 48, 20));
    auto link = imageViewNamed("icon_lscx", plat::Rect(0, 0, 100, 20));
    link->setAccessibilityLabel("历史查询");
    row->addSubview(link);
    moreButton =
        pictureButton(plat::Rect(row->width() - 60, 0, 60, 20), "icon_more", "更多",
                      weakAction(this, [](TLHomeViewController& s) { s.moreImageBtnAction(); }));
    row->addSubview(moreButton);
    root->addSubview(row);
    yOffSet += 20 + 12;
}

void TLHomeViewController::addLittleTableView() {
    auto root = view();
    const double W = root->width();
    // The table fills what is left of the view, stopping 44 + 20 above its bottom.
    _tableViewHeight = root->height() - yOffSet - 44 - 20;
    tableView =
        zxPlainTable(plat::Rect(12, yOffSet, W - 24, _tableViewHeight), plat::Color::white());
    root->addSubview(tableView);

    ZXTableBinding<TLHomeViewController, ALDrugInfoDTO> binding;
    binding.cell = &TLHomeViewController::createCell;
    binding.select = &TLHomeViewController::rowSelected;
    binding.rowHeight = ALHistoryCell::cellHeight();
    dataSource = binding.bind(*this, tableView);

    // The empty view takes the table's frame; updateUI shows exactly one of the two.
    emptyView = std::make_shared<JK_EmptyHistoryView>(tableView->frame());
    emptyView->setHidden(true);
    root->addSubview(emptyView);
}

void TLHomeViewController::getLittleData() {
    auto& hud = ZXHUDAlertUtils::shareInstance();
    // The indicator is hidden again in the callback, whether or not the read succeeded.
    hud.toggleLoadingInView(contentView.get());
    ALModuleDataHelper::sharedALModuleDataHelper().getSearchHistoryRows(weakAction(
        this, [](TLHomeViewController& screen, std::shared_ptr<ALHistoryList> list, bool success) {
            ZXHUDAlertUtils::shareInstance().hideLoadingInView(screen.contentView.get());
            // On a failed read the list and the screen are left as they were.
            if (!success) return;
            // Rows a damaged file cannot give are left out, not listed empty.
            screen.tableArray = ALHistoryList::withReadableRows(std::move(list));
            // A read further down that finds the list wrong (a count another program's writes
            // put off, rows the file cannot give) reads it again.
            if (screen.tableArray) {
                screen.tableArray->setRereadHandler(
                    weakAction(&screen, [](TLHomeViewController& s) { s.getLittleData(); }));
            }
            screen.updateUI();
        }));
}

void TLHomeViewController::updateUI() {
    if (zx_list_rows::isEmpty(tableArray)) {
        // An empty history and one the damaged file could not give are not the same to the user.
        const auto store = plat::RecordStore::defaultCondition();
        // If the list is not marked unreadable, the plain title shows. If it is unreadable and the
        // store is readable or known to be damaged, the damaged-file title shows. In any other
        // case the could-not-open title shows.
        emptyView->titleLabel->setText(
            !(tableArray && tableArray->unreadable()) ? JK_EmptyHistoryView::kTitle
            : store.readable || store.kind == plat::StoreCondition::Kind::Damaged
                ? JK_EmptyHistoryView::kUnreadableTitle
                : JK_EmptyHistoryView::kUnopenedTitle);
        emptyView->setHidden(false);
        tableView->setHidden(true);
        return;
    }
    emptyView->setHidden(true);
    tableView->setHidden(false);
    // The rows are handed to the data source first, so the reload draws them.
    zx_list_rows::show(*dataSource, tableArray);
    tableView->reloadData();
}

std::shared_ptr<plat::TableViewCell> TLHomeViewController::createCell(
    const std::shared_ptr<ALDrugInfoDTO>& record, const ZXSectionDictionary&,
    plat::TableView& table) {
    // A reused cell of another type under this identifier fails the cast, and a new cell is made
    // instead.
    auto cell =
        std::dynamic_pointer_cast<ALHistoryCell>(table.dequeueReusableCell(kCellIdentifier));
    if (!cell)
        cell = std::make_shared<ALHistoryCell>(plat::TableViewCellStyle::Default, kCellIdentifier);
    cell->setCellDto(record);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void TLHomeViewController::rowSelected(const std::shared_ptr<ALDrugInfoDTO>& record) {
    // A null row does nothing. A row without a code passes an empty string on to drug_code_entry.
    if (!record) return;
    drug_code_entry::openDrugDetail(*this, record->code.value_or(""),
                                    drug_code_entry::kReopenedQuery);
}

void TLHomeViewController::scanBtnHandler() {
    plat::AnalyticsReporter::shared().event(kScanEvent);
    // The scan screen is opened by its registered class name.
    pushViewControllerWithName("TBScanBarcodeQRViewController", {});
}

void TLHomeViewController::moreImageBtnAction() {
    pushViewControllerWithName("ALSearchHistoryViewController", {});
}

void TLHomeViewController::searchAction() {
    view()->endEditing(true);
    beganSearch();
}

void TLHomeViewController::deleteAllCharAction() {
    // Clearing keeps the keyboard up, so a new code can be typed at once.
    inputField->setText("");
    inputField->becomeFirstResponder();
}

void TLHomeViewController::beganSearch() {
    drug_code_entry::submitTypedCode(*this, inputField->text());
}

void TLHomeViewController::swapBarAccessory(const std::shared_ptr<plat::View>& incoming,
                                            const std::shared_ptr<plat::View>& outgoing,
                                            const plat::Rect& barFrame) {
    // The incoming view is made transparent before it is shown, so it fades in rather than
    // appearing at once.
    incoming->setAlpha(0);
    incoming->setHidden(false);
    plat::View::animate(
        kAnimationSeconds,
        // Runs before animate returns, so it may use the screen directly.
        [this, incoming, outgoing, barFrame] {
            outgoing->setAlpha(0);
            incoming->setAlpha(1);
            codeSearchBar->setFrame(barFrame);
            placeCodeBarContent();
        },
        weakAction(this, [incoming, outgoing](TLHomeViewController&) {
            outgoing->setHidden(true);
            incoming->setHidden(false);
        }));
}

void TLHomeViewController::searccBarAnimation() {
    const double W = view()->width();
    // In search mode the bar starts at 12 and is W - 76 wide, so it ends at W - 64, 12 before the
    // search button at W - 52.
    swapBarAccessory(
        searchBtn, titleLabel,
        plat::Rect(12, codeSearchBar->y(), W - 36 - searchBtn->width(), codeSearchBar->height()));
}

void TLHomeViewController::defaultBarAnication() {
    const double W = view()->width();
    // This frame gives x 104 and width W - 116, the same as the bar's first frame.
    swapBarAccessory(titleLabel, searchBtn,
                     plat::Rect(titleLabel->width() + 24, codeSearchBar->y(),
                                W - 36 - titleLabel->width(), codeSearchBar->height()));
}

void TLHomeViewController::textFieldDidBeginEditing(plat::TextField&) {
    searccBarAnimation();
    deleteAllCharBtn->setHidden(false);
}

void TLHomeViewController::textFieldDidEndEditing(plat::TextField& textField) {
    // A field that still holds text keeps the search button and the clear button visible.
    if (!textField.text().empty()) return;
    defaultBarAnication();
    deleteAllCharBtn->setHidden(true);
}

bool TLHomeViewController::textFieldShouldChangeCharactersInRange(plat::TextField&, plat::TextRange,
                                                                  const std::string&) {
    // Every edit is accepted; the code is checked only when it is submitted.
    return true;
}

bool TLHomeViewController::textFieldShouldReturn(plat::TextField&) {
    view()->endEditing(true);
    beganSearch();
    return true;
}

void TLHomeViewController::searchBarSearchButtonClicked(plat::SearchBar& searchBar) {
    view()->endEditing(true);
    const std::string code = searchBar.text();
    // The analytics event counts only codes of an accepted length. The code is submitted either
    // way, and drug_code_entry handles the rest.
    if (drug_code_entry::hasAcceptedLength(code))
        plat::AnalyticsReporter::shared().event(kScanEvent);
    drug_code_entry::submitTypedCode(*this, code);
}

void TLHomeViewController::searchBarCancelButtonClicked(plat::SearchBar& searchBar) {
    plat::log::debug(plat::strformat("%s,%d", __func__, __LINE__));
    // Cancelling dismisses the bar's keyboard and leaves its text as it is.
    searchBar.resignFirstResponder();
}

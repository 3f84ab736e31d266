#pragma once
// One table bound to one screen, typed. The screen states what differs: its record type, its
// cell maker, what a tap does, what a confirmed swipe deletion does (rows can be swiped away only
// when it says), a header for its sections and the row height. The binding makes the table's
// data source, hands each callback the screen's own record (never a bare row item), and holds
// the screen weakly (ViewController::weakAction), so no call of the table reaches a screen that
// is gone. A screen may also say which rows can be swiped away (all of them when it does not),
// a height per row, and a footer for its sections. Sections follow one rule: "GROUP" 1 gets a
// 0.01-point header as wide as the table, any other section the screen's header, or an empty view
// of no size when it has none.
//
//   ZXTableBinding<TLHomeViewController, ALDrugInfoDTO> binding;
//   binding.cell = &TLHomeViewController::createCell;
//   binding.select = &TLHomeViewController::rowSelected;
//   binding.rowHeight = ALHistoryCell::cellHeight();
//   dataSource = binding.bind(*this, tableView);
#include <memory>

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "widgets/ZXSection.h"
#include "widgets/ZXTableViewDataSource.h"

// The app's one table factory: plain, single-line separators, over the given background,
// resizing with its container as the mask says (plat::Autoresizing; none by default).
inline std::shared_ptr<plat::TableView> zxPlainTable(
    const plat::Rect& frame, const plat::Color& background,
    unsigned autoresizing = plat::Autoresizing::None) {
    auto table = std::make_shared<plat::TableView>(frame, plat::TableViewStyle::Plain);
    table->setBackgroundColor(background);
    table->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    table->setAutoresizingMask(autoresizing);
    return table;
}

template <class Screen, class Row>
struct ZXTableBinding {
    using Record = std::shared_ptr<Row>;
    using CellMaker = std::shared_ptr<plat::TableViewCell> (Screen::*)(const Record&,
                                                                       const ZXSectionDictionary&,
                                                                       plat::TableView&);
    using RowAction = void (Screen::*)(const Record&);
    using HeaderMaker = std::shared_ptr<plat::View> (Screen::*)(const ZXSectionDictionary&,
                                                                double width);
    using RowTest = bool (Screen::*)(const Record&);
    using RowHeight = double (Screen::*)(const Record&);

    CellMaker cell = nullptr;
    RowAction select = nullptr;
    RowAction remove = nullptr;
    HeaderMaker header = nullptr;
    double rowHeight = ZXTableViewDataSource::kDefaultRowHeight;
    RowTest removable = nullptr;   // with remove: the rows that can be swiped away
    RowHeight heightOf = nullptr;  // a height per row, over rowHeight
    HeaderMaker footer = nullptr;
    double footerHeight = ZXTableViewDataSource::kFooterHeight;  // with footer

    // The table's data source, serving no section until the screen hands it sections and rows.
    // The screen keeps it (the table does not).
    std::shared_ptr<ZXTableViewDataSource> bind(Screen& screen,
                                                std::shared_ptr<plat::TableView> table) const {
        ZXTableItemData itemData;
        itemData.gridData = std::vector<ZXRowList>{std::make_shared<std::vector<ZXRowItem>>()};
        itemData.sectionData = std::vector<ZXSectionDictionary>{};
        auto source =
            std::make_shared<ZXTableViewDataSource>(std::move(table), std::move(itemData));
        source->setCanEditRow(remove != nullptr);
        const double height = rowHeight;
        source->setCellHeightBlock([height] { return height; });
        if (cell) {
            source->setCellBlock(plat::ViewController::weakAction(
                &screen, [maker = cell](Screen& s, const ZXRowItem& item,
                                        const ZXSectionDictionary& section, plat::TableView& t) {
                    return (s.*maker)(zxRowItemAs<Row>(item), section, t);
                }));
        }
        if (select) source->setItemSelectedBlock(rowCall(screen, select));
        if (remove) source->setItemDeleteBlock(rowCall(screen, remove));
        if (removable) {
            source->setCanEditItemBlock(plat::ViewController::weakAction(
                &screen, [test = removable](Screen& s, const ZXRowItem& item) {
                    return (s.*test)(zxRowItemAs<Row>(item));
                }));
        }
        if (heightOf) {
            source->setItemHeightBlock(plat::ViewController::weakAction(
                &screen, [of = heightOf](Screen& s, const ZXRowItem& item) {
                    return (s.*of)(zxRowItemAs<Row>(item));
                }));
        }
        if (footer) {
            source->setFooterBlock(
                plat::ViewController::weakAction(
                    &screen, [maker = footer](
                                 Screen& s, const ZXSectionDictionary& section,
                                 plat::TableView& t) { return (s.*maker)(section, t.width()); }),
                footerHeight);
        }
        source->setHeaderBlock([headerOf = headerCall(screen)](const ZXSectionDictionary& section,
                                                               plat::TableView& t) {
            if (zx_section::groupOf(section) == 1)
                return std::make_shared<plat::View>(plat::Rect(0, 0, t.width(), 0.01));
            auto view = headerOf(section, t.width());
            return view ? view : std::make_shared<plat::View>(plat::Rect());
        });
        return source;
    }

  private:
    static ZXTableViewDataSource::ItemBlock rowCall(Screen& screen, RowAction action) {
        return plat::ViewController::weakAction(
            &screen,
            [action](Screen& s, const ZXRowItem& item) { (s.*action)(zxRowItemAs<Row>(item)); });
    }

    std::function<std::shared_ptr<plat::View>(const ZXSectionDictionary&, double)> headerCall(
        Screen& screen) const {
        if (!header) return [](const ZXSectionDictionary&, double) { return nullptr; };
        return plat::ViewController::weakAction(
            &screen, [maker = header](Screen& s, const ZXSectionDictionary& section, double width) {
                return (s.*maker)(section, width);
            });
    }
};

#pragma once
// What a list screen needs of its rows, whether they are in hand (a vector of records) or read
// as they are shown (a list object with size(), empty(), at(i) and loadedRows(), such as the
// query history's): whether there are any, the rows that can have been marked, and handing
// them to the table's data source.
#include <memory>
#include <vector>

#include "widgets/ZXSection.h"
#include "widgets/ZXTableViewDataSource.h"

namespace zx_list_rows {

// A data source provider over a list object; each row item holds the record at(i) gives.
template <class List>
class ListRows : public ZXRowProvider {
  public:
    explicit ListRows(std::shared_ptr<List> list) : list_(std::move(list)) {}
    std::size_t rowCount() const override { return list_ ? list_->size() : 0; }
    ZXRowItem rowItem(std::size_t row) const override { return ZXRowItem(list_->at(row)); }

  private:
    std::shared_ptr<List> list_;
};

template <class T>
bool isEmpty(const std::vector<std::shared_ptr<T>>& rows) {
    return rows.empty();
}
template <class List>
bool isEmpty(const std::shared_ptr<List>& list) {
    return !list || list->empty();
}

// Every row a user can have marked: all rows in hand, or those a list has made so far.
template <class T>
const std::vector<std::shared_ptr<T>>& markableRows(const std::vector<std::shared_ptr<T>>& rows) {
    return rows;
}
template <class List>
auto markableRows(const std::shared_ptr<List>& list) -> decltype(list->loadedRows()) {
    return list ? list->loadedRows() : decltype(list->loadedRows()){};
}

// Makes the rows the data source's only section, a plain list section (the screen reloads the
// table after).
template <class T>
void show(ZXTableViewDataSource& dataSource, const std::vector<std::shared_ptr<T>>& rows) {
    dataSource.setSections({zx_section::listSection()});
    dataSource.setRowProviders({});
    dataSource.setGridData({zxRowList(rows)});
}
template <class List>
void show(ZXTableViewDataSource& dataSource, const std::shared_ptr<List>& list) {
    dataSource.setSections({zx_section::listSection()});
    dataSource.setGridData({std::make_shared<std::vector<ZXRowItem>>()});
    dataSource.setRowProviders({std::make_shared<ListRows<List>>(list)});
}

}  // namespace zx_list_rows

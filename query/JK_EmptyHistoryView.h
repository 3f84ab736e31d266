#pragma once
// What the home tab shows in place of its history list while the history is empty: a small
// picture, a one-line title and a three-line hint on how to query a drug. The hint block is
// centred by the width of its longest (second) line, its lines left-aligned under each other.
#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class JK_EmptyHistoryView : public plat::View {
  public:
    explicit JK_EmptyHistoryView(const plat::Rect& frame);

    void layoutSubviews() override;

    std::shared_ptr<plat::ImageView> imageView;
    std::shared_ptr<plat::Label> titleLabel;
    std::shared_ptr<plat::Label> infoLabel;

    static constexpr const char* kTitle = "您近期暂无扫码记录";
    // In place of the title when the history could not be read from a damaged record file.
    static constexpr const char* kUnreadableTitle = "记录文件已损坏，查询历史无法读出";
    // In its place when the record file could not be opened at all for another reason (held by
    // another program, written by a newer build).
    static constexpr const char* kUnopenedTitle = "记录文件无法打开，查询历史无法读出";
    static constexpr const char* kInfoLine1 = "您可通过以下两种方式查询药品信息：";
    static constexpr const char* kInfoLine2 = "· 点击上方 “点击扫码” 按钮扫描监管码";
    static constexpr const char* kInfoLine3 = "· 输入条形码数字查询";

  private:
    void initContentView();
};

#pragma once
// A pale-yellow strip with a small icon and a text of up to four lines, optionally with a close
// button that runs a callback and removes the strip. Its widths follow the main screen, not the
// frame it is given.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class AssociateTipView : public plat::View {
  public:
    using Block = std::function<void()>;

    AssociateTipView(const plat::Rect& frame, const std::string& text, Block clickBtnBlock,
                     bool isShowCloseBtn);
    // With the close button.
    AssociateTipView(const plat::Rect& frame, const std::string& text, Block clickBtnBlock);

    // The close button's action: runs the callback (when set), then removes the strip.
    void closeBtnAction();

    const std::shared_ptr<plat::View>& topMessageView() const { return topMessageView_; }
    void setTopMessageView(std::shared_ptr<plat::View> v) { topMessageView_ = std::move(v); }
    const Block& block() const { return block_; }
    void setBlock(Block b) { block_ = std::move(b); }
    bool isShowCloseBtn() const { return isShowCloseBtn_; }

  private:
    bool isShowCloseBtn_ = false;
    std::shared_ptr<plat::View> topMessageView_;
    Block block_;
};

#pragma once
// A bottom sheet over the whole application window: a dimmed backdrop, the caller's view (a date
// or value picker) in a 180-point white panel at the bottom, and above it a 40-point bar with
// "取消" at the left and "确定" at the right. OK and cancel run the caller's callback, then take
// the sheet off the screen; a tap on the backdrop takes it off without running either.
//
// The application window is the application delegate's window; without an application (tools
// and tests) the key window.
#include <functional>
#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

class ALSelectView : public plat::View {
  public:
    using Block = std::function<void()>;

    // The same contents without a caller's view.
    ALSelectView();
    // Keeps the view and copies of the callbacks (either may be empty); a zero frame until shown.
    ALSelectView(std::shared_ptr<plat::View> view, Block okBlock, Block cancelBlock);

    // Adds the sheet as the topmost view of the application window, below the window's overlay
    // of toasts and alerts (again: brings it to the front). Without a window nothing happens.
    void show();
    // The buttons' actions: the callback, then the sheet leaves its superview.
    void doOK();
    void doCancel();

    const std::shared_ptr<plat::View>& mainView() const { return mainView_; }
    void setMainView(std::shared_ptr<plat::View> view) { mainView_ = std::move(view); }
    const Block& okBlock() const { return okBlock_; }
    void setOkBlock(Block block) { okBlock_ = std::move(block); }
    const Block& cancelBlock() const { return cancelBlock_; }
    void setCancelBlock(Block block) { cancelBlock_ = std::move(block); }

    // The window the sheet covers.
    static plat::Window* applicationWindow();

    void layoutSubviews() override;

  private:
    // Reads the parts for the tests (tests/widgets/ALSelectViewTestPeer.h).
    friend class ALSelectViewTestPeer;

    void buildContents();
    void close();

    std::shared_ptr<plat::View> _buttonView;
    std::shared_ptr<plat::Button> _buttonOK;
    std::shared_ptr<plat::Button> _buttonCancel;
    double _mainViewHeight = 0;
    double _btnWidth = 0;
    double _btnHeight = 0;
    std::shared_ptr<plat::View> mainView_;
    Block okBlock_;
    Block cancelBlock_;
    std::shared_ptr<plat::View> backdrop_;
};

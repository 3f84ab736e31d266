/*
 * Builds and runs a bottom sheet. Both constructors call buildContents, which creates a dimmed
 * backdrop whose tap closes the sheet, adds the caller's view when given, and adds a bar with
 * cancel and OK buttons. show attaches the sheet to the application window. layoutSubviews then
 * matches the sheet to that window's bounds and stacks the panel at the bottom with the bar
 * directly above it. OK and cancel run their callback before close removes the sheet, and
 * shared_from_this keeps the sheet alive meanwhile, so it must be owned by a shared_ptr.
 */
#include "widgets/ALSelectView.h"

#include "platform/ui/Application.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "style/Palette.h"

using plat::Color;
using plat::ControlEvent;
using plat::ControlState;
using plat::Rect;

ALSelectView::ALSelectView() : plat::View(Rect()) {
    buildContents();
}

ALSelectView::ALSelectView(std::shared_ptr<plat::View> view, Block okBlock, Block cancelBlock)
    : plat::View(Rect()),
      mainView_(std::move(view)),
      okBlock_(std::move(okBlock)),
      cancelBlock_(std::move(cancelBlock)) {
    buildContents();
}

void ALSelectView::buildContents() {
    // These sizes are read by layoutSubviews: a 180-point panel and 80×40 buttons.
    _mainViewHeight = 180;
    _btnWidth = 80;
    _btnHeight = 40;

    // The backdrop follows the sheet's size, so it covers the window once the sheet is laid out.
    backdrop_ = std::make_shared<plat::View>(bounds());
    backdrop_->setAutoresizingMask(plat::Autoresizing::FlexibleWidth |
                                   plat::Autoresizing::FlexibleHeight);
    backdrop_->setBackgroundColor(Color::black());
    backdrop_->setAlpha(0.7);
    auto tap =
        std::make_shared<plat::TapGestureRecognizer>([this](plat::GestureRecognizer&) { close(); });
    backdrop_->addGestureRecognizer(tap);
    addSubview(backdrop_);

    // Only a view passed at construction is added as a subview here.
    if (mainView_) {
        addSubview(mainView_);
        mainView_->setBackgroundColor(Color::white());
    }

    _buttonView = std::make_shared<plat::View>();
    _buttonView->setBackgroundColor(palette::lightBackground);
    addSubview(_buttonView);

    // Each button starts with an empty frame inside the bar; layoutSubviews positions them.
    auto makeButton = [this](const char* title) {
        auto b = std::make_shared<plat::Button>(Rect(), plat::ButtonType::Custom);
        b->setTitle(title, ControlState::Normal);
        b->setTitleColor(palette::accent, ControlState::Normal);
        b->titleLabel().setFont(plat::Font::systemFont(16));
        _buttonView->addSubview(b);
        return b;
    };
    _buttonCancel = makeButton("取消");
    _buttonCancel->addTarget(ControlEvent::TouchUpInside, [this](plat::Control&) { doCancel(); });
    _buttonOK = makeButton("确定");
    _buttonOK->addTarget(ControlEvent::TouchUpInside, [this](plat::Control&) { doOK(); });
}

plat::Window* ALSelectView::applicationWindow() {
    if (plat::Application* app = plat::Application::sharedApplication()) {
        if (plat::ApplicationDelegate* delegate = app->delegate()) {
            if (auto w = delegate->window()) return w.get();
        }
    }
    // Before the application delegate exists (tools, tests): the key window.
    return plat::Window::keyWindow();
}

void ALSelectView::show() {
    plat::Window* w = applicationWindow();
    if (!w) return;
    // shared_from_this requires the sheet to be held by a shared_ptr already. The frame is then
    // set to the window's bounds so the backdrop, resized with it, covers the window.
    w->addSubview(std::static_pointer_cast<plat::View>(shared_from_this()));
    setFrame(w->bounds());
    setNeedsLayout();
}

void ALSelectView::close() {
    // The sheet may be the last owner of itself here (the window let go of it).
    auto keep = shared_from_this();
    removeFromSuperview();
}

void ALSelectView::doOK() {
    // The reference is taken before the callback, which may drop other references to the sheet.
    auto keep = shared_from_this();
    if (okBlock_) okBlock_();
    close();
}

void ALSelectView::doCancel() {
    auto keep = shared_from_this();
    if (cancelBlock_) cancelBlock_();
    close();
}

void ALSelectView::layoutSubviews() {
    plat::Window* w = window();
    if (!w) w = applicationWindow();
    if (!w) return;
    const Rect wb = w->bounds();
    // Keeps the sheet equal to the window's bounds even if the window changed size since show.
    if (!(frame() == wb)) setFrame(wb);
    const double W = wb.width(), H = wb.height();
    // For example, an 812-point-high window puts the panel at y 632 and the bar at y 592.
    const double mainY = H - _mainViewHeight;
    if (mainView_) mainView_->setFrame(Rect(0, mainY, W, _mainViewHeight));
    _buttonView->setFrame(Rect(0, mainY - _btnHeight, W, _btnHeight));
    _buttonCancel->setFrame(Rect(0, 0, _btnWidth, _btnHeight));
    // OK sits flush with the bar's right edge, which was set just above; a 375-wide bar gives x
    // 295.
    _buttonOK->setFrame(Rect(_buttonView->width() - _btnWidth, 0, _btnWidth, _btnHeight));
}

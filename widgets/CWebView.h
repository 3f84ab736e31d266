#pragma once
// A view holding one web view that loads, at creation, the address under "URL" of its item
// dictionary, or the bundle's empty page when "IS_EMPTY" is "1" or "MENU_STATUS" is "2". The web
// view keeps the size it got at creation.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

class CWebView : public plat::View, public plat::WebViewDelegate {
  public:
    using ActionBlock = std::function<void(const nlohmann::json&)>;
    using EndBlock = std::function<void()>;

    CWebView(const plat::Rect& frame, nlohmann::json itemData);
    ~CWebView() override;

    void webViewDidFinishLoad(plat::WebView& webView) override;
    // Runs ActionBtnBlock with the item data when set.
    void actionBtnHandler(plat::View* sender);

    const nlohmann::json& itemData() const { return itemData_; }
    void setItemData(nlohmann::json d) { itemData_ = std::move(d); }
    const ActionBlock& ActionBtnBlock() const { return actionBtnBlock_; }
    void setActionBtnBlock(ActionBlock b) { actionBtnBlock_ = std::move(b); }
    const EndBlock& LoadingEndBlock() const { return loadingEndBlock_; }
    void setLoadingEndBlock(EndBlock b) { loadingEndBlock_ = std::move(b); }
    const std::shared_ptr<plat::WebView>& chartWebView() const { return chartWebView_; }
    void setChartWebView(std::shared_ptr<plat::WebView> w) { chartWebView_ = std::move(w); }

  private:
    void initChartView(const plat::Rect& frame);

    nlohmann::json itemData_;
    ActionBlock actionBtnBlock_;
    EndBlock loadingEndBlock_;
    std::shared_ptr<plat::WebView> chartWebView_;
};

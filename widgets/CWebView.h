#pragma once
// A view holding one web view that loads, at creation, the address under "URL" of its item
// dictionary, or the bundle's empty page when "IS_EMPTY" is "1" or "MENU_STATUS" is "2". The web
// view keeps the size it got at creation. When a load fails, a message in the page area says so
// (the network text when no answer came, else that the page could not be loaded) until the next
// load starts, so a failed page never leaves a blank area.
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "widgets/WebPageFailure.h"

class CWebView : public plat::View, public plat::WebViewDelegate {
  public:
    using ActionBlock = std::function<void(const nlohmann::json&)>;
    using EndBlock = std::function<void()>;

    static constexpr const char* kNetworkFailureText = web_page_failure::kNetworkFailureText;
    static constexpr const char* kPageFailureText = web_page_failure::kPageFailureText;

    CWebView(const plat::Rect& frame, nlohmann::json itemData);
    ~CWebView() override;

    void webViewDidStartLoad(plat::WebView& webView) override;
    void webViewDidFinishLoad(plat::WebView& webView) override;
    void webViewDidFailLoadWithError(plat::WebView& webView, const plat::HTTPError& error) override;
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
    // The failure message over the page; none until a load has failed, hidden while none has.
    const std::shared_ptr<plat::Label>& failureLabel() const { return failureLabel_; }
    // What the failure message says for an error (empty: nothing to tell, e.g. a cancel).
    static std::string failureText(const plat::HTTPError& error);

  private:
    void initChartView(const plat::Rect& frame);

    nlohmann::json itemData_;
    ActionBlock actionBtnBlock_;
    EndBlock loadingEndBlock_;
    std::shared_ptr<plat::WebView> chartWebView_;
    std::shared_ptr<plat::Label> failureLabel_;
};

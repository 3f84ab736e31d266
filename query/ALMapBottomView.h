#pragma once
// One page of the pharmacy strip under the map: number and name, distance and address, and a
// phone column that calls the pharmacy's first usable number when it has one. The place search
// joins numbers with ";" and may leave empty or blank parts: those are skipped, and a text
// without any usable number has no column, so the column never shows nothing or calls nothing.
#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "query/ALPOIAnnotation.h"

class ALMapBottomView : public plat::View {
  public:
    static constexpr const char* kCallEvent = "um_event_bdyddh";
    static constexpr const char* kCallFailed = "打电话未能成功";
    static constexpr const char* kNoPhone = "当前设备不支持打电话功能";
    // The phone number shrinks to this share of its 12-point size before it is cut.
    static constexpr double kTelMinimumScale = 0.5;

    explicit ALMapBottomView(const plat::Rect& frame);
    ALMapBottomView();
    ~ALMapBottomView() override;

    void initContentView();
    void layoutSubviews() override;
    void showDetail(const std::shared_ptr<ALPOIAnnotation>& annotation);
    void callPhone();
    // The first part of a ";"-joined telephone text that holds a digit, without the blanks
    // around it; empty when there is none.
    static std::string firstUsableNumber(const std::string& tel);

    std::shared_ptr<ALPOIAnnotation> annotation;

    std::shared_ptr<plat::View> _mainView;
    std::shared_ptr<plat::ImageView> _bgImageView;
    std::shared_ptr<plat::Label> _nameLabel;
    std::shared_ptr<plat::Label> _locLabel;
    std::shared_ptr<plat::View> _telView;
    std::shared_ptr<plat::View> _lineView;
    std::shared_ptr<plat::ImageView> _telImageView;
    std::shared_ptr<plat::Label> _telLabel;
    bool _isHavePhone = false;
    std::shared_ptr<plat::TapGestureRecognizer> _gesture;
};

#pragma once
// The feedback form: a text of at most 200 characters and an optional way to reach the user,
// sent to the query server by the bar's "提交".
#include <memory>
#include <string>

#include "app/JK_BaseViewController.h"
#include "platform/ui/TextField.h"
#include "widgets/ZXTextView.h"

class ALFeedbackViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kTitle = "意见反馈";
    static constexpr const char* kSubmitTitle = "提交";
    static constexpr const char* kTextPlaceholder = "请留下您的意见，它将是我们前进的动力。";
    static constexpr const char* kContactPlaceholder = "请留下您的联系方式以便我们能给您反馈。";
    static constexpr const char* kEmptyTextToast = "请填写反馈意见后提交，谢谢！";
    // Said when the server did not take the feedback and gave no reason of its own.
    static constexpr const char* kFailedToast = "反馈提交失败，请稍后再试";
    static constexpr std::int64_t kMaxTextLength = 200;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void navEventActionHandler() override;

    void addAllUIResources();
    void initRightButton();
    // Sends the feedback; the send button takes no further press until the answer is in.
    void doFeedbackAction();
    bool isSending() const { return sending_; }

    double yOffSet = 0;
    std::shared_ptr<ZXTextView> contentLabel;
    std::shared_ptr<plat::TextField> phoneField;

  private:
    bool sending_ = false;
};

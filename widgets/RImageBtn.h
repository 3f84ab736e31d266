#pragma once
// NOT IN THE APP: nothing the app shows opens or lays this out; edits show only in tests.
// A button drawn on a background image with a title of its own: a clear label laid over the
// button at (2, (H - 16) / 2, W - 4, 16). The forms are made by the static init* functions,
// which differ in how the background images are stretched and in whether the label is kept.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

class RImageBtn : public plat::Button {
  public:
    explicit RImageBtn(const plat::Rect& frame);

    // A plain button.
    static std::shared_ptr<RImageBtn> initWithFrame(const plat::Rect& frame);
    // The given image, unchanged, is the normal background.
    static std::shared_ptr<RImageBtn> initWithFrameImage(
        const plat::Rect& frame, std::shared_ptr<const plat::Image> btnImage,
        const std::string& btnTitle);
    // The named image, stretchable without caps, is the normal background.
    static std::shared_ptr<RImageBtn> initWithFrameImageTitle(const plat::Rect& frame,
                                                              const std::string& btnImage,
                                                              const std::string& btnTitle);
    // Normal, selected and (unless its name is empty) highlighted backgrounds, without caps.
    // The label is not kept as titleLabel.
    static std::shared_ptr<RImageBtn> initWithFrameImageStateTitle(
        const plat::Rect& frame, const std::string& btnImage, const std::string& selectedImage,
        const std::string& highLightedImage, const std::string& btnTitle);
    // As above with caps of 10 and the caller's title colour and alignment.
    static std::shared_ptr<RImageBtn> initWithFrameImageStateTitle(
        const plat::Rect& frame, const std::string& btnImage, const std::string& selectedImage,
        const std::string& highLightedImage, const std::string& btnTitle,
        const plat::Color& titleColor, plat::TextAlignment titleTextAlignment);
    // The platform has no attributed text: the title comes as plain text, left-aligned, in
    // system 14.
    static std::shared_ptr<RImageBtn> initWithFrameImageATitle(const plat::Rect& frame,
                                                               const std::string& btnImage,
                                                               const std::string& btnTitle);

    // The named image (no caps) becomes the normal and selected background, the title the
    // button's own normal title (not the added label's text).
    void changeTitleImage(const std::string& title, const std::string& image);

    // The added title label (none for the three-image forms and plain buttons).
    const std::shared_ptr<plat::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<plat::Label> label) { titleLabel_ = std::move(label); }
    const std::optional<nlohmann::json>& itemData() const { return itemData_; }
    void setItemData(std::optional<nlohmann::json> data) { itemData_ = std::move(data); }

  private:
    std::shared_ptr<plat::Label> addTitle(const std::string& text, double fontSize,
                                          plat::TextAlignment alignment,
                                          std::optional<plat::Color> color);
    void setStateImages(const std::string& btnImage, const std::string& selectedImage,
                        const std::string& highLightedImage, int cap);

    std::shared_ptr<plat::Label> titleLabel_;
    std::optional<nlohmann::json> itemData_;
};

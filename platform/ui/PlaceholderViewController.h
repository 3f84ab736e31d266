#pragma once
// Stands in for a screen class that is not built yet: a white screen with the class name centred.
#include <string>

#include "platform/ui/ViewController.h"

namespace plat {

class PlaceholderViewController : public ViewController {
  public:
    explicit PlaceholderViewController(std::string screenName);
    // The class name it stands in for.
    const std::string& screenName() const { return screenName_; }
    void loadView() override;

  private:
    std::string screenName_;
};

}  // namespace plat

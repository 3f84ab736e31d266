#pragma once
// The about screen: the help page that ships in the bundle ("codehelp.html"), under "zador说明".
#include <string>

#include "app/JK_BaseViewController.h"

class ALAboutViewController : public JK_BaseViewController {
  public:
    static constexpr const char* kTitle = "zador说明";

    void viewDidLoad() override;
};

#pragma once
// The app's principal application class; it adds nothing to the platform's.
#include <string>

#include "platform/ui/Application.h"

class JK_BaseApplication : public plat::Application {
  public:
    std::string className() const override { return "JK_BaseApplication"; }
};

/*
 * Registers the application and delegate classes under their names and the base screen class, then
 * gives every tab screen listed in JK_HomeTabBarController::kTabs a placeholder entry in the
 * shared screen registry.
 */
#include "app/AppRegistration.h"

#include "app/JK_AppDelegate.h"
#include "app/JK_BaseApplication.h"
#include "app/JK_BaseViewController.h"
#include "app/JK_HomeTabBarController.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenRegistry.h"

void registerAppClasses() {
    auto& apps = plat::ApplicationRegistry::shared();
    apps.registerApplication<JK_BaseApplication>("JK_BaseApplication");
    apps.registerDelegate<JK_AppDelegate>("JK_AppDelegate");

    auto& screens = plat::ScreenRegistry::shared();
    screens.registerScreenClass<JK_BaseViewController>();
    for (const auto& tab : JK_HomeTabBarController::kTabs) screens.registerPlaceholder(tab.screen);
}

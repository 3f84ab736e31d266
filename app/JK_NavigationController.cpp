/*
 * Hides the platform bar once loaded; each screen draws its own.
 */
#include "app/JK_NavigationController.h"

void JK_NavigationController::viewDidLoad() {
    plat::NavigationController::viewDidLoad();
    setNavigationBarHidden(true);
}

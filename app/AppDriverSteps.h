#pragma once
// The app's steps on the driver (docs/driver.md): `background` / `foreground` reach the
// application object, and `notify` delivers local notifications:
//   notify first | notify INDEX             delivers a scheduled notification at once
//   notify "BODY" [endDate yyyy-MM-dd]       schedules and delivers a reminder with that text
//                                             (without endDate it carries no user info)
namespace plat {
class ScriptDriver;
}

void registerAppDriverSteps(plat::ScriptDriver& driver);

#pragma once
// The app's steps on the driver (docs/driver.md): `background` / `foreground` reach the
// application object, and `notify` delivers local notifications:
//   notify first | notify INDEX             delivers a scheduled notification at once
//   notify "BODY" [endDate yyyy-MM-dd | nouserinfo]
//       schedules and delivers a one-off reminder with that text: with the end date in its user
//       info, with user info but no end date, or without any user info
namespace plat {
class ScriptDriver;
}

void registerAppDriverSteps(plat::ScriptDriver& driver);

#pragma once
// The request pipeline (net/) tells the user about a lost network or a time-out, but it cannot
// reach the app's message object. At launch the app hands those texts to the toast of
// ZXHUDAlertUtils, the one way the app tells the user something.
void routeNetMessagesToHUD();

#pragma once
// Makes the drug query's screens known by class name (plat::ScreenRegistry), for the screens and
// lists that open them by name. Call once at start-up, before the first screen opens.
void registerQueryScreens();

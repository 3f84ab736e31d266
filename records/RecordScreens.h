#pragma once
// Makes the records screens known to the screen registry by their class names.
void registerRecordScreens();

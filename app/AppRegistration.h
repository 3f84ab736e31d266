#pragma once
// Makes the app's classes known by name: the application and delegate classes for
// ApplicationMain, and the screens the tab frame creates from class names. Tab screens whose
// classes are not built yet get a placeholder; a real registration always wins.
void registerAppClasses();

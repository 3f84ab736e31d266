#pragma once
// Told when a tab button of JK_TabBar is touched down.
#include <cstdint>

class JK_TabBar;

class JK_TabBarDelegate {
  public:
    virtual ~JK_TabBarDelegate() = default;
    virtual void tabBar(JK_TabBar& tabBar, std::int64_t from, std::int64_t to) = 0;
};

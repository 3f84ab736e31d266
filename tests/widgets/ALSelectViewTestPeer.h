#pragma once
// The tests' window into the selection sheet's parts: the button bar, its two buttons and the
// backdrop. The app never reads these; the sheet names this class its friend so they stay out of
// its public face.
#include <memory>

#include "widgets/ALSelectView.h"

class ALSelectViewTestPeer {
  public:
    explicit ALSelectViewTestPeer(const ALSelectView& sheet) : s_(sheet) {}

    const std::shared_ptr<plat::View>& buttonView() const { return s_._buttonView; }
    const std::shared_ptr<plat::Button>& buttonOK() const { return s_._buttonOK; }
    const std::shared_ptr<plat::Button>& buttonCancel() const { return s_._buttonCancel; }
    const std::shared_ptr<plat::View>& backdrop() const { return s_.backdrop_; }

  private:
    const ALSelectView& s_;
};

// peer(sheet).buttonOK() reads as the sheet's part for tests.
inline ALSelectViewTestPeer peer(const ALSelectView& sheet) {
    return ALSelectViewTestPeer(sheet);
}

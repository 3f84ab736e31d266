#pragma once
// Compares a drawing with a reference PNG, with a tolerance so that tiny anti-aliasing changes
// do not fail a test while real changes do.
#include <memory>
#include <string>

#include "platform/graphics/Image.h"

namespace render_test {

struct Tolerance {
    int channel = 10;                  // a pixel differs when any channel differs by more
    double differingFraction = 0.002;  // allowed share of differing pixels
};

struct Comparison {
    bool same = false;
    std::string message;  // why not
};

Comparison compareImages(const plat::Image& actual, const plat::Image& reference,
                         Tolerance tolerance = {});

// Compares actual with reference/NAME.png. On a mismatch writes reference/NAME.actual.png and
// fails with the reason. With TARVIO_UPDATE_REFERENCES=1 (or no reference yet) it writes the
// reference instead; a missing reference still fails, so it is never created silently in CI.
Comparison matchReference(const plat::Image& actual, const std::string& name,
                          Tolerance tolerance = {});

}  // namespace render_test

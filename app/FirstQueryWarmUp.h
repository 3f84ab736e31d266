#pragma once
// What the first code query of a run would otherwise pay on the main thread, paid beforehand on
// a low-priority worker: the cipher the query is sealed with (the crypto library looks it up
// through its provider tables once per process, a few milliseconds) and the pictures the drug
// detail screen opens with (decoded once and then kept by the image cache), and its texts in its
// fonts (each font loaded at its size and weight, the common glyphs measured and rasterized,
// the fixed texts' measurements kept). All are cached process-wide and their first use is
// thread-safe, so a tap that comes before the warm-up ends waits for the piece in progress (one
// cipher set-up, one picture or one short text) and pays nothing twice.
#include <functional>

namespace first_query_warm_up {

// Starts the warm-up on the low-priority global queue and returns at once. done (if given) is
// called on the main queue when it has finished.
void start(std::function<void()> done = {});

// Returns once every warm-up started has finished (at once when none is running).
void waitUntilFinished();

// The image names the warm-up decodes, in the order the detail screen asks for them.
const char* const* imageNames();

// The text part of the warm-up alone, at the given drawing scale: each of the detail screen's
// fonts with its texts, one text per hold of the text engine.
void warmUpTexts(double scale);

}  // namespace first_query_warm_up

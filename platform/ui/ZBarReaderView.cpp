/*
 * A view that passes frames from its FrameSource (camera, photo files, handed-over frames) to a
 * ZBarReader while running, and sends any codes found, with their frame, to the delegate. start
 * and stop, guarded by running_, add the view to and remove it from a file-level list of running
 * readers; visibleReader searches that list newest first, and the destructor also removes the
 * view. A camera that is switched off or fails to open still leaves the view running, so photos
 * and handed-over frames are read.
 */
#include "platform/ui/ZBarReaderView.h"

#include <algorithm>

#include "platform/core/Color.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewTree.h"

namespace plat {
namespace {

std::vector<ZBarReaderView*>& runningReaders() {
    // Kept in start order; start returns early on a running view, so the list holds no duplicate.
    static std::vector<ZBarReaderView*> list;
    return list;
}

void forget(ZBarReaderView* reader) {
    auto& list = runningReaders();
    list.erase(std::remove(list.begin(), list.end(), reader), list.end());
}

}  // namespace

ZBarReaderView::ZBarReaderView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::clear());
    // Frames reach the handler on the main thread, so reading and the delegate stay there.
    source_.setFrameHandler([this](const ScanFrame& f, FrameOrigin) { readFrame(f); });
}

// Forgets the view and clears the handler first, so no frame reaches a view being destroyed, then
// stops and closes the source.
ZBarReaderView::~ZBarReaderView() {
    forget(this);
    source_.setFrameHandler(nullptr);
    source_.stopCapture();
    source_.closeCamera();
}

void ZBarReaderView::start() {
    if (running_) return;
    running_ = true;
    runningReaders().push_back(this);
    cameraError_.clear();
    // With the camera switched off, the view runs with cameraError_ left empty.
    if (FrameSource::cameraSwitchedOff()) return;
    if (source_.openCamera() == CameraStatus::Opened && source_.startCapture()) {
        cameraOpen_ = true;
        return;
    }
    cameraError_ = source_.cameraError();
    log::info("reader view without camera: " + cameraError_);
    source_.closeCamera();
}

void ZBarReaderView::stop() {
    if (!running_) return;
    running_ = false;
    forget(this);
    if (cameraOpen_) {
        source_.stopCapture();
        source_.closeCamera();
        cameraOpen_ = false;
    }
}

bool ZBarReaderView::scanImageFile(const std::string& path) {
    if (!running_) return false;
    return source_.scanImageFile(path);
}

bool ZBarReaderView::offerCameraFrame(ScanFrame frame) {
    if (!running_) return false;
    return source_.offerCameraFrame(std::move(frame));
}

void ZBarReaderView::readFrame(const ScanFrame& frame) {
    // Frames arriving after stop are dropped. With no delegate, found codes are discarded.
    if (!running_ || frame.empty()) return;
    const auto symbols = scanner_.scan(frame.view());
    if (symbols.empty() || !readerDelegate_) return;
    readerDelegate_->readerViewDidReadSymbols(*this, symbols, frame);
}

ZBarReaderView* ZBarReaderView::visibleReader() {
    const auto& list = runningReaders();
    // Reverse order puts the most recently started first; the view must be in a window and
    // effectively visible.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->window() && isEffectivelyVisible(**it)) return *it;
    }
    return nullptr;
}

}  // namespace plat

#pragma once
// A camera reader view over zbar: while it runs, every frame of the camera (and every photo
// handed to it, as the driver's `scan IMAGE` does) is read with zbar, and the codes of a frame
// that holds any go to the read delegate on the main thread. It reads on until stopped; the
// owner decides which reads count. It draws nothing of its own but its background (the camera
// picture's place).
//
// With the environment variable TARVIO_CAMERA_DEVICE set to "none" it opens no camera and
// reads photos only (headless runs, demos); a camera that cannot be opened is logged and
// photos are still read.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/BarcodeScanResult.h"
#include "platform/services/FrameSource.h"
#include "platform/services/ZBarReader.h"
#include "platform/ui/View.h"

namespace plat {

class ZBarReaderView;

class ZBarReaderViewDelegate {
  public:
    virtual ~ZBarReaderViewDelegate() = default;
    // The codes found in one frame (never empty), and that frame.
    virtual void readerViewDidReadSymbols(ZBarReaderView& readerView,
                                          const std::vector<BarcodeScanResult>& symbols,
                                          const ScanFrame& image) = 0;
};

class ZBarReaderView : public View {
  public:
    explicit ZBarReaderView(const Rect& frame = Rect());
    ~ZBarReaderView() override;

    // Not owned; the owner clears it before it goes.
    void setReaderDelegate(ZBarReaderViewDelegate* delegate) { readerDelegate_ = delegate; }
    ZBarReaderViewDelegate* readerDelegate() const { return readerDelegate_; }

    // The reader's selection and hidden-data prefixes.
    ZBarReader& scanner() { return scanner_; }

    // 0 off, 1 on, 2 automatic. There is no torch here; the mode is kept for the owner.
    void setTorchMode(int mode) { torchMode_ = mode; }
    int torchMode() const { return torchMode_; }

    // Opens the camera and reads its frames (and photos) until stop(). Starting a running view,
    // or stopping a stopped one, does nothing.
    void start();
    void stop();
    bool isRunning() const { return running_; }
    // Why the camera is not in use while running (empty when it is, or none was asked for).
    const std::string& cameraError() const { return cameraError_; }

    // Reads a photo (PNG or JPEG) as a camera frame, before returning: its codes go to the
    // delegate. False, with nothing read, when the view is not running or the file is no
    // readable picture.
    bool scanImageFile(const std::string& path);
    // Hands one camera picture over as the camera would (stand-in cameras, tests).
    bool offerCameraFrame(ScanFrame frame);

    // The running reader view shown in a window most recently started, or null.
    static ZBarReaderView* visibleReader();

  private:
    void readFrame(const ScanFrame& frame);

    ZBarReaderViewDelegate* readerDelegate_ = nullptr;
    ZBarReader scanner_;
    FrameSource source_;
    int torchMode_ = 0;
    bool running_ = false;
    bool cameraOpen_ = false;
    std::string cameraError_;
};

}  // namespace plat

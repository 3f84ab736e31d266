#pragma once
// The scanning screen's "camera": a source of still frames. Frames come from image files
// handed to it (a chosen or dropped photo) and, where the machine has one, from a V4L2 video
// device read through zbar's video support. Frames reach the frame handler on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/services/ScanFrame.h"

namespace plat {

enum class CameraStatus {
    Opened,
    NoDevice,      // no video device at that path
    NotPermitted,  // the device exists but this user may not use it
    CannotOpen,    // the device would not open or offers no usable picture format
};

enum class FrameOrigin { Camera, ImageFile };

class FrameSource {
  public:
    using FrameHandler = std::function<void(const ScanFrame& frame, FrameOrigin origin)>;
    // The camera stopped delivering (the device went away or failed); on the main thread.
    using CameraFailureHandler = std::function<void(const std::string& reason)>;

    FrameSource();
    ~FrameSource();  // stops and closes the camera
    FrameSource(const FrameSource&) = delete;
    FrameSource& operator=(const FrameSource&) = delete;

    void setFrameHandler(FrameHandler handler);
    void setCameraFailureHandler(CameraFailureHandler handler);

    // Loads the image file (PNG or JPEG) and hands it to the frame handler before returning. False,
    // and nothing handed over, when the file is no readable image.
    bool scanImageFile(const std::string& path);

    // The camera device: $TARVIO_CAMERA_DEVICE, else the first /dev/videoN present, else
    // /dev/video0.
    static std::string defaultCameraDevice();
    // Whether there is a camera to try: one named by TARVIO_CAMERA_DEVICE (its failures are
    // the camera alert's), or a videoN device present. False on a desktop without any camera,
    // where scanning is by photos only.
    static bool cameraPresent();
    // Where the videoN devices are looked for ("/dev"); a stand-in folder lets tests be a
    // machine with or without a camera.
    static void setDeviceDirectory(const std::string& directory);
    // Whether TARVIO_CAMERA_DEVICE is "none": photos only, no camera is to be opened (headless
    // runs, demos).
    static bool cameraSwitchedOff();

    // Opens the device (the default one for an empty path). Anything but Opened means the
    // camera cannot be used; cameraError() then says why.
    CameraStatus openCamera(const std::string& device = {});
    bool isCameraOpen() const;
    const std::string& cameraError() const { return cameraError_; }

    // Starts delivering camera frames (the newest one only while the handler is busy).
    bool startCapture();
    // While paused, frames are dropped; capture itself keeps running.
    void setPaused(bool paused) { paused_ = paused; }
    bool isPaused() const { return paused_; }
    void stopCapture();
    void closeCamera();

    // Hands one camera frame on to the main thread, as the capture thread does with every
    // picture: dropped while paused or while the previous frame is still with the handler.
    // Any thread; stand-in cameras (tests, the driver) feed frames through it. Returns whether
    // the frame was taken.
    bool offerCameraFrame(ScanFrame frame);

  private:
    struct Shared;
    void captureLoop();

    std::shared_ptr<Shared> shared_;  // what posted frames need; outlives this object if need be
    void* video_ = nullptr;           // zbar_video_t*
    std::string cameraError_;
    std::thread capture_;
    std::atomic<bool> capturing_{false};
    std::atomic<bool> paused_{false};
};

}  // namespace plat

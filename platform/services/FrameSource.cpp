/*
 * Supplies still frames from two places: image files, which reach the frame handler at once on the
 * caller's thread, and a video device read through zbar on a capture thread of its own. The calls
 * run in order: openCamera checks the device with stat and open, then sets up a zbar video reader;
 * startCapture starts the thread; stopCapture and closeCamera undo them. Camera frames and
 * failures reach the handlers through the main run loop. Those posted tasks hold only a weak
 * pointer to Shared, which keeps the handlers and the flag that lets at most one frame wait at a
 * time.
 */
#include "platform/services/FrameSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/services/ZBarLibrary.h"

// zbar.h puts its C interface into namespace zbar when read as C++.
using namespace zbar;

namespace plat {

// Held by shared_ptr so posted tasks can check through a weak_ptr whether it is still there; the
// mutex guards only the two handlers, since framePending is atomic.
struct FrameSource::Shared {
    std::mutex mutex;
    FrameHandler frameHandler;
    CameraFailureHandler failureHandler;
    std::atomic<bool> framePending{false};
};

namespace {

// zbar's functions; reached only once openCamera has loaded them.
const ZBarLibrary& zb() {
    // Dereferences without a check, so it may only be reached after ZBarLibrary::get has succeeded
    // in openCamera.
    return *ZBarLibrary::get();
}

zbar_video_t* videoOf(void* p) {
    return static_cast<zbar_video_t*>(p);
}

// The fourcc for 8-bit gray: one byte per pixel, which is why captureLoop copies exactly
// width*height bytes.
constexpr unsigned long kY800 = zbar_fourcc('Y', '8', '0', '0');

// zbar's error texts run over several indented lines; one line reads better in the log.
std::string videoError(const zbar_video_t* video) {
    const char* text = zb()._zbar_error_string(video, 0);
    std::string out;
    bool space = false;
    // Every run of spaces, tabs and newlines becomes one space, and leading and trailing runs
    // vanish: "  cannot\n    open\n" becomes "cannot open". A null text gives "".
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n' || *p == ' ' || *p == '\t') {
            // A run seen before any text leaves space false, so no leading space is written.
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += *p;
    }
    return out;
}

}  // namespace

FrameSource::FrameSource() : shared_(std::make_shared<Shared>()) {}

FrameSource::~FrameSource() {
    closeCamera();
}

void FrameSource::setFrameHandler(FrameHandler handler) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->frameHandler = std::move(handler);
}

void FrameSource::setCameraFailureHandler(CameraFailureHandler handler) {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->failureHandler = std::move(handler);
}

bool FrameSource::scanImageFile(const std::string& path) {
    std::string error;
    auto frame = ScanFrame::fromImageFile(path, &error);
    if (!frame) {
        log::debug(strformat("image for scanning not readable: %s", error.c_str()));
        return false;
    }
    // Copies the handler under the lock and calls it outside, so a handler that calls
    // setFrameHandler does not deadlock.
    FrameHandler handler;
    {
        std::lock_guard<std::mutex> lock(shared_->mutex);
        handler = shared_->frameHandler;
    }
    if (handler) handler(*frame, FrameOrigin::ImageFile);
    return true;
}

namespace {

// The folder can be changed from any thread by setDeviceDirectory, so every read goes through
// deviceDir under this mutex.
std::mutex deviceDirectoryMutex;
std::string deviceDirectory = "/dev";

std::string deviceDir() {
    std::lock_guard<std::mutex> lock(deviceDirectoryMutex);
    return deviceDirectory;
}

// The first videoN device present in the device folder.
std::optional<std::string> firstVideoDevice() {
    const std::string dir = deviceDir();
    // Only video0 to video9 are tried; with video0 absent and video2 present, the result is
    // "<dir>/video2".
    for (int i = 0; i < 10; ++i) {
        const std::string path = dir + "/video" + std::to_string(i);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) return path;
    }
    return std::nullopt;
}

}  // namespace

void FrameSource::setDeviceDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(deviceDirectoryMutex);
    deviceDirectory = directory;
}

std::string FrameSource::defaultCameraDevice() {
    // A non-empty environment value wins as it stands, even "none"; cameraPresent and
    // cameraSwitchedOff are the calls that read "none" as off.
    if (const char* env = std::getenv("TARVIO_CAMERA_DEVICE"); env && *env) return env;
    return firstVideoDevice().value_or(deviceDir() + "/video0");
}

bool FrameSource::cameraPresent() {
    if (const char* env = std::getenv("TARVIO_CAMERA_DEVICE"); env && *env)
        return std::string(env) != "none";
    return firstVideoDevice().has_value();
}

bool FrameSource::cameraSwitchedOff() {
    const char* device = std::getenv("TARVIO_CAMERA_DEVICE");
    return device && std::string(device) == "none";
}

CameraStatus FrameSource::openCamera(const std::string& requested) {
    closeCamera();
    cameraError_.clear();
    // Clearing the error first means cameraError() speaks only of this attempt.
    const std::string device = requested.empty() ? defaultCameraDevice() : requested;

    // Tell "no camera" and "not allowed" apart before zbar, whose errors do not.
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0) {
        cameraError_ = strformat("no camera at %s", device.c_str());
        return CameraStatus::NoDevice;
    }
    // The descriptor is only a permission probe and is closed at once; O_NONBLOCK keeps the open
    // from waiting on the device.
    const int fd = ::open(device.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        cameraError_ = strformat("cannot open %s: %s", device.c_str(), std::strerror(err));
        // EACCES and EPERM become NotPermitted; any other errno, such as EBUSY, becomes
        // CannotOpen.
        return (err == EACCES || err == EPERM) ? CameraStatus::NotPermitted
                                               : CameraStatus::CannotOpen;
    }
    ::close(fd);

    std::string why;
    if (!ZBarLibrary::get(&why)) {
        cameraError_ = "the camera reader cannot be loaded: " + why;
        return CameraStatus::CannotOpen;
    }
    zbar_video_t* video = zb().zbar_video_create();
    if (!video) {
        cameraError_ = "cannot create video reader";
        return CameraStatus::CannotOpen;
    }
    // Only a request; the size the device delivers is read from each image in captureLoop.
    zb().zbar_video_request_size(video, 1280, 720);
    if (zb().zbar_video_open(video, device.c_str()) != 0) {
        cameraError_ =
            strformat("cannot open %s as a camera: %s", device.c_str(), videoError(video).c_str());
        zb().zbar_video_destroy(video);
        return CameraStatus::CannotOpen;
    }
    // No window to share a format with: zbar picks the device format best for reading codes.
    if (zb().zbar_negotiate_format(video, nullptr) != 0) {
        cameraError_ = strformat("camera %s offers no usable picture format: %s", device.c_str(),
                                 videoError(video).c_str());
        zb().zbar_video_destroy(video);
        return CameraStatus::CannotOpen;
    }
    // video_ is set only once every step has succeeded, so isCameraOpen never reports a
    // half-opened reader.
    video_ = video;
    return CameraStatus::Opened;
}

bool FrameSource::isCameraOpen() const {
    return video_ != nullptr;
}

bool FrameSource::startCapture() {
    if (!video_) return false;
    // A second call while running neither starts a second thread nor re-enables the stream.
    if (capturing_) return true;
    if (zb().zbar_video_enable(videoOf(video_), 1) != 0) {
        cameraError_ = strformat("camera would not start: %s", videoError(videoOf(video_)).c_str());
        return false;
    }
    capturing_ = true;
    // capturing_ is set before the thread starts so the loop condition is already true on its
    // first check.
    capture_ = std::thread([this] { captureLoop(); });
    return true;
}

void FrameSource::captureLoop() {
    zbar_video_t* video = videoOf(video_);
    std::weak_ptr<Shared> weak = shared_;
    while (capturing_) {
        // Blocks until the device has the next picture.
        zbar_image_t* image = zb().zbar_video_next_image(video);
        if (!image) {
            if (!capturing_) break;
            const std::string reason = videoError(video);
            // Clearing the flag here lets stopCapture still join the ended thread; the failure
            // handler then runs later on the main thread, only if Shared still exists.
            capturing_ = false;
            RunLoop::main().post([weak, reason] {
                auto shared = weak.lock();
                if (!shared) return;
                CameraFailureHandler handler;
                {
                    std::lock_guard<std::mutex> lock(shared->mutex);
                    handler = shared->failureHandler;
                }
                if (handler) handler(reason);
            });
            break;
        }
        // Drop frames while paused or while the main thread still has the last one, before
        // paying for the conversion.
        if (paused_ || shared_->framePending) {
            zb().zbar_image_destroy(image);
            continue;
        }
        zbar_image_t* gray = zb().zbar_image_convert(image, kY800);
        zb().zbar_image_destroy(image);  // gives the buffer back to the device
        if (!gray) continue;
        ScanFrame frame;
        frame.width = static_cast<int>(zb().zbar_image_get_width(gray));
        frame.height = static_cast<int>(zb().zbar_image_get_height(gray));
        const auto* data = static_cast<const std::uint8_t*>(zb().zbar_image_get_data(gray));
        const std::size_t size = static_cast<std::size_t>(frame.width) * frame.height;
        // A gray image shorter than width*height bytes leaves pixels empty instead of reading past
        // its buffer.
        if (data && size > 0 && zb().zbar_image_get_data_length(gray) >= size) {
            frame.pixels.assign(data, data + size);
        }
        zb().zbar_image_destroy(gray);
        offerCameraFrame(std::move(frame));
    }
}

bool FrameSource::offerCameraFrame(ScanFrame frame) {
    if (frame.empty() || paused_) return false;
    // Only one frame waits for the main thread at a time: a slow handler sees the newest
    // picture next instead of a growing queue of old ones.
    bool expected = false;
    // Exactly one caller wins the false-to-true exchange; the rest drop their frame and return
    // false.
    if (!shared_->framePending.compare_exchange_strong(expected, true)) return false;
    std::weak_ptr<Shared> weak = shared_;
    RunLoop::main().post([weak, frame = std::move(frame)] {
        auto shared = weak.lock();
        if (!shared) return;
        FrameHandler handler;
        {
            std::lock_guard<std::mutex> lock(shared->mutex);
            handler = shared->frameHandler;
        }
        if (handler) handler(frame, FrameOrigin::Camera);
        // Cleared only after the handler returns, so frames arriving while it runs are dropped
        // rather than queued.
        shared->framePending = false;
    });
    return true;
}

void FrameSource::stopCapture() {
    // With no thread running (never started, or already joined), only the flag is cleared.
    if (!capture_.joinable()) {
        capturing_ = false;
        return;
    }
    capturing_ = false;
    // The device delivers a picture every frame period, so the loop sees the flag soon.
    capture_.join();
    if (video_) zb().zbar_video_enable(videoOf(video_), 0);
    // A frame posted but not yet handled would otherwise leave the flag set and block every frame
    // after a restart.
    shared_->framePending = false;
}

void FrameSource::closeCamera() {
    stopCapture();
    if (video_) {
        zb().zbar_video_destroy(videoOf(video_));
        video_ = nullptr;
    }
}

}  // namespace plat

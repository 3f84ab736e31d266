/*
 * Fetches pictures by web address, checks and decodes PNG and JPEG bodies, and keeps decoded
 * images in a cache evicted oldest-first. loadImage answers from the cache or queues the
 * completion under its address; only the first request for an address starts an HTTP GET. The
 * response is checked for status, size and kind, decoded on the global dispatch queue, and
 * returned to the main run loop, where finish caches a success and calls every waiting completion.
 * A weak pointer to alive_ makes every deferred step do nothing once the loader is gone.
 */
#include "platform/services/ImageLoader.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/net/URLSessionManager.h"
#include "platform/net/URLUtils.h"

namespace plat {

namespace {

// Pictures larger than kMaxPixels are refused from their headers, before any pixel memory is
// taken (a small compressed body can otherwise claim gigabytes).
constexpr std::uint64_t kMaxPixels = ImageLoader::kMaxPixels;

// Compares the eight-byte PNG file signature; shorter bodies are not PNG.
bool looksLikePNG(const std::string& body) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    return body.size() >= 8 && body.compare(0, 8, kSignature, 8) == 0;
}

bool looksLikeJPEG(const std::string& body) {
    return body.size() >= 3 && static_cast<unsigned char>(body[0]) == 0xFF &&
           static_cast<unsigned char>(body[1]) == 0xD8 &&
           static_cast<unsigned char>(body[2]) == 0xFF;
}

// Reads four bytes most significant first: bytes 00 00 05 00 give 1280. The caller ensures at+4
// fits.
std::uint32_t bigEndian32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

std::shared_ptr<const Image> decodePNG(const std::string& body) {
    // The IHDR chunk comes first: width and height at bytes 16-23.
    if (body.size() < 24 || body.compare(12, 4, "IHDR") != 0) return nullptr;
    const std::uint64_t w = bigEndian32(body, 16), h = bigEndian32(body, 20);
    // Computed in 64 bits, so 5000x4000 = 20,000,000 exceeds 16,777,216 and is refused, and even
    // 4294967295 squared cannot wrap.
    if (w == 0 || h == 0 || w * h > kMaxPixels) return nullptr;
    return Image::fromPNGData(body);
}

struct JPEGError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default error exit ends the process; jumping back to decodeJPEG turns any decoding
// error into a null result.
void jpegFail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGError*>(info->err)->jump, 1);
}

// Swallows libjpeg's warnings and trace messages instead of printing them.
void jpegQuiet(j_common_ptr, int) {}

std::shared_ptr<const Image> decodeJPEG(const std::string& body) {
    jpeg_decompress_struct info{};
    JPEGError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    // Everything with a destructor is made before the jump point, so a jump back skips none.
    std::vector<std::uint32_t> argb;
    std::vector<unsigned char> row;
    int width = 0, height = 0;
    // Returns nonzero when jpegFail jumps here from any libjpeg call below, including
    // start_decompress and read_scanlines.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(body.data()),
                 static_cast<unsigned long>(body.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        static_cast<std::uint64_t>(info.image_width) * info.image_height > kMaxPixels) {
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Asking for RGB makes gray JPEGs come out with three bytes per pixel too, matching the row
    // packing below.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = static_cast<int>(info.output_width);
    height = static_cast<int>(info.output_height);
    argb.resize(static_cast<std::size_t>(width) * height);
    row.resize(static_cast<std::size_t>(width) * 3);
    while (info.output_scanline < info.output_height) {
        // Taken before reading, since jpeg_read_scanlines advances output_scanline.
        const auto y = info.output_scanline;
        unsigned char* rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
        for (int x = 0; x < width; ++x) {
            // Packs opaque ARGB: red 0x12, green 0x34, blue 0x56 give 0xFF123456.
            argb[static_cast<std::size_t>(y) * width + x] =
                0xFF000000u | (std::uint32_t(row[x * 3]) << 16) |
                (std::uint32_t(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Image::fromPixels(width, height, std::move(argb));
}

std::shared_ptr<URLSessionManager> imageSession() {
    // One session is made on first use and serves every loader.
    static auto session = std::make_shared<URLSessionManager>();
    return session;
}

}  // namespace

std::shared_ptr<const Image> ImageLoader::decodePicture(const std::string& body) {
    // Chosen by leading bytes, not by address or content type.
    if (looksLikePNG(body)) return decodePNG(body);
    if (looksLikeJPEG(body)) return decodeJPEG(body);
    return nullptr;
}

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader() = default;
ImageLoader::~ImageLoader() = default;

bool ImageLoader::isLoadableURL(const std::string& url) {
    return url::isWebAddress(url);
}

std::shared_ptr<const Image> ImageLoader::cachedImage(const std::string& url) const {
    // A lookup does not refresh the entry's age, so eviction follows first insertion, not last
    // use.
    auto it = cache_.find(url);
    return it == cache_.end() ? nullptr : it->second;
}

void ImageLoader::clearCache() {
    cache_.clear();
    cacheOrder_.clear();
}

void ImageLoader::setCacheCapacity(std::size_t count) {
    capacity_ = count;
    // Drops oldest entries until the count fits; a capacity of 0 empties the cache.
    while (cache_.size() > capacity_ && !cacheOrder_.empty()) {
        cache_.erase(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
}

void ImageLoader::remember(const std::string& url, std::shared_ptr<const Image> image) {
    if (capacity_ == 0) return;
    // Replacing an image for a known address keeps its old place in the age order.
    if (cache_.count(url) == 0) cacheOrder_.push_back(url);
    cache_[url] = std::move(image);
    setCacheCapacity(capacity_);
}

void ImageLoader::loadImage(const std::string& url, Completion completion) {
    // Every deferred step checks this first, so nothing touches the loader after it is destroyed.
    std::weak_ptr<int> alive = alive_;
    if (!isLoadableURL(url)) {
        RunLoop::main().post([alive, completion, url] {
            if (!alive.expired() && completion) completion(nullptr, url);
        });
        return;
    }
    if (auto hit = cachedImage(url)) {
        RunLoop::main().post([alive, completion, url, hit] {
            if (!alive.expired() && completion) completion(hit, url);
        });
        return;
    }
    // Completions are grouped by address; a request already waiting just adds itself.
    auto& queue = waiting_[url];
    queue.push_back(std::move(completion));
    if (queue.size() > 1) return;  // joins the transfer on its way

    ++transfers_;
    HTTPRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutInterval = kTimeoutSeconds;
    request.headers["Accept"] = "image/png, image/jpeg, image/*;q=0.8";
    // Captured now, so a later setMaxBodyBytes does not change this transfer.
    const std::size_t limit = maxBodyBytes_;
    // Cut off on the network as the bytes arrive (or from the declared length), so a huge
    // "picture" never fills the memory first.
    request.maxResponseBytes = limit;
    auto task = imageSession()->dataTaskWithRequest(
        request, [this, alive, url, limit](const std::optional<HTTPResponse>& response,
                                           const std::optional<nlohmann::json>& /*object*/,
                                           const std::optional<HTTPError>& error) {
            if (alive.expired()) return;
            // The JSON reader rejects every picture; only a transport failure or a bad status
            // counts here.
            const bool transportFailed = error && !error->response;
            // An error that carries a response, as the JSON reader gives for any picture body,
            // still counts as success when the status is 2xx.
            const bool ok = response && !transportFailed && response->statusCode >= 200 &&
                            response->statusCode < 300;
            if (!ok) {
                log::debug(strformat("image %s not loaded: %s", url.c_str(),
                                     error ? error->description().c_str() : "bad status"));
                finish(url, nullptr);
                return;
            }
            if (response->body.size() > limit ||
                (!looksLikePNG(response->body) && !looksLikeJPEG(response->body))) {
                log::debug(strformat("image %s: %zu bytes, not a picture within the limit",
                                     url.c_str(), response->body.size()));
                finish(url, nullptr);
                return;
            }
            // Copied into a shared string so the background task owns the body after the response
            // is gone.
            auto body = std::make_shared<std::string>(response->body);
            DispatchQueue::global().async([this, alive, url, body] {
                auto image = decodePicture(*body);
                RunLoop::main().post([this, alive, url, image] {
                    if (alive.expired()) return;
                    finish(url, image);
                });
            });
        });
    task->resume();
}

void ImageLoader::finish(const std::string& url, std::shared_ptr<const Image> image) {
    if (image) remember(url, image);
    auto it = waiting_.find(url);
    if (it == waiting_.end()) return;
    // Moved out and erased before calling, so a completion that asks for the same address again
    // starts a new transfer instead of joining a vector being iterated.
    auto completions = std::move(it->second);
    waiting_.erase(it);
    for (auto& completion : completions)
        if (completion) completion(image, url);
}

}  // namespace plat

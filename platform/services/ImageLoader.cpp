#include "platform/services/ImageLoader.h"

#include <algorithm>

#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/StringFormat.h"
#include "platform/net/URLSessionManager.h"
#include "platform/net/URLUtils.h"

namespace plat {

namespace {

bool looksLikePNG(const std::string& body) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    return body.size() >= 8 && body.compare(0, 8, kSignature, 8) == 0;
}

std::shared_ptr<URLSessionManager> imageSession() {
    static auto session = std::make_shared<URLSessionManager>();
    return session;
}

}  // namespace

ImageLoader& ImageLoader::shared() {
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader() = default;
ImageLoader::~ImageLoader() = default;

bool ImageLoader::isLoadableURL(const std::string& url) {
    auto parts = url::parse(url);
    return parts && (parts->scheme == "http" || parts->scheme == "https") && !parts->host.empty();
}

std::shared_ptr<const Image> ImageLoader::cachedImage(const std::string& url) const {
    auto it = cache_.find(url);
    return it == cache_.end() ? nullptr : it->second;
}

void ImageLoader::clearCache() {
    cache_.clear();
    cacheOrder_.clear();
}

void ImageLoader::setCacheCapacity(std::size_t count) {
    capacity_ = count;
    while (cache_.size() > capacity_ && !cacheOrder_.empty()) {
        cache_.erase(cacheOrder_.front());
        cacheOrder_.pop_front();
    }
}

void ImageLoader::remember(const std::string& url, std::shared_ptr<const Image> image) {
    if (capacity_ == 0) return;
    if (cache_.count(url) == 0) cacheOrder_.push_back(url);
    cache_[url] = std::move(image);
    setCacheCapacity(capacity_);
}

void ImageLoader::loadImage(const std::string& url, Completion completion) {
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
    auto& queue = waiting_[url];
    queue.push_back(std::move(completion));
    if (queue.size() > 1) return;  // joins the transfer on its way

    ++transfers_;
    HTTPRequest request;
    request.method = "GET";
    request.url = url;
    request.timeoutInterval = kTimeoutSeconds;
    request.headers["Accept"] = "image/png, image/*;q=0.8";
    const std::size_t limit = maxBodyBytes_;
    auto task = imageSession()->dataTaskWithRequest(
        request, [this, alive, url, limit](const std::optional<HTTPResponse>& response,
                                           const std::optional<nlohmann::json>& /*object*/,
                                           const std::optional<HTTPError>& error) {
            if (alive.expired()) return;
            // The JSON reader rejects every picture; only a transport failure or a bad status
            // counts here.
            const bool transportFailed = error && !error->response;
            const bool ok = response && !transportFailed && response->statusCode >= 200 &&
                            response->statusCode < 300;
            if (!ok) {
                log::debug(strformat("image %s not loaded: %s", url.c_str(),
                                     error ? error->description().c_str() : "bad status"));
                finish(url, nullptr);
                return;
            }
            if (response->body.size() > limit || !looksLikePNG(response->body)) {
                log::debug(strformat("image %s: %zu bytes, not a picture within the limit",
                                     url.c_str(), response->body.size()));
                finish(url, nullptr);
                return;
            }
            auto body = std::make_shared<std::string>(response->body);
            DispatchQueue::global().async([this, alive, url, body] {
                auto image = Image::fromPNGData(*body);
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
    auto completions = std::move(it->second);
    waiting_.erase(it);
    for (auto& completion : completions)
        if (completion) completion(image, url);
}

}  // namespace plat

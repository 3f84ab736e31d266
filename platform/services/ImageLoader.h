#pragma once
// Loads pictures from web addresses (http and https only) with a memory cache by address:
// GET through the HTTP client's network thread, decoded on a background queue, handed over on
// the main run loop. A failed transfer, a status outside 200-299, a body that is no PNG or
// JPEG picture (or one of more than 16 million pixels) or a body over the size limit all give
// no image (the caller keeps its placeholder). The size limit ends the transfer as soon as the
// declared length or the bytes that have arrived pass it. Failures are not cached, so a later
// request tries again. Requests for an address already on
// its way wait for that transfer instead of starting another. Main thread only.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace plat {

class ImageLoader {
  public:
    // The image, or null when there is none to show; the address as asked.
    using Completion =
        std::function<void(std::shared_ptr<const Image> image, const std::string& url)>;

    static constexpr std::size_t kDefaultMaxBodyBytes = 5 * 1024 * 1024;
    static constexpr std::size_t kDefaultCacheCapacity = 64;
    static constexpr double kTimeoutSeconds = 20;

    static ImageLoader& shared();
    ImageLoader();
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Whether the address is one this loader fetches: http or https with a host.
    static bool isLoadableURL(const std::string& url);

    // Calls completion on the main run loop, never before returning: at once from the cache,
    // else when the transfer ends. Addresses that are not loadable answer null.
    void loadImage(const std::string& url, Completion completion);

    // Shows placeholder in the view now and the picture once it has arrived, unless the view
    // has been given another address (or has gone) in the meantime. An empty or unloadable
    // address, or a failure, leaves the placeholder.
    // Any view with setImage(std::shared_ptr<const Image>) (plat::ImageView): a template, so
    // that the services stay below the view toolkit and need it only where it is used.
    template <class PictureView>
    void setImageWithURL(const std::shared_ptr<PictureView>& view, const std::string& url,
                         std::shared_ptr<const Image> placeholder) {
        if (!view) return;
        view->setImage(placeholder);
        viewURLs_[view.get()] = url;
        if (!isLoadableURL(url)) return;
        std::weak_ptr<PictureView> weak = view;
        const void* key = view.get();
        loadImage(url,
                  [this, weak, key](std::shared_ptr<const Image> image, const std::string& asked) {
                      auto target = weak.lock();
                      if (!target) return;
                      auto it = viewURLs_.find(key);
                      if (it == viewURLs_.end() || it->second != asked)
                          return;  // given another address
                      if (image) target->setImage(std::move(image));
                  });
    }

    // A PNG or JPEG body as a picture; null for anything else, for a damaged picture and for
    // one of more than kMaxPixels pixels (refused from its header).
    static std::shared_ptr<const Image> decodePicture(const std::string& body);
    static constexpr std::uint64_t kMaxPixels = 16u * 1024 * 1024;

    std::shared_ptr<const Image> cachedImage(const std::string& url) const;
    void clearCache();
    std::size_t cacheCount() const { return cache_.size(); }
    void setCacheCapacity(std::size_t count);
    void setMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }
    std::size_t maxBodyBytes() const { return maxBodyBytes_; }
    // Transfers started so far (cache hits and joined requests start none).
    std::size_t transfersStarted() const { return transfers_; }

  private:
    void finish(const std::string& url, std::shared_ptr<const Image> image);
    void remember(const std::string& url, std::shared_ptr<const Image> image);

    std::size_t maxBodyBytes_ = kDefaultMaxBodyBytes;
    std::size_t capacity_ = kDefaultCacheCapacity;
    std::size_t transfers_ = 0;
    std::map<std::string, std::shared_ptr<const Image>> cache_;
    std::deque<std::string> cacheOrder_;  // oldest first
    std::map<std::string, std::vector<Completion>> waiting_;
    std::map<const void*, std::string> viewURLs_;  // the address each view shows last
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace plat

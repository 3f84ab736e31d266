/*
 * Builds the app's shared HTTP client from the settings' base address. The constructor registers
 * record classes, reads the adapter list from the bundle, clears the base address's cookies and
 * caps concurrent tasks. It then sets up the answer reader, the request writer and an uploader
 * that shares both. Helpers read loosely typed adapter entries into mapping models and give an
 * empty model for an index past the end.
 */
#include "net/NetHttpClient.h"

#include <cstdlib>

#include "net/NetAddress.h"
#include "net/NetRecords.h"
#include "net/pipeline/NetUploader.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/JsonInput.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HTTPCookieStorage.h"
#include "util/TLHelper.h"

using plat::textOf;

namespace {

// "RequestType" may be a number or a numeric text; anything else reads as 0.
std::int64_t integerOf(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number()) return static_cast<std::int64_t>(it->get<double>());
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    // For example, 3.9 truncates to 3, true gives 1, "12abc" reads as 12 through strtoll, and
    // "abc" or null reads as 0.
    if (it->is_string()) return std::strtoll(it->get<std::string>().c_str(), nullptr, 10);
    return 0;
}

// The base address without trailing "/": requests join it and a path with "/", and a base
// written as "http://host/" would otherwise send every request to "//drug/query".
std::string withoutTrailingSlash(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

}  // namespace

NetHttpClient& NetHttpClient::sharedHTTPClient() {
    // Made with make_shared and held until exit, so DataManager can take shared ownership through
    // shared_from_this.
    static const std::shared_ptr<NetHttpClient> client = std::make_shared<NetHttpClient>(
        plat::Settings::shared().value(plat::setting::kServerBaseURL));
    return *client;
}

std::string NetHttpClient::absoluteURL(const std::string& address) const {
    return net_address::join(rootUrl(), address);
}

NetHttpClient::NetHttpClient(const std::string& baseURL)
    : plat::HTTPClient(withoutTrailingSlash(baseURL)) {
    // The adapter list names response classes; they must be buildable by name.
    registerNetRecords();
    initMappingList();
    // rootUrl() is already trimmed here, so cookies are cleared for the same base the requests
    // use, and each new client starts without them.
    deleteCookies();
    setMaxConcurrentTasks(kMaxConcurrentOperations);

    auto reader = responseSerializer();
    reader->addAcceptableContentTypes({"application/json", "text/plain", "text/html"});

    // One writer serves both this client and its uploader, so both send the same Accept, form
    // Content-Type, User-Agent and time-out.
    auto writer = std::make_shared<plat::HTTPRequestSerializer>();
    writer->setValueForHTTPHeaderField("*/*", "Accept");
    writer->setValueForHTTPHeaderField("application/x-www-form-urlencoded; charset=utf-8",
                                       "Content-Type");
    writer->setValueForHTTPHeaderField(TLHelper::sharedTLHelper().customUserAgent(), "User-Agent");
    writer->setTimeoutInterval(kTimeoutSeconds);
    setRequestSerializer(writer);

    auto uploader = std::make_shared<NetUploader>(rootUrl());
    uploader->setRequestSerializer(writer);
    // The uploader also reuses this client's answer reader, with the content types just added.
    uploader->setResponseSerializer(reader);
    netUploader_ = std::move(uploader);
}

void NetHttpClient::initMappingList() {
    // Cleared first, so calling this again replaces the list instead of appending, and a missing
    // list leaves it empty.
    adapterMappingList_.clear();
    auto list = plat::Bundle::main().propertyList("NetAdapterList");
    if (!list || !list->is_array()) return;
    for (const auto& entry : *list) {
        // A non-object entry is skipped without a placeholder, so every later model sits one
        // position earlier than its entry in the bundle's list.
        if (!entry.is_object()) continue;
        NetMappingModel model;
        model.requestDTO = textOf(entry, "RequestDTO");
        model.responseDTO = textOf(entry, "ResponseDTO");
        model.pathPattern = textOf(entry, "PathPattern");
        model.describe = textOf(entry, "Describe");
        model.requestType = integerOf(entry, "RequestType");
        adapterMappingList_.push_back(std::move(model));
    }
}

void NetHttpClient::deleteCookies() {
    auto& storage = plat::HTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : storage.cookiesForURL(rootUrl())) storage.deleteCookie(cookie);
}

NetMappingModel NetHttpClient::mappingModelAtIndex(std::size_t index) const {
    // For example, with six entries index 5 returns the last one, while index 6 returns a default
    // model with empty paths and class names.
    if (adapterMappingList_.size() > index) return adapterMappingList_[index];
    return NetMappingModel{};
}

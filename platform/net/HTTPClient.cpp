/*
 * Turns addresses and parameters into requests through the session's request serializer, resolving
 * each address against the base. All requests go through start, which wraps the caller's callbacks
 * around a data task and starts it at once. A multipart POST builds its body with a
 * MultipartFormBuilder, not through the serializer's parameter encoding.
 */
#include "platform/net/HTTPClient.h"

#include "platform/net/URLUtils.h"

namespace plat {

HTTPClient::HTTPClient(std::string baseURL, URLSessionConfiguration configuration)
    : URLSessionManager(configuration), baseURL_(std::move(baseURL)) {}

std::string HTTPClient::absoluteURL(const std::string& address) const {
    if (baseURL_.empty()) return address;
    // When resolving fails, the request goes out with an empty address.
    return url::resolve(baseURL_, address).value_or(std::string());
}

std::shared_ptr<HTTPTask> HTTPClient::POST(const std::string& address,
                                           const nlohmann::json& parameters, Success success,
                                           Failure failure) {
    return send("POST", address, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HTTPTask> HTTPClient::GET(const std::string& address,
                                          const nlohmann::json& parameters, Success success,
                                          Failure failure) {
    return send("GET", address, parameters, std::move(success), std::move(failure));
}

std::shared_ptr<HTTPTask> HTTPClient::POST(const std::string& address,
                                           const nlohmann::json& parameters,
                                           const ConstructingBody& block, Success success,
                                           Failure failure) {
    // The parameters are not passed to the serializer here; they become form parts below.
    HTTPRequest request =
        requestSerializer()->requestWithMethod("POST", absoluteURL(address), nlohmann::json());
    MultipartFormBuilder form;
    if (parameters.is_object()) {
        for (const auto& [key, value] : parameters.items()) {
            if (value.is_null()) continue;
            // Null values are skipped. Strings go in without quotes, and other values as compact
            // JSON text, e.g. 3 becomes "3" and {"a":1} becomes "{"a":1}".
            form.appendPartWithFormData(value.is_string() ? value.get<std::string>() : value.dump(),
                                        key);
        }
    }
    if (block) block(form);
    // With no parts, the serializer's headers and empty body stay as they were.
    if (form.partCount() > 0) {
        request.headers["Content-Type"] = form.contentType();
        request.body = form.body();
    }
    return start(std::move(request), std::move(success), std::move(failure));
}

std::shared_ptr<HTTPTask> HTTPClient::send(const std::string& method, const std::string& address,
                                           const nlohmann::json& parameters, Success success,
                                           Failure failure) {
    return start(requestSerializer()->requestWithMethod(method, absoluteURL(address), parameters),
                 std::move(success), std::move(failure));
}

std::shared_ptr<HTTPTask> HTTPClient::start(HTTPRequest request, Success success, Failure failure) {
    // Filled in once the task exists, so the callbacks can hand it over; emptied when they run.
    auto self = std::make_shared<std::shared_ptr<HTTPTask>>();
    auto task = dataTaskWithRequest(
        std::move(request),
        [self, success = std::move(success), failure = std::move(failure)](
            const std::optional<HTTPResponse>&, const std::optional<nlohmann::json>& object,
            const std::optional<HTTPError>& error) {
            // Moving the task out drops the slot's reference once the callback runs.
            auto task = std::move(*self);
            // A missing parsed object without an error still fails, with a generic "no answer"
            // error in the URL domain.
            if (error || !object) {
                if (failure) {
                    failure(task,
                            error.value_or(HTTPError{
                                http_error::kURLDomain, http_error::kUnknown, "no answer", {}}));
                }
                return;
            }
            if (success) success(task, *object);
        });
    *self = task;
    task->resume();
    return task;
}

}  // namespace plat

#include "platform/services/AnalyticsReporter.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/core/FileWriter.h"
#include "platform/core/Log.h"
#include "platform/core/StringFormat.h"
#include "platform/foundation/Settings.h"

namespace fs = std::filesystem;

namespace plat {

AnalyticsReporter& AnalyticsReporter::shared() {
    // Never destroyed: the launch starts the reporter on a background queue, whose task may
    // still run while the process's statics go away at exit.
    static AnalyticsReporter& reporter =
        *new AnalyticsReporter((fs::path(Settings::shared().appDataDir()) / kFileName).string());
    return reporter;
}

AnalyticsReporter::AnalyticsReporter(std::string path) : path_(std::move(path)) {}

std::string AnalyticsReporter::keyFingerprint(const std::string& appKey) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : appKey) {
        h ^= c;
        h *= 16777619u;
    }
    return strformat("%08x", h);
}

void AnalyticsReporter::startWithAppkey(const std::string& appKey, std::int64_t reportPolicy,
                                        const std::string& channelId) {
    log::addSecret(appKey);
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = true;
    channel_ = channelId;
    reportPolicy_ = reportPolicy;
    Record r;
    r.kind = "start";
    r.keyFingerprint = keyFingerprint(appKey);
    appendLocked(r);
}

void AnalyticsReporter::setAppVersion(const std::string& version) {
    std::lock_guard<std::mutex> lock(mutex_);
    appVersion_ = version;
    Record r;
    r.kind = "version";
    appendLocked(r);
}

void AnalyticsReporter::event(const std::string& name) {
    if (name.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    Record r;
    r.kind = "event";
    r.name = name;
    appendLocked(r);
}

bool AnalyticsReporter::started() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return started_;
}

void AnalyticsReporter::appendLocked(const Record& record) {
    nlohmann::json j = {{"kind", record.kind},
                        {"time", Clock::now()},
                        {"appVersion", appVersion_},
                        {"channel", channel_},
                        {"reportPolicy", reportPolicy_}};
    if (!record.name.empty()) j["name"] = record.name;
    if (!record.keyFingerprint.empty()) j["keyFingerprint"] = record.keyFingerprint;

    // Whole lines only: a crash or a full disk never leaves half a line that would spoil the
    // next one.
    auto written = file::appendAtomically(path_, j.dump() + "\n");
    if (!written) {
        // Analytics is fire-and-forget; say so once rather than on every event.
        if (!writeFailed_) log::error("Analytics: " + written.error);
        writeFailed_ = true;
    } else {
        writeFailed_ = false;
    }
}

std::vector<AnalyticsReporter::Record> AnalyticsReporter::records() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<Record> out;
    std::ifstream in(path_, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) continue;
        try {
            Record r;
            r.kind = j.value("kind", "");
            r.time = j.value("time", 0.0);
            r.name = j.value("name", "");
            r.appVersion = j.value("appVersion", "");
            r.channel = j.value("channel", "");
            r.reportPolicy = j.value("reportPolicy", std::int64_t{0});
            r.keyFingerprint = j.value("keyFingerprint", "");
            out.push_back(std::move(r));
        } catch (const nlohmann::json::exception&) {
            continue;  // a line of the wrong shape
        }
    }
    return out;
}

std::vector<std::string> AnalyticsReporter::events() const {
    std::vector<std::string> names;
    for (const auto& r : records())
        if (r.kind == "event") names.push_back(r.name);
    return names;
}

}  // namespace plat

#include "platform/foundation/Bundle.h"

#include <cstdlib>
#include <filesystem>

#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

// The bundle an installed program carries: TARVIO_INSTALLED_BUNDLE relative to the folder of the
// running executable (bin/../share/tarvio), when it holds an Info.plist.
std::optional<std::string> installedBundle() {
#ifdef TARVIO_INSTALLED_BUNDLE
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return std::nullopt;
    const fs::path root = (exe.parent_path() / TARVIO_INSTALLED_BUNDLE).lexically_normal();
    if (fs::is_regular_file(root / "Info.plist", ec)) return root.string();
#endif
    return std::nullopt;
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle([] {
        const char* env = std::getenv("TARVIO_BUNDLE");
        if (env && *env) return std::string(env);
        return installedBundle().value_or(TARVIO_BUNDLE_DIR);
    }());
    return bundle;
}

Bundle::Bundle(std::string root) : root_(std::move(root)) {}

void Bundle::setRoot(const std::string& root) {
    std::lock_guard<std::mutex> lock(mutex_);
    root_ = root;
    indexed_ = false;
    files_.clear();
    info_.reset();
}

void Bundle::indexLocked() const {
    if (indexed_) return;
    indexed_ = true;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            // The first file of a name wins; the bundle keeps names unique.
            files_.emplace(it->path().filename().string(), it->path().string());
        }
    }
}

std::optional<std::string> Bundle::pathForResource(const std::string& name,
                                                   const std::string& type) const {
    if (name.empty()) return std::nullopt;
    std::lock_guard<std::mutex> lock(mutex_);
    indexLocked();
    const std::string file = type.empty() ? name : name + "." + type;
    auto it = files_.find(file);
    if (it == files_.end()) return std::nullopt;
    return it->second;
}

const nlohmann::json& Bundle::infoDictionary() const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!info_) {
        auto parsed = readPropertyListFile(root_ + "/Info.plist");
        info_ = (parsed && parsed->is_object()) ? *parsed : nlohmann::json::object();
    }
    return *info_;
}

std::string Bundle::infoValue(const std::string& key) const {
    const auto& info = infoDictionary();
    auto it = info.find(key);
    if (it == info.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return std::to_string(it->get<long long>());
    return it->dump();
}

void Bundle::setInfoValue(const std::string& key, const std::string& value) {
    infoDictionary();
    std::lock_guard<std::mutex> lock(mutex_);
    (*info_)[key] = value;
}

std::optional<nlohmann::json> Bundle::propertyList(const std::string& name) const {
    auto path = pathForResource(name, "plist");
    if (!path) return std::nullopt;
    return readPropertyListFile(*path);
}

}  // namespace plat

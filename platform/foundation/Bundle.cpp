#include "platform/foundation/Bundle.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace plat {

namespace {

fs::path runningProgram() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe;
}

// Where an installed program's bundle is: TARVIO_INSTALLED_BUNDLE relative to the folder of the
// running executable (bin/../share/tarvio-app).
std::optional<fs::path> installedBundle(const fs::path& exe) {
#ifdef TARVIO_INSTALLED_BUNDLE
    if (exe.empty()) return std::nullopt;
    return (exe.parent_path() / TARVIO_INSTALLED_BUNDLE).lexically_normal();
#else
    (void)exe;
    return std::nullopt;
#endif
}

// Whether the program runs from the build tree it was built in (the app, tests and benchmarks
// there): only such a program reads the source tree's resources/. An installed program whose
// bundle is gone must not quietly take a checkout's instead.
bool inBuildTree(const fs::path& exe) {
#ifdef TARVIO_BUILD_TREE
    std::error_code ec;
    const fs::path tree = fs::weakly_canonical(TARVIO_BUILD_TREE, ec);
    if (ec || exe.empty()) return false;
    const fs::path program = fs::weakly_canonical(exe, ec);
    if (ec) return false;
    const auto [at, unused] =
        std::mismatch(tree.begin(), tree.end(), program.begin(), program.end());
    (void)unused;
    return at == tree.end();
#else
    (void)exe;
    return true;
#endif
}

bool holdsInfo(const fs::path& root) {
    std::error_code ec;
    return fs::is_regular_file(root / "Info.plist", ec);
}

std::string mainBundleRoot() {
    const char* env = std::getenv("TARVIO_BUNDLE");
    if (env && *env) return env;
    const fs::path exe = runningProgram();
    const auto installed = installedBundle(exe);
    if (installed && holdsInfo(*installed)) return installed->string();
    if (!installed || inBuildTree(exe)) return TARVIO_BUNDLE_DIR;
    // Installed, its bundle missing: the folder it should be in, which isPresent() reports.
    return installed->string();
}

}  // namespace

Bundle& Bundle::main() {
    static Bundle bundle(mainBundleRoot());
    return bundle;
}

bool Bundle::isPresent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return holdsInfo(root_);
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

#pragma once
// The application bundle: a folder of resources with its Info values in Info.plist. The main
// bundle is the folder TARVIO_BUNDLE names, else an installed program's own (share/tarvio-app
// beside its bin/ folder, as `cmake --install` lays it out), else, for a program run from the
// build tree, resources/ in the source tree. An installed program whose bundle is gone keeps
// the folder where it should be, and isPresent() says it is missing.
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace plat {

class Bundle {
  public:
    static Bundle& main();

    explicit Bundle(std::string root);

    const std::string& bundlePath() const { return root_; }
    // Whether the bundle folder holds its Info.plist (the app cannot start without it).
    bool isPresent() const;

    // The path of "name.type" anywhere below the bundle folder (type may be empty when the name
    // carries its extension), or nothing.
    std::optional<std::string> pathForResource(const std::string& name,
                                               const std::string& type) const;

    // A text value of Info.plist ("CFBundleShortVersionString", "CFBundleVersion",
    // "CFBundleName", ...); empty when absent.
    std::string infoValue(const std::string& key) const;
    const nlohmann::json& infoDictionary() const;

    // The parsed property list "name.plist" of the bundle, or nothing.
    std::optional<nlohmann::json> propertyList(const std::string& name) const;

    // Tests point the main bundle elsewhere or override Info values.
    void setRoot(const std::string& root);
    void setInfoValue(const std::string& key, const std::string& value);

  private:
    void indexLocked() const;

    std::string root_;
    mutable std::mutex mutex_;
    mutable bool indexed_ = false;
    mutable std::map<std::string, std::string> files_;  // file name -> path
    mutable std::optional<nlohmann::json> info_;
};

}  // namespace plat

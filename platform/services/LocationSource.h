#pragma once
// Where the device is: the position source behind the map view. On this platform the position
// is given, not measured: by the setting "UserPosition" ("latitude,longitude"), by the driver's
// "set the position" step, or by a test. The permission to use it is given the same way
// (setting "LocationPermission": "granted", the default, or "denied").
//
// Updates reach listeners on the main run loop.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace plat {

// Decimal degrees (WGS-84), as the map view gives them and the place search expects them.
struct Coordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const Coordinate&) const = default;
};

enum class LocationAuthorization { NotDetermined, Denied, Authorized };

class LocationSource {
  public:
    struct Update {
        enum class Kind { Position, Heading, Denied };
        Kind kind = Kind::Position;
        Coordinate coordinate;
        double heading = 0;  // degrees from north, Heading updates only
    };
    using Listener = std::function<void(const Update&)>;
    using ListenerId = std::uint64_t;

    static LocationSource& shared();

    // The position known now, if any.
    std::optional<Coordinate> position() const;
    // A new fix; every listener hears it.
    void setPosition(double latitude, double longitude);
    // No fix until the next setPosition (location services off, nothing measured yet).
    void clearPosition();
    // A compass change; listeners hear it as a heading update.
    void setHeading(double degrees);

    LocationAuthorization authorization() const;
    void setAuthorization(LocationAuthorization authorization);
    // What the user answers when asked for permission (true: allow). From the setting
    // "LocationPermission" until set.
    void setAnswerWhenAsked(bool allow);
    // Asks for permission when none has been decided; gives the state afterwards.
    LocationAuthorization requestAuthorization();

    // Listeners run on the main run loop, for updates after they were added.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // Back to the settings' state, without listeners (tests).
    void reset();

    // "latitude,longitude" in decimal degrees (blanks allowed around the numbers; what follows
    // the second number is not read); none when it is not that or out of range.
    static std::optional<Coordinate> parsePosition(const std::string& text);

    static constexpr const char* kPositionSetting = "UserPosition";
    static constexpr const char* kPermissionSetting = "LocationPermission";

  private:
    LocationSource();
    void loadFromSettingsLocked();
    void notify(const Update& update);

    mutable std::mutex mutex_;
    std::optional<Coordinate> position_;
    LocationAuthorization authorization_ = LocationAuthorization::NotDetermined;
    bool answerWhenAsked_ = true;
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace plat

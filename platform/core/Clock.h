#pragma once
// The time every part of the app reads. Real by default; tests switch it to a manual clock that
// only moves when told to, so toasts, animations, reminders and expiry are tested without sleeping.

namespace plat {

// Seconds from 1970-01-01 to 2001-01-01 (the reference date of stored query times).
inline constexpr double kSecondsFrom1970To2001 = 978307200.0;

class Clock {
  public:
    // Seconds since 1970-01-01 00:00:00 UTC.
    static double now();
    // Seconds since 2001-01-01 00:00:00 UTC.
    static double nowSince2001() { return now() - kSecondsFrom1970To2001; }

    // Freezes the clock at the given moment (seconds since 1970).
    static void setManual(double secondsSince1970);
    // Back to the wall clock.
    static void setReal();
    static bool isManual();

    // Manual clock only: moves the clock forward, firing the main run loop's timers in the order
    // they come due, each with the clock standing at its own fire time. Main thread only.
    static void advance(double seconds);
};

}  // namespace plat

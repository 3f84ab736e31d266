#pragma once
// The app's debug log (standard error, the "system log" here). Debug lines are off unless
// TARVIO_DEBUG is set. Registered secrets (keys, the device identifier) never appear in the
// clear: every line has them replaced before it is written.
#include <functional>
#include <string>
#include <string_view>

namespace plat::log {

enum class Level { Debug, Info, Error };

void setDebugEnabled(bool enabled);
bool debugEnabled();

void debug(std::string_view message);
// A debug line whose text is costly to make (a whole answer written out): makeLine runs only
// when the line goes somewhere, that is with debug output on or a test sink set.
void debug(const std::function<std::string()>& makeLine);
void info(std::string_view message);
void error(std::string_view message);
void write(Level level, std::string_view message);

// Every later line has this text replaced by a mask. Texts shorter than 4 characters are ignored.
void addSecret(const std::string& secret);
std::string redact(std::string message);

// Tests capture lines here; an empty sink restores standard error. Debug lines reach the sink
// whether or not debug output is enabled.
void setSink(std::function<void(Level, const std::string&)> sink);

}  // namespace plat::log

#pragma once
// The tarvio binary's command line: the options (one table, which both the parser and --help
// read, so what --help lists is exactly what is accepted) and the environment variables the app
// reads, for --help.
#include <functional>
#include <string>
#include <vector>

struct CommandLineOptions {
    bool headless = false;
    bool version = false;
    bool help = false;
    bool printStartup = false;
    std::string script;
    std::string shot;
    std::string out;
    std::string position;      // "LAT,LON": where this desktop is (the pharmacy tab's position)
    std::string notification;  // a reminder clicked on the desktop: answered once launched
    double scale = 2;          // pixels per point of screenshots and headless frames
    double windowScale = 0;    // 0: the largest step that fits the display
};

struct CommandLineOption {
    std::string name;   // "--window-scale"
    std::string alias;  // "-h", or empty
    std::string value;  // the value's name ("N", "FILE"), empty for a switch
    std::string help;   // what it does, with the value's range and default
    // Takes the value (empty for a switch); false with the reason when it is not acceptable.
    std::function<bool(CommandLineOptions&, const std::string& value, std::string& why)> apply;
};

struct EnvironmentVariable {
    std::string name;  // "TARVIO_SETTING_<Key>" for the family
    std::string help;
};

// Every option the parser accepts, in the order --help lists them.
const std::vector<CommandLineOption>& commandLineOptions();
// Every environment variable the app reads.
const std::vector<EnvironmentVariable>& environmentVariables();

// The --help text: usage, every option with its range, every environment variable.
std::string usageText();

// Reads argv into options; false with a message for the user ("tarvio: ...") on a mistake.
bool parseCommandLine(int argc, char** argv, CommandLineOptions& options, std::string& error);

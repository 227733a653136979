#pragma once

#include <string>

namespace engine {

enum class AttributionEnvironment { Sandbox, Production };

// From most to least verbose.
enum class AttributionLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// How the install-attribution client is started.
struct AttributionConfig {
    std::string appToken;
    AttributionEnvironment environment = AttributionEnvironment::Sandbox;
    bool allowSuppressLogLevel = false;
    AttributionLogLevel logLevel = AttributionLogLevel::Info;
    bool sendInBackground = false;
};

}  // namespace engine

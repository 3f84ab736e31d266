/*
 * Checks that MapServices holds an API key and that log redaction strips the key out.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/services/MapServices.h"

namespace {

TEST(MapServicesTest, KeepsTheKeyAndKeepsItOutOfTheLog) {
    auto& services = plat::MapServices::sharedServices();
    // Relies on the shared instance having no key yet in this process.
    EXPECT_FALSE(services.hasApiKey());
    const std::string key = "0123456789abcdef0123456789abcdef";
    services.setApiKey(key);
    EXPECT_TRUE(services.hasApiKey());
    EXPECT_EQ(services.apiKey(), key);
    EXPECT_EQ(plat::log::redact("key " + key).find(key), std::string::npos);
}

}  // namespace

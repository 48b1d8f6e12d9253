// The command line of the services: the configuration URL (flag, else environment, else none)
// and --offline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {

// Calls app::parseOptions on made-up command lines and checks the options or the exit code it
// returns. A helper puts a program name before the arguments and builds argv from pointers into
// its own strings, which live until the call ends. The address test also sets or clears an
// environment variable before each parse.
app::ParseResult parse(std::vector<std::string> args) {
    args.insert(args.begin(), "pellarix");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return app::parseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(ServiceOptions, ConfigUrlComesFromTheFlagElseTheEnvironment) {
    struct Case {
        const char* env;
        std::vector<std::string> args;
        const char* url;
    } cases[] = {
        {nullptr, {}, ""},
        {"http://127.0.0.1:9", {}, "http://127.0.0.1:9"},
        {"http://127.0.0.1:9", {"--config-url", "https://example.test"}, "https://example.test"},
        {nullptr, {"--config-url", "http://127.0.0.1:1/"}, "http://127.0.0.1:1/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (c.env)
            setenv("PELLARIX_CONFIG_URL", c.env, 1);
        else
            unsetenv("PELLARIX_CONFIG_URL");
        app::ParseResult r = parse(c.args);
        ASSERT_TRUE(r.options);
        EXPECT_EQ(r.options->configUrl, c.url);
    }
    // The environment belongs to the whole process, so the variable must not stay set for later
    // tests.
    unsetenv("PELLARIX_CONFIG_URL");
}

TEST(ServiceOptions, OfflineAndBadAddresses) {
    app::ParseResult offline = parse({"--offline"});
    ASSERT_TRUE(offline.options);
    EXPECT_TRUE(offline.options->offline);
    EXPECT_FALSE(parse({}).options->offline);
    for (const char* bad : {"ftp://127.0.0.1", "127.0.0.1:8080", "file:///etc/passwd"}) {
        app::ParseResult r = parse({"--config-url", bad});
        EXPECT_FALSE(r.options) << bad;
        EXPECT_EQ(r.exitCode, 2) << bad;
    }
}

}  // namespace

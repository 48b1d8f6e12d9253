// The configuration exchange against a real loopback server: good and bad replies, network
// failures, a server that never answers, oversize bodies and redirects.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "engine/store/SavedStore.h"
#include "services/RemoteConfig.h"
#include "tests/services/AdFixture.h"
#include "tools/ConfigServer.h"

namespace {

using Values = std::map<std::string, std::string>;

const char* const sixKeys[] = {"Update_avilable",       "BanneradUnitId",         "InterstitialadUnitId",
                               "InterstitialadUnitId2", "rewardBasedVideoUnitId", "appId"};

class ConfigExchangeTest : public AdFixture {
protected:
    // Ids of an earlier good reply, and a key of another kind that nothing here may touch.
    void SetUp() override {
        AdFixture::SetUp();
        saveIds("old-banner", "old-inter", "old-inter2", "old-reward", "old-app");
        keys::set(store(), keys::Update_avilable, "1.0");
        keys::set(store(), keys::Total_Score, "250");
        keys::set(store(), keys::getExtralife_Used, 0);  // as the home scene's start leaves it
    }
    // Starts the home scene against base and runs until the exchange has ended.
    void exchange(const std::string& base) {
        settings.configBaseUrl = base;
        load("HomeScene");
        ASSERT_TRUE(runUntil([&] { return exchangeOver(); }, 5));
    }
    Values six() {
        Values v;
        for (const char* k : sixKeys) v[k] = store().getText(k, "<absent>");
        return v;
    }
    // Every stored key but the six the exchange writes (and the activity stamp), with its value.
    std::map<std::string, px::SavedStore::Value> others() {
        std::map<std::string, px::SavedStore::Value> out;
        for (const px::SavedStore::Entry& e : store().entries()) out[e.key] = e.value;
        for (const char* k : sixKeys) out.erase(k);
        out.erase("exitTime_prefeb");
        return out;
    }
    const Values old = {{"Update_avilable", "1.0"},
                        {"BanneradUnitId", "old-banner"},
                        {"InterstitialadUnitId", "old-inter"},
                        {"InterstitialadUnitId2", "old-inter2"},
                        {"rewardBasedVideoUnitId", "old-reward"},
                        {"appId", "old-app"}};
};

Values expect(std::string update, std::string banner, std::string inter, std::string inter2,
              std::string reward, std::string app) {
    return {{"Update_avilable", update},        {"BanneradUnitId", banner},
            {"InterstitialadUnitId", inter},    {"InterstitialadUnitId2", inter2},
            {"rewardBasedVideoUnitId", reward}, {"appId", app}};
}

// Replies that are not the expected JSON save nothing; the saved ids stay in use.
TEST_F(ConfigExchangeTest, MalformedRepliesSaveNothing) {
    const char* bodies[] = {
        R"({"message":[{"admob_banner":"x)",  // cut JSON
        "not json at all",
        R"([{"message":[{"admob_banner":"abcdefg"}]}])",  // not an object
        R"({"msg":[{"admob_banner":"abcdefg"}]})",        // "message" missing
        R"({"message":[]})",
        R"({"message":{"0":{"admob_banner":"abcdefg"}}})",  // not an array
        R"({"message":["admob_banner"]})",
        R"({"message":[42]})",
        "",
    };
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        world().destroyAll();
        engine.log().clear();
        auto before = others();
        tools::ConfigServer server({body});
        exchange(server.baseUrl());
        EXPECT_EQ(six(), old);
        EXPECT_EQ(others(), before);
        EXPECT_EQ(server.requests(), 1);
    }
}

// What each member gives, by the game's rules; nothing outside the six keys changes.
TEST_F(ConfigExchangeTest, RepliesSaveExactlyWhatTheRulesGive) {
    struct Case {
        const char* body;
        Values saved;
    } cases[] = {
        {R"({"message":[{"admob_banner":"ca-app-pub-1234567890123456/1234567890","admob_inter":"i-1/2",
            "admob_inter1":"i-3/4","admob_reward":"r-5/6","admob_appid":"ca-app-pub-1234567890123456~1","web_link":"2.1"}]})",
         expect("2.1", "ca-app-pub-1234567890123456/1234567890", "i-1/2", "i-3/4", "r-5/6",
                "ca-app-pub-1234567890123456~1")},
        // Short text forms (two quotes count) and absent members give "".
        {R"({"message":[{"admob_banner":"","admob_inter":"abc","admob_inter1":"abcd","admob_appid":"a~1"}]})",
         expect("", "", "", "abcd", "", "")},
        // Members of other kinds: ids "", the version text as its JSON text.
        {R"({"message":[{"admob_banner":12345678,"admob_inter":null,"admob_inter1":["aaaa","bbbb"],
            "admob_reward":{"k":"vvvvvvvv"},"admob_appid":true,"web_link":1.5}]})",
         expect("1.5", "", "", "", "", "")},
        // Quotes become spaces and blanks are trimmed; backslashes, SQL text and NUL bytes stay.
        // The version text is cleaned from its escaped text form, so its escapes remain.
        {R"({"message":[{"admob_banner":"  \"quoted\" id \t","admob_inter":"back\\slash\\id",
            "admob_inter1":"x'); DROP TABLE kv;--","admob_reward":"nul\u0000byte/id","admob_appid":"\"app\"",
            "web_link":" \"3.0\" "}]})",
         expect("\\ 3.0\\", "quoted  id", "back\\slash\\id", "x'); DROP TABLE kv;--",
                std::string("nul\0byte/id", 11), "app")},
        // "web_link" mentioned only in another element: the version text is "".
        {R"({"message":[{"admob_banner":"banner-1"},{"web_link":"9.9"}],"extra":1})",
         expect("", "banner-1", "", "", "", "")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        world().destroyAll();
        engine.log().clear();
        auto before = others();
        tools::ConfigServer server({c.body});
        exchange(server.baseUrl());
        EXPECT_EQ(six(), c.saved);
        EXPECT_EQ(others(), before);
    }
}

// HTTP errors, a cut body, a refused connection and a body over the cap write nothing.
TEST_F(ConfigExchangeTest, NetworkFailuresWriteNothing) {
    const std::string good = R"({"message":[{"admob_banner":"new-banner-id"}]})";
    std::string huge = R"({"message":[{"admob_banner":")" + std::string(10 * 1024 * 1024, 'b') + R"("}]})";
    struct Case {
        const char* what;
        tools::ConfigServerOptions options;
    } cases[] = {
        {"500", {good, 0, 0, 500}},
        {"404", {good, 0, 0, 404}},
        {"cut short", {good, 0, 0, 200, 10}},
        {"10 MB", {huge}},
        {"1 MB id", {R"({"message":[{"admob_banner":")" + std::string(1024 * 1024, 'x') + R"("}]})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world().destroyAll();
        engine.log().clear();
        tools::ConfigServer server(c.options);
        exchange(server.baseUrl());
        EXPECT_EQ(six(), old);
        EXPECT_EQ(server.requests(), 1);
    }
    int port = 0;
    {
        tools::ConfigServer gone({good});
        port = gone.port();
    }
    world().destroyAll();
    exchange("http://127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(six(), old);
}

// A redirect is not followed, to another host or anywhere.
TEST_F(ConfigExchangeTest, RedirectsAreNotFollowed) {
    tools::ConfigServer elsewhere({R"({"message":[{"admob_banner":"redirected-id"}]})"});
    tools::ConfigServerOptions o;
    o.redirectTo = "http://localhost:" + std::to_string(elsewhere.port()) + "/advertise_id/engime.php?pkg=x";
    tools::ConfigServer server(o);
    exchange(server.baseUrl());
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(elsewhere.requests(), 0);
    EXPECT_EQ(six(), old);
}

// A server that accepts the connection and never answers: frames keep coming, and the exchange
// ends by itself after its total timeout.
TEST_F(ConfigExchangeTest, AServerThatNeverAnswersCostsNoFrames) {
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // the kernel completes connections; nobody reads them
    socklen_t len = sizeof addr;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    settings.configBaseUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));

    using Clock = std::chrono::steady_clock;
    const Clock::time_point begin = Clock::now();
    load("HomeScene");
    double worst = 0;
    int frames = 0;
    while (!exchangeOver() && Clock::now() - begin < std::chrono::seconds(5)) {
        const Clock::time_point t = Clock::now();
        step();
        worst = std::max(worst, std::chrono::duration<double>(Clock::now() - t).count());
        ++frames;
    }
    const double took = std::chrono::duration<double>(Clock::now() - begin).count();
    ::close(listener);
    EXPECT_TRUE(exchangeOver());
    EXPECT_GE(took, 0.7) << "ended by the 0.8 s total timeout";
    EXPECT_LT(worst, 0.1) << "no frame waited for the server";
    EXPECT_GT(frames, 10);
    EXPECT_EQ(six(), old);
}

// Ids with quotes, SQL text and NUL bytes survive the saved file byte for byte.
TEST(ConfigValuesOnDisk, SurviveTheStoreFileByteForByte) {
    auto config = readRemoteConfig(
        R"({"message":[{"admob_banner":"a'b\"c;DROP TABLE x;--","admob_inter":"n\u0000ul"}]})");
    ASSERT_TRUE(config);
    const auto dir =
        std::filesystem::temp_directory_path() / ("pellarix-config-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    px::Log log;
    {
        auto s = px::SavedStore::open(dir / "save.db", log);
        s->setText("BanneradUnitId", config->admob_banner);
        s->setText("InterstitialadUnitId", config->admob_inter);
    }
    auto s = px::SavedStore::open(dir / "save.db", log);
    EXPECT_EQ(s->getText("BanneradUnitId"), "a'b c;DROP TABLE x;--");
    EXPECT_EQ(s->getText("InterstitialadUnitId"), std::string("n\0ul", 4));
    std::filesystem::remove_all(dir);
}

// A 1 MB identifier (beyond the reply cap, so only the reader meets it) is kept whole.
TEST(ConfigReader, KeepsAMegabyteIdentifierWhole) {
    const std::string id(1024 * 1024, 'q');
    auto config = readRemoteConfig(R"({"message":[{"admob_reward":")" + id + R"("}]})");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->admob_reward, id);
    EXPECT_EQ(config->web_link, "");
}

}  // namespace

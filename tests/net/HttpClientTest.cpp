// The HTTP client on its own: replies with their status and body, and addresses it refuses.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"
#include "tools/ConfigServer.h"

namespace {

// Polls the request until it is done, for at most 3 s.
const px::HttpReply& await(px::HttpRequest& r) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!r.poll() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return r.reply();
}

TEST(HttpClient, RepliesCarryTheirStatusAndBody) {
    px::Engine engine;
    px::HttpClient client(engine);
    EXPECT_EQ(px::HttpClient::of(engine), &client);
    struct Case {
        int status;
        bool ok;
    } cases[] = {{200, true}, {204, true}, {302, false}, {404, false}, {503, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        tools::ConfigServer server({"{\"a\":1}", 0, 0, c.status});
        auto request = client.get(server.baseUrl() + "/advertise_id/engime.php?pkg=p");
        const px::HttpReply& reply = await(*request);
        ASSERT_TRUE(request->done());
        EXPECT_FALSE(reply.networkFailure);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.ok(), c.ok);
        if (c.status == 200) {
            EXPECT_EQ(reply.body, "{\"a\":1}");
        }
    }
}

// Only http:// and https:// are fetched; anything else fails at once, without a transfer.
TEST(HttpClient, OtherSchemesFailAtOnce) {
    px::Engine engine;
    px::HttpClient client(engine);
    for (const char* url :
         {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "", "127.0.0.1:80/x"}) {
        SCOPED_TRACE(url);
        auto request = client.get(url);
        EXPECT_TRUE(request->done());
        EXPECT_TRUE(request->reply().networkFailure);
        EXPECT_TRUE(request->reply().body.empty());
    }
}

// The cap holds to the byte, for a declared length and for a chunked reply whose length is known
// only as it arrives.
TEST(HttpClient, TheReplyCapHoldsExactly) {
    px::Engine engine;
    px::HttpClient client(engine);
    client.settings.maxReplyBytes = 1000;
    for (std::size_t size : {std::size_t{1000}, std::size_t{1001}})
        for (bool chunked : {false, true}) {
            SCOPED_TRACE(testing::Message() << size << (chunked ? " chunked" : ""));
            tools::ConfigServerOptions o{std::string(size, 'x')};
            o.chunked = chunked;
            tools::ConfigServer server(o);
            auto request = client.get(server.baseUrl() + "/advertise_id/engime.php");
            const px::HttpReply& reply = await(*request);
            EXPECT_EQ(reply.ok(), size <= 1000);
            EXPECT_EQ(reply.body.size(), size <= 1000 ? size : 0u);
        }
}

}  // namespace

#pragma once
// HttpClient: plain GET requests over libcurl's multi interface that never block the frame
// loop. get() starts a request; a timed sequence awaits it with `co_await waitForReply(r)`,
// which polls the transfer once per frame. Every request has a connect timeout, a total
// timeout and a size cap on the reply (checked as bytes arrive); redirects are not followed
// and only http:// and https:// addresses are accepted.

#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Sequence.h"

namespace px {

class Engine;

// Limits every request of a client obeys.
struct HttpSettings {
    long connectTimeoutMs = 5000;  // to establish the connection
    long totalTimeoutMs = 10000;   // for the whole exchange
    std::size_t maxReplyBytes = 64 * 1024;
};

// What came back from one GET.
struct HttpReply {
    bool networkFailure = false;  // no reply: refused, timed out, too large, bad address...
    long status = 0;              // HTTP status code (0 without a reply)
    std::string body;             // the reply's body (empty on a failure)
    std::string error;            // why it failed, for the log
    // A reply with a 2xx status.
    bool ok() const { return !networkFailure && status >= 200 && status < 300; }
};

// One GET in flight. Destroying it cancels the transfer.
class HttpRequest {
public:
    HttpRequest(const std::string& url, const HttpSettings& settings);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    // Moves the transfer on without waiting; returns done().
    bool poll();
    // True once the reply (or the failure) is known.
    bool done() const { return done_; }
    // The outcome; meaningful once done().
    const HttpReply& reply() const { return reply_; }
    const std::string& url() const { return url_; }

private:
    static std::size_t receive(char* data, std::size_t size, std::size_t count, void* self);
    void fail(std::string why);
    void finish(int curlCode);

    std::string url_;
    HttpSettings settings_;
    void* easy_ = nullptr;   // CURL*
    void* multi_ = nullptr;  // CURLM*
    bool done_ = false;
    bool tooLarge_ = false;
    HttpReply reply_;
};

class HttpClient {
public:
    // Registers the client as the engine's HttpClient service.
    explicit HttpClient(Engine& engine, HttpSettings settings = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;
    // The engine's client, or nullptr.
    static HttpClient* of(Engine& engine);

    // Starts a GET of url (the request leaves at the first poll, which happens here).
    std::shared_ptr<HttpRequest> get(const std::string& url);
    // Limits of the requests started from now on (tests shorten the timeouts).
    HttpSettings settings;

private:
    Engine& engine_;
};

// Awaitable for a sequence: resumes in the first frame in which the request is done.
SequenceAwaiter waitForReply(std::shared_ptr<HttpRequest> request);

}  // namespace px

#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/core/Engine.h"

namespace px {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

}  // namespace

HttpRequest::HttpRequest(const std::string& url, const HttpSettings& settings)
    : url_(url), settings_(settings) {
    if (!startsWithNoCase(url, "http://") && !startsWithNoCase(url, "https://")) {
        fail("only http:// and https:// addresses are fetched");
        return;
    }
    initCurlOnce();
    CURL* easy = curl_easy_init();
    CURLM* multi = curl_multi_init();
    easy_ = easy;
    multi_ = multi;
    if (!easy || !multi) {
        fail("could not start a transfer");
        return;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::receive);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_multi_add_handle(multi, easy);
}

HttpRequest::~HttpRequest() {
    if (multi_ && easy_) curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    if (easy_) curl_easy_cleanup(static_cast<CURL*>(easy_));
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::size_t HttpRequest::receive(char* data, std::size_t size, std::size_t count, void* self) {
    auto* r = static_cast<HttpRequest*>(self);
    const std::size_t n = size * count;
    // libcurl cannot stop an oversize reply without a declared length: cut it here.
    if (r->reply_.body.size() + n > r->settings_.maxReplyBytes) {
        r->tooLarge_ = true;
        return 0;  // aborts the transfer with a write error
    }
    r->reply_.body.append(data, n);
    return n;
}

bool HttpRequest::poll() {
    if (done_) return true;
    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
        fail("the transfer broke down");
        return true;
    }
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) finish(msg->data.result);
    return done_;
}

void HttpRequest::fail(std::string why) {
    done_ = true;
    reply_.networkFailure = true;
    reply_.status = 0;
    reply_.body.clear();
    reply_.error = std::move(why);
}

void HttpRequest::finish(int curlCode) {
    if (tooLarge_ || curlCode == CURLE_FILESIZE_EXCEEDED) {
        fail("the reply is larger than " + std::to_string(settings_.maxReplyBytes) + " bytes");
        return;
    }
    if (curlCode != CURLE_OK) {
        fail(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
        return;
    }
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
    done_ = true;
    reply_.status = status;
}

HttpClient::HttpClient(Engine& engine, HttpSettings s) : settings(s), engine_(engine) {
    // libcurl (and the TLS library under it) starts with the first request: a run that fetches
    // nothing never pays for it.
    engine_.provide<HttpClient>(this);
}

HttpClient::~HttpClient() {
    if (engine_.find<HttpClient>() == this) engine_.provide<HttpClient>(nullptr);
}

HttpClient* HttpClient::of(Engine& engine) {
    return engine.find<HttpClient>();
}

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url) {
    auto request = std::make_shared<HttpRequest>(url, settings);
    request->poll();
    return request;
}

SequenceAwaiter waitForReply(std::shared_ptr<HttpRequest> request) {
    return waitUntil([request = std::move(request)] { return !request || request->poll(); });
}

}  // namespace px

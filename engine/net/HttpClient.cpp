#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/SharedLibrary.h"

namespace px {

namespace {

// libcurl is opened with the first request rather than linked: linked, it and the thirty-odd
// libraries under it (TLS, Kerberos, LDAP, SSH...) are mapped and set up as the game starts, in
// every run, several milliseconds and about 6 MB resident even for a run that fetches nothing.
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// The library, opened and set up once (never closed: its set-up lasts the process); nullptr
// when it cannot be opened.
const Curl* curl() {
    static const Curl* opened = []() -> const Curl* {
        static SharedLibrary library("libcurl.so.4");
        static Curl c;
        const bool all = library.find("curl_global_init", c.globalInit) &&
                         library.find("curl_easy_init", c.easyInit) &&
                         library.find("curl_easy_setopt", c.easySetopt) &&
                         library.find("curl_easy_getinfo", c.easyGetinfo) &&
                         library.find("curl_easy_strerror", c.easyStrerror) &&
                         library.find("curl_easy_cleanup", c.easyCleanup) &&
                         library.find("curl_multi_init", c.multiInit) &&
                         library.find("curl_multi_add_handle", c.multiAddHandle) &&
                         library.find("curl_multi_remove_handle", c.multiRemoveHandle) &&
                         library.find("curl_multi_perform", c.multiPerform) &&
                         library.find("curl_multi_info_read", c.multiInfoRead) &&
                         library.find("curl_multi_cleanup", c.multiCleanup);
        if (!all || c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
        return &c;
    }();
    return opened;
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
    const Curl* c = curl();
    if (!c) {
        fail("libcurl could not be opened");
        return;
    }
    CURL* easy = c->easyInit();
    CURLM* multi = c->multiInit();
    easy_ = easy;
    multi_ = multi;
    if (!easy || !multi) {
        fail("could not start a transfer");
        return;
    }
    c->easySetopt(easy, CURLOPT_URL, url_.c_str());
    c->easySetopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    c->easySetopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    c->easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    c->easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    c->easySetopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    c->easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxReplyBytes));
    c->easySetopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::receive);
    c->easySetopt(easy, CURLOPT_WRITEDATA, this);
    c->multiAddHandle(multi, easy);
}

HttpRequest::~HttpRequest() {
    if (!easy_ && !multi_) return;  // nothing was started (a refused address does not open libcurl)
    const Curl* c = curl();
    if (multi_ && easy_) c->multiRemoveHandle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    if (easy_) c->easyCleanup(static_cast<CURL*>(easy_));
    if (multi_) c->multiCleanup(static_cast<CURLM*>(multi_));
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
    const Curl* c = curl();  // open: the request started
    int running = 0;
    if (c->multiPerform(multi, &running) != CURLM_OK) {
        fail("the transfer broke down");
        return true;
    }
    int left = 0;
    while (CURLMsg* msg = c->multiInfoRead(multi, &left))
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
        fail(curl()->easyStrerror(static_cast<CURLcode>(curlCode)));
        return;
    }
    long status = 0;
    curl()->easyGetinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &status);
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

/*
 * Runs a small HTTP server on a thread of its own and answers one path from fixed options. The
 * constructor registers the handler, binds, starts the thread and waits up to about two seconds
 * for it to listen; the destructor stops the server and joins. Each request is counted and its
 * query recorded before the delay, then a redirect, a chunked, a whole or a cut reply is chosen,
 * in that order. Handlers read the options without a lock, so these must not change after
 * construction.
 */
#include "tools/ConfigServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>

namespace tools {

namespace {
// Guards the text behind lastQuery_, written by handlers and read by callers; all servers in the
// process share it.
std::mutex queryMutex;
}  // namespace

ConfigServer::ConfigServer(ConfigServerOptions options)
    : options_(std::move(options)),
      server_(std::make_unique<httplib::Server>()),
      lastQuery_(std::make_shared<std::string>()) {
    options_.delaySeconds = std::clamp(options_.delaySeconds, 0.0, 60.0);
    server_->Get("/advertise_id/engime.php", [this](const httplib::Request& req, httplib::Response& res) {
        ++requests_;
        {
            // Released before the delay, so a slow answer does not block lastQuery().
            std::lock_guard lock(queryMutex);
            std::string q;
            for (const auto& [k, v] : req.params) q += (q.empty() ? "" : "&") + k + "=" + v;
            *lastQuery_ = q;
        }
        if (options_.delaySeconds > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(options_.delaySeconds));
        if (!options_.redirectTo.empty()) {
            res.set_redirect(options_.redirectTo);
            return;
        }
        res.status = options_.status;
        // A reference into the options, because the providers below run after this handler returns
        // and a local copy would be gone.
        const std::string& body = options_.body;
        if (options_.chunked) {
            res.set_chunked_content_provider(
                "application/json", [&body](std::size_t offset, httplib::DataSink& sink) {
                    if (offset >= body.size()) {
                        sink.done();
                        return true;
                    }
                    // At most 400 bytes a call: 1000 go out as 400, 400 and 200, and the next call
                    // ends the body.
                    sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 400));
                    return true;
                });
            return;
        }
        if (options_.cutAfter < 0 || options_.cutAfter >= static_cast<long>(body.size())) {
            res.set_content(body, "application/json");
            return;
        }
        // Declares the whole length, sends the first bytes, then drops the connection.
        const std::size_t cut = static_cast<std::size_t>(options_.cutAfter);
        res.set_content_provider(body.size(), "application/json",
                                 [&body, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     if (offset < cut) sink.write(body.data() + offset, cut - offset);
                                     return false;
                                 });
    });
    port_ = options_.port > 0 ? (server_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                              : server_->bind_to_any_port("127.0.0.1");
    // Thrown before the thread starts, since a constructor that throws runs no destructor to join
    // it.
    if (port_ <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that is already listening: wait (boundedly) until it is.
    for (int i = 0; i < 2000 && !server_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ConfigServer::~ConfigServer() {
    stop();
    // wait() may have joined already.
    if (thread_.joinable()) thread_.join();
}

std::string ConfigServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

std::string ConfigServer::lastQuery() const {
    std::lock_guard lock(queryMutex);
    return *lastQuery_;
}

void ConfigServer::wait() {
    if (thread_.joinable()) thread_.join();
}

void ConfigServer::stop() {
    server_->stop();
}

}  // namespace tools

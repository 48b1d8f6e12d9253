#pragma once
// ConfigServer: a configuration server for local play and tests. It answers
// GET /advertise_id/engime.php on 127.0.0.1 with a body given to it, and can misbehave on
// purpose: answer late, answer with another HTTP status, cut the body short (the declared
// length stays that of the whole body) or redirect elsewhere. Every request is counted.

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace tools {

struct ConfigServerOptions {
    std::string body;         // the reply's body
    int port = 0;             // 0: the system picks one
    double delaySeconds = 0;  // wait before answering (at most 60 s)
    int status = 200;         // HTTP status of the reply
    long cutAfter = -1;       // send only this many bytes of the body (-1: all of it)
    std::string redirectTo;   // when set, answer 302 with this Location instead
    bool chunked = false;     // send the body in chunks, without a declared length
};

class ConfigServer {
public:
    // Binds 127.0.0.1 and serves on a thread of its own; throws std::runtime_error when it cannot bind.
    explicit ConfigServer(ConfigServerOptions options);
    // Stops serving and joins the thread.
    ~ConfigServer();
    ConfigServer(const ConfigServer&) = delete;
    ConfigServer& operator=(const ConfigServer&) = delete;

    int port() const { return port_; }
    // "http://127.0.0.1:PORT"
    std::string baseUrl() const;
    // Requests of the configuration path served so far.
    int requests() const { return requests_.load(); }
    // The query text of the last request ("" before any).
    std::string lastQuery() const;
    // Blocks until stop() is called from elsewhere (the tool's main loop).
    void wait();
    void stop();

private:
    ConfigServerOptions options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
    std::shared_ptr<std::string> lastQuery_;
};

}  // namespace tools

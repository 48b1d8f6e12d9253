// pellarix-config-server: serves the game's remote configuration on 127.0.0.1 from a JSON
// file, so the real exchange can be played and tested end to end. The first line it prints is
// the base URL to give the game (pellarix --config-url URL).
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/ConfigServer.h"

namespace {
volatile std::sig_atomic_t stopAsked = 0;
void onSignal(int) {
    stopAsked = 1;
}
}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): set-up throws only when memory runs out
int main(int argc, char** argv) {
    CLI::App cli{"Serves the Pellarix configuration JSON on 127.0.0.1."};
    std::string file;
    tools::ConfigServerOptions o;
    double seconds = 0;
    cli.add_option("file", file, "JSON file to answer with")->required()->check(CLI::ExistingFile);
    cli.add_option("--port", o.port, "Port to listen on (default: one the system picks)")
        ->check(CLI::Range(1, 65535));
    cli.add_option("--delay", o.delaySeconds, "Seconds to wait before each answer (at most 60)")
        ->check(CLI::Range(0.0, 60.0));
    cli.add_option("--status", o.status, "HTTP status to answer with (default 200)")
        ->check(CLI::Range(100, 599));
    cli.add_option("--cut", o.cutAfter, "Send only the first N bytes of the body")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--seconds", seconds, "Stop by itself after S seconds (default: at Ctrl-C)")
        ->check(CLI::PositiveNumber);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream body;
    body << in.rdbuf();
    o.body = body.str();
    try {
        tools::ConfigServer server(o);
        std::printf("%s\n", server.baseUrl().c_str());
        std::fflush(stdout);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        const double step = 0.05;
        for (double t = 0; !stopAsked && (seconds <= 0 || t < seconds); t += step)
            std::this_thread::sleep_for(std::chrono::duration<double>(step));
        server.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pellarix-config-server: %s\n", e.what());
        return 1;
    }
    return 0;
}

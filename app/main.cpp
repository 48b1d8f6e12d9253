// pellarix: the game's executable.
#include <cstdio>
#include <exception>

#include "app/Game.h"
#include "app/Options.h"

// Exits with the parser's code when it yields no options, else runs the game; a std::exception
// escaping it becomes exit code 1.
int main(int argc, char** argv) {
    app::ParseResult parsed = app::parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    try {
        app::Game game(*parsed.options);
        return game.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pellarix: %s\n", e.what());
        return 1;
    }
}

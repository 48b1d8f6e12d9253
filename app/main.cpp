// pellarix: the game's executable.
#include "app/Game.h"
#include "app/Options.h"

int main(int argc, char** argv) {
    app::ParseResult parsed = app::parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    app::Game game(*parsed.options);
    return game.run();
}

#include "app/ScriptRunner.h"

#include <ostream>

#include "app/Game.h"

namespace app {

int runScript(Game& game, const std::filesystem::path& /*file*/, std::ostream& /*out*/) {
    game.engine().frame(1.f / 60.f);
    return 0;
}

}  // namespace app

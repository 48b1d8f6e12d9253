#pragma once
// Bot: the game playing itself, for soak runs and measurement. It keeps the finger down, steers
// the cannon under the most dangerous stone while dodging stones that come low, continues after
// each level, and after a game over goes home, buys the cheapest useful upgrades its coins allow
// and starts a new run.

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace app {

class Game;

struct BotReport {
    long levelsCompleted = 0;
    long stonesDestroyed = 0;
    std::int64_t coinsCollected = 0;
    long gameOvers = 0;
    long upgradesBought = 0;  // purchases on the home screen between runs
    int levelReached = 1;     // the saved level at the end
    long frames = 0;
    // Real time of whole frames (input, scene loads, physics, updates, drawing, the store's
    // commit), in microseconds: the mean of every frame; the median, 99th percentile and worst of
    // the frames after the first 10 s (of every frame in shorter runs).
    double meanFrameMicros = 0, medianFrameMicros = 0, p99FrameMicros = 0, worstFrameMicros = 0;
    // Heap allocations per frame after the first 10 s of frames, over the frames that load no
    // scene (-1 for shorter runs); the main thread's only (music is made on a worker).
    double allocationsPerFrame = -1;
    // Scenes loaded after the first 10 s, and the heap allocations of their frames (a scene is
    // built afresh, so its load allocates).
    long sceneLoads = 0;
    long long sceneLoadAllocations = 0;
    // Stones destroyed in each ten minutes of frames, in order (the last window may be shorter).
    std::vector<long> stonesByTenMinutes;
};

// Frames between two progress lines: ten minutes of game time.
inline constexpr long botProgressFrames = 10L * 60 * 60;

// Plays `frames` frames of 1/60 s on a headless game and returns what happened. With progress,
// a report so far is printed there after every botProgressFrames frames (for long soak runs).
BotReport runBot(Game& game, long frames, std::ostream* progress = nullptr);
// The report as one JSON line; a progress line starts with "progress":true.
void printReport(const BotReport& r, std::ostream& out, bool progress = false);

}  // namespace app

/*
 * Counts up from 1 separately for each engine, leaving 0 free to mean "no order taken".
 */
#include "engine/ui/Canvas.h"

namespace px {

namespace {
struct LiveOrder {
    std::uint64_t last = 0;
};
}  // namespace

std::uint64_t Canvas::nextOrder(Engine& engine) {
    return ++engine.state<LiveOrder>().last;
}

}  // namespace px

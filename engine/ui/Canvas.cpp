#include "engine/ui/Canvas.h"

namespace px {

std::uint64_t Canvas::nextOrder() {
    static std::uint64_t counter = 0;
    return ++counter;
}

}  // namespace px

// The draw list's room, counted with the program's allocation counter: a list built within the
// room made for it never reaches the heap, long labels included, and a field that fills up a
// command more each frame grows the list now and then rather than on every new peak.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/AllocationCounter.h"
#include "engine/render/DrawList.h"

namespace {

// One frame's list: `count` commands, every third a label longer than a string holds in itself.
void build(px::DrawList& list, std::size_t count) {
    list.clear();
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 3 == 2) {
            list.addText().text.assign("a label well past the short-string room: 40+");
        } else {
            list.addQuad().texture = static_cast<px::TextureId>(i);
        }
    }
}

TEST(DrawListRoom, ListsWithinTheirRoomBuildWithoutTheHeap) {
    struct Case {
        const char* what;
        std::size_t reserved, commands;
    };
    const Case cases[] = {
        {"a busy field within the room made up front", 1024, 1024},
        {"a quiet field", 1024, 40},
        {"a list grown once by a peak, then built again", 0, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        px::DrawList list;
        list.reserve(c.reserved);
        if (c.reserved < c.commands) build(list, c.commands);  // a first frame grows it
        const std::uint64_t before = app::allocationCount();
        for (int frame = 0; frame < 3; ++frame) build(list, c.commands);
        EXPECT_EQ(app::allocationCount() - before, 0u);
        ASSERT_EQ(list.commands().size(), c.commands);
        EXPECT_EQ(list.commands().back().kind,
                  c.commands % 3 == 0 ? px::DrawCommand::Kind::Text : px::DrawCommand::Kind::Quad);
    }
}

TEST(DrawListRoom, ACreepingPeakGrowsTheListNowAndThen) {
    px::DrawList list;
    build(list, 200);
    int framesThatAllocated = 0;
    for (std::size_t count = 201; count <= 260; ++count) {
        const std::uint64_t before = app::allocationCount();
        build(list, count);
        framesThatAllocated += app::allocationCount() != before ? 1 : 0;
        ASSERT_EQ(list.commands().size(), count);
    }
    EXPECT_LE(framesThatAllocated, 1) << "60 frames, each a command past the last peak";
}

}  // namespace

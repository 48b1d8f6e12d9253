#pragma once
// Exclusions: the play field's "these never collide" rules, confirmed by tag. The collision
// layers of the content already keep these pairs apart; the game still states each rule as an
// ignored pair, per frame or at creation, and this makes that statement cheap: a confirmation
// looks only at colliders that joined the physics world since the last one, never allocates,
// and so costs the same however full the field is.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace play {

// Makes `mine` ignore the first collider of type T on every object carrying one of the tags in
// [first, last) among the colliders that joined after mark (mine itself is skipped); returns the
// mark to pass next time.
template <class T>
std::uint64_t ignoreJoinedSince(px::PhysicsWorld& physics, px::Collider& mine, std::uint64_t mark,
                                const std::string_view* first, const std::string_view* last) {
    return physics.forEachJoinedSince(mark, [&](px::Collider& theirs) {
        if (&theirs == &mine) return;
        const px::SceneObject& o = theirs.object();
        if (std::find(first, last, std::string_view(o.tag())) == last) return;
        if (o.getComponent<T>() == &theirs) physics.ignoreCollision(mine, theirs);
    });
}

// How far one collider's rule is confirmed. Make one per rule and keep it with the collider.
class Exclusion {
public:
    // Makes `mine` ignore the first collider of type T on every object carrying one of the
    // tags (`mine` itself is skipped), looking only at colliders new since the last call. An
    // object is judged by the tag it has when its collider joins the world.
    template <class T>
    void confirm(px::PhysicsWorld& physics, px::Collider& mine,
                 std::initializer_list<std::string_view> tags) {
        // Mine went live again (its pairs were forgotten) or this is another collider: start over.
        if (mine.joinStamp() != mineStamp_ || &physics != physics_) {
            mineStamp_ = mine.joinStamp();
            physics_ = &physics;
            mark_ = 0;
        }
        mark_ = ignoreJoinedSince<T>(physics, mine, mark_, tags.begin(), tags.end());
    }

private:
    const px::PhysicsWorld* physics_ = nullptr;
    std::uint64_t mineStamp_ = 0;
    std::uint64_t mark_ = 0;
};

// The colliders that joined lately and fall under one rule, sorted out once for every collider
// that states the rule rather than once by each of them: with many coins stating "pass through
// bullets" every frame, each new bullet is judged once, not once per coin. Rule names the
// collider type (Rule::Type) and the tags (Rule::tags). One feed per engine and rule
// (Engine::state); it keeps the joins of the last two frames in which it was asked.
template <class Rule>
class RuleFeed {
public:
    using Entry = px::PhysicsWorld::JoinedCollider;

    RuleFeed() { entries_.reserve(256); }  // room for two busy frames' joins, so play never grows it

    // Brings the feed up to the latest join of physics.
    void catchUp(px::PhysicsWorld& physics, std::uint64_t frame) {
        if (&physics != physics_ || physics.lastJoinStamp() < mark_) {
            // Another world: nothing before now is covered.
            physics_ = &physics;
            from_ = mark_ = frameJoin_ = physics.lastJoinStamp();
            leaves_ = physics.leaveCount();
            frame_ = frame;
            entries_.clear();
            return;
        }
        if (frame != frame_) {
            // Every collider that confirmed last frame is at least at that frame's first join.
            frame_ = frame;
            from_ = frameJoin_;
            frameJoin_ = physics.lastJoinStamp();
            std::erase_if(entries_, [&](const Entry& e) { return e.stamp <= from_; });
        }
        if (physics.leaveCount() != leaves_) {
            // Some collider left: entries may point at it, so judge the kept span afresh.
            leaves_ = physics.leaveCount();
            entries_.clear();
            mark_ = from_;
        }
        if (physics.lastJoinStamp() == mark_) return;
        mark_ = physics.forEachJoinedSince(mark_, [&](px::Collider& theirs) {
            const px::SceneObject& o = theirs.object();
            if (std::find(std::begin(Rule::tags), std::end(Rule::tags), std::string_view(o.tag())) ==
                std::end(Rule::tags))
                return;
            if (o.getComponent<typename Rule::Type>() == &theirs)
                entries_.push_back({theirs.joinStamp(), &theirs});
        });
    }
    // True when catchUp(physics, frame) would change nothing (someone caught up this frame and
    // nothing joined or left since).
    bool current(const px::PhysicsWorld& physics, std::uint64_t frame) const {
        return &physics == physics_ && frame == frame_ && physics.leaveCount() == leaves_ &&
               physics.lastJoinStamp() == mark_;
    }
    // Joins after `from` are covered: a mark at or past it can be served from the entries.
    std::uint64_t from() const { return from_; }
    // The latest join covered.
    std::uint64_t mark() const { return mark_; }
    // Live colliders under the rule that joined after from(), oldest first.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    const px::PhysicsWorld* physics_ = nullptr;
    std::uint64_t from_ = 0, mark_ = 0;
    std::uint64_t frameJoin_ = 0;  // the latest join when this frame first asked
    std::uint64_t frame_ = 0;
    std::uint64_t leaves_ = 0;
    std::vector<Entry> entries_;
};

// An Exclusion whose rule is shared through a RuleFeed: the same pairs, at the same moments, as
// Exclusion::confirm with the rule's type and tags, at a cost per frame that does not grow with
// the number of colliders stating the rule.
template <class Rule>
class SharedExclusion {
public:
    // Makes `mine` ignore every collider under the rule that joined since the last call.
    void confirm(px::PhysicsWorld& physics, px::Collider& mine) {
        if (mine.joinStamp() != mineStamp_ || &physics != physics_) {
            mineStamp_ = mine.joinStamp();
            physics_ = &physics;
            mark_ = 0;
            engine_ = nullptr;  // found again below, with the feed
        }
        if (mark_ == physics.lastJoinStamp()) return;  // nothing joined since
        // Most calls of a frame: the feed is caught up and holds nothing newer than this mark.
        if (engine_ && mark_ >= feed_->from() && feed_->current(physics, engine_->time().frameCount)) {
            const auto& entries = feed_->entries();
            if (entries.empty() || entries.back().stamp <= mark_) {
                mark_ = feed_->mark();
                return;
            }
            ignoreFromFeed(physics, mine);  // catching up would change nothing: straight to its entries
            return;
        }
        catchUpAndIgnore(physics, mine);
    }

private:
    // The feed brought up to date, and mine made to ignore what it holds past the mark.
    void catchUpAndIgnore(px::PhysicsWorld& physics, px::Collider& mine) {
        if (!engine_) {
            engine_ = &mine.engine();
            feed_ = &engine_->state<RuleFeed<Rule>>();
        }
        feed_->catchUp(physics, engine_->time().frameCount);
        if (mark_ < feed_->from()) {
            // Behind what the feed keeps (new, or asleep for frames): look at every join since.
            mark_ = ignoreJoinedSince<typename Rule::Type>(physics, mine, mark_, std::begin(Rule::tags),
                                                           std::end(Rule::tags));
            return;
        }
        ignoreFromFeed(physics, mine);
    }
    // Mine made to ignore the feed's entries past the mark (the mark at or past the feed's from()).
    void ignoreFromFeed(px::PhysicsWorld& physics, px::Collider& mine) {
        const auto& entries = feed_->entries();
        std::size_t i = entries.size();
        while (i > 0 && entries[i - 1].stamp > mark_) --i;
        // Mine among them is passed over there, as ignoreCollision passes over a pair of one.
        physics.ignoreCollisions(mine, entries.data() + i, entries.data() + entries.size());
        mark_ = feed_->mark();
    }

    const px::PhysicsWorld* physics_ = nullptr;
    px::Engine* engine_ = nullptr;
    RuleFeed<Rule>* feed_ = nullptr;
    std::uint64_t mineStamp_ = 0;
    std::uint64_t mark_ = 0;
};

// The rule applied once, for a collider just made.
template <class T>
void ignoreTagged(px::PhysicsWorld& physics, px::Collider& mine,
                  std::initializer_list<std::string_view> tags) {
    Exclusion once;
    once.confirm<T>(physics, mine, tags);
}

}  // namespace play

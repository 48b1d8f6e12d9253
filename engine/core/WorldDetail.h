#pragma once
// Helpers the World's source files share: list erasure, subtree walks and guarded game hooks.

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/MissingService.h"
#include "engine/core/SceneObject.h"

namespace px::world_detail {

template <class Vec, class T>
void eraseValue(Vec& v, const T& value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

// As eraseValue, for a value held at most once, looked for from the back: the objects that go
// soonest (bullets, sparks) are the newest, so both the search and the shift stay short.
template <class Vec, class T>
void eraseUniqueValue(Vec& v, const T& value) {
    auto it = std::find(v.rbegin(), v.rend(), value);
    if (it != v.rend()) v.erase(std::next(it).base());
}

// Runs a game hook; an exception never escapes into the frame loop.
template <class F>
void guarded(Log& log, const char* what, F&& f) {
    try {
        f();
    } catch (const MissingService&) {
        // logged where it was found missing
    } catch (const std::exception& e) {
        log.error(std::string("exception in ") + what + ": " + e.what());
    } catch (...) {
        log.error(std::string("unknown exception in ") + what);
    }
}

// Preorder walk of a subtree.
template <class F>
void walk(SceneObject& obj, F&& f) {
    f(obj);
    for (std::size_t i = 0; i < obj.childCount(); ++i) walk(obj.child(i), f);
}

}  // namespace px::world_detail

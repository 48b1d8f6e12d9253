/*
 * Keeps textures in a vector where id - 1 is the index, and makes, lends and releases the images
 * of recipes as scenes need them. Entries are not erased, so an id stays valid. A scene runs from
 * beginScene() through resolve() calls to prepare() and finishFrame(), which share wanted_,
 * drawnInOpening_ and two flags telling the opening frame from the one after it. Images get made
 * in makeAll(), where worker threads fill local slots and the calling thread alone changes the
 * entries.
 */
#include "engine/render/TextureLibrary.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/core/Log.h"

namespace px {

TextureId TextureLibrary::add(const std::string& name, PixelImage image) {
    if (auto it = names_.find(name); it != names_.end()) {
        replace(it->second, std::move(image));
        return it->second;
    }
    Entry e;
    e.name = name;
    e.width = image.width();
    e.height = image.height();
    e.image = std::move(image);
    e.version = nextVersion_++;
    e.made = true;
    entries_.push_back(std::move(e));
    // Taken after the push, so the first texture gets 1 and 0 stays free for white.
    auto id = static_cast<TextureId>(entries_.size());
    names_.emplace(name, id);
    return id;
}

TextureId TextureLibrary::addRecipe(const std::string& name, int width, int height, Make make, Making making,
                                    std::uint64_t contentKey) {
    TextureId id = white;
    if (auto it = names_.find(name); it != names_.end()) {
        id = it->second;
    } else {
        entries_.emplace_back().name = name;
        id = static_cast<TextureId>(entries_.size());
        names_.emplace(name, id);
    }
    // Looked up only now, since emplace_back may have moved the entries.
    Entry& e = entries_[id - 1];
    if (e.made) ++releases_;  // a replaced recipe drops the old image
    e.image = PixelImage();
    e.made = e.lent = false;
    e.make = std::move(make);
    e.width = width;
    e.height = height;
    e.making = making;
    e.contentKey = contentKey;
    e.version = nextVersion_++;
    return id;
}

// Tests make as well, because replace() leaves the old key in the entry when it turns a recipe
// into a fixed image.
std::uint64_t TextureLibrary::contentKey(TextureId id) const {
    const Entry* e = entry(id);
    return e && e->make ? e->contentKey : 0;
}

void TextureLibrary::replace(TextureId id, PixelImage image) {
    if (id == white || id > entries_.size()) return;
    Entry& e = entries_[id - 1];
    e.width = image.width();
    e.height = image.height();
    e.image = std::move(image);
    // Without a recipe the texture counts as fixed: finishFrame(), lend() and take() leave its
    // pixels alone.
    e.make = nullptr;
    e.made = true;
    e.lent = false;
    e.version = nextVersion_++;
}

TextureId TextureLibrary::id(std::string_view name) const {
    auto it = names_.find(std::string(name));
    return it == names_.end() ? white : it->second;
}

TextureId TextureLibrary::resolve(std::string_view name, std::string_view caller, Log& log) {
    TextureId found = id(name);
    if (found != white) {
        // A WhenDrawn recipe is not noted here; in the opening frame only being drawn keeps its
        // image from release.
        if (entries_[found - 1].making == Making::WithScene) wanted_.insert(found);
        return found;
    }
    // The name alone decides, so a second caller asking for the same missing name is not logged.
    if (!reported_.emplace(name).second) return found;
    log.error("texture \"" + std::string(name) + "\" not found (asked for by " + std::string(caller) +
              "); drawing plain white");
    return white;
}

const TextureLibrary::Entry* TextureLibrary::entry(TextureId id) const {
    return id == white || id > entries_.size() ? nullptr : &entries_[id - 1];
}

// Lent pixels are made again and then stay with the library. The pointer leads into entries_, so
// adding a texture may invalidate it.
const PixelImage* TextureLibrary::image(TextureId id) const {
    const Entry* e = entry(id);
    if (!e) return nullptr;
    if (!e->made || e->lent) makeAll({id}, true);
    return &e->image;
}

std::pair<int, int> TextureLibrary::imageSize(TextureId id) const {
    const Entry* e = entry(id);
    return e ? std::pair{e->width, e->height} : std::pair{0, 0};
}

bool TextureLibrary::isMade(TextureId id) const {
    const Entry* e = entry(id);
    return e && e->made;
}

const std::string& TextureLibrary::name(TextureId id) const {
    static const std::string none;
    const Entry* e = entry(id);
    return e ? e->name : none;
}

void TextureLibrary::beginScene() {
    wanted_.clear();
    sceneOpening_ = true;
    // Cancels a pending make of the previous scene's names, which have just been cleared from
    // wanted_.
    makeResolved_ = false;
}

void TextureLibrary::prepare(const std::vector<TextureId>& drawn, bool makeImages) const {
    prepareImages(drawn, makeImages, nullptr);
}

void TextureLibrary::prepare(const std::vector<TextureId>& drawn, const Adopt& adopt) const {
    prepareImages(drawn, true, &adopt);
}

void TextureLibrary::prepareImages(const std::vector<TextureId>& drawn, bool makeImages,
                                   const Adopt* adopt) const {
    // Noted even when no images are wanted, since finishFrame() needs it to decide what to
    // release.
    if (sceneOpening_) drawnInOpening_.insert(drawn.begin(), drawn.end());
    if (!makeImages) return;
    // Most frames have every image already: nothing is allocated then.
    bool anyMissing = makeResolved_;
    // A lent texture counts as made, so it does not start any work here.
    for (std::size_t i = 0; i < drawn.size() && !anyMissing; ++i)
        if (const Entry* e = entry(drawn[i]); e && e->make && !e->made) anyMissing = true;
    if (!anyMissing) return;
    // The opening frame makes only what it draws; the next one the rest the scene resolved.
    std::vector<TextureId> missing;
    if (makeResolved_) {
        // Cleared at once, so the resolved textures are gathered for one frame only.
        makeResolved_ = false;
        missing.assign(wanted_.begin(), wanted_.end());
    }
    missing.insert(missing.end(), drawn.begin(), drawn.end());
    makeAll(missing, false, adopt);
}

// Does its work once per scene, at the end of the opening frame; later calls return at once until
// beginScene() is called again.
void TextureLibrary::finishFrame() const {
    if (!sceneOpening_) return;
    sceneOpening_ = false;
    makeResolved_ = true;
    bool released = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        const auto id = static_cast<TextureId>(i + 1);
        // Passes over fixed images, recipes with nothing to release, and whatever the scene
        // resolved or drew.
        if (!e.make || !e.made || wanted_.count(id) || drawnInOpening_.count(id)) continue;
        e.image = PixelImage();
        e.made = e.lent = false;
        e.version = nextVersion_++;
        released = true;
    }
    drawnInOpening_.clear();
    // One step covers the whole batch, however many images were released.
    if (released) ++releases_;
}

std::size_t TextureLibrary::madeBytes() const {
    std::size_t bytes = 0;
    for (const Entry& e : entries_)
        if (e.made) bytes += e.image.pixels().size();
    return bytes;
}

// The version stays as it is, even for a recipe that was not made before.
void TextureLibrary::lend(TextureId id) const {
    const Entry* found = entry(id);
    if (!found || !found->make) return;
    Entry& e = entries_[id - 1];
    e.image = PixelImage();
    e.made = e.lent = true;
}

PixelImage TextureLibrary::take(TextureId id) const {
    const Entry* found = entry(id);
    if (!found || !found->make) return {};
    if (!found->made || found->lent) makeAll({id}, true);
    Entry& e = entries_[id - 1];
    PixelImage out = std::move(e.image);
    // A moved-from image has no promised state, so it is set to a plainly empty one.
    e.image = PixelImage();
    e.lent = true;
    return out;
}

void TextureLibrary::makeAll(const std::vector<TextureId>& ids, bool lentToo, const Adopt* adopt) const {
    std::vector<TextureId> todo;
    for (TextureId id : ids)
        if (const Entry* e = entry(id); e && e->make && (!e->made || (lentToo && e->lent)))
            todo.push_back(id);
    // An id may be both resolved and drawn; {5, 2, 5} becomes {2, 5}, so no recipe runs twice in
    // one batch.
    std::sort(todo.begin(), todo.end());
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    if (todo.empty()) return;
    // Each image depends only on its own recipe, so they are made side by side and handed over
    // here on the calling thread.
    std::vector<PixelImage> images(todo.size());
    // One char per image, not vector<bool>, whose packed bits could not be written from several
    // threads at once.
    std::vector<char> adopted(todo.size(), 0);
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // Each next++ hands out an index once, so no two threads touch the same slot, and a thread
        // that finishes early takes more work.
        for (std::size_t i = next++; i < todo.size(); i = next++) {
            images[i] = entries_[todo[i] - 1].make();
            // Runs on the thread that made the image, so adopt must bear being called from several
            // threads at once.
            if (adopt && (*adopt)(todo[i], images[i])) adopted[i] = 1;
        }
    };
    // hardware_concurrency() may give 0, which becomes 1. The calling thread is one of the count:
    // 8 cores and 3 images give 3 threads, so 2 helpers.
    const unsigned threads =
        std::min<unsigned>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u), unsigned(todo.size()));
    std::vector<std::thread> helpers;
    for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    // All helpers must end before the results are read and before the locals they refer to go
    // away.
    for (std::thread& helper : helpers) helper.join();
    for (std::size_t i = 0; i < todo.size(); ++i) {
        Entry& e = entries_[todo[i] - 1];
        e.image = adopted[i] ? PixelImage() : std::move(images[i]);
        // Must be tested before made is set below.
        if (!e.made) e.version = nextVersion_++;  // lent pixels come back as they were
        e.made = true;
        e.lent = adopted[i] != 0;
    }
}

}  // namespace px

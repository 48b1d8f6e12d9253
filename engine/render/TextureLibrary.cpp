#include "engine/render/TextureLibrary.h"

#include "engine/core/Log.h"

namespace px {

TextureId TextureLibrary::add(const std::string& name, PixelImage image) {
    if (auto it = names_.find(name); it != names_.end()) {
        replace(it->second, std::move(image));
        return it->second;
    }
    entries_.push_back({name, std::move(image), nextVersion_++});
    auto id = static_cast<TextureId>(entries_.size());
    names_.emplace(name, id);
    return id;
}

void TextureLibrary::replace(TextureId id, PixelImage image) {
    if (id == white || id > entries_.size()) return;
    Entry& e = entries_[id - 1];
    e.image = std::move(image);
    e.version = nextVersion_++;
}

TextureId TextureLibrary::id(std::string_view name) const {
    auto it = names_.find(std::string(name));
    return it == names_.end() ? white : it->second;
}

TextureId TextureLibrary::resolve(std::string_view name, std::string_view caller, Log& log) {
    TextureId found = id(name);
    if (found != white || !reported_.emplace(name).second) return found;
    log.error("texture \"" + std::string(name) + "\" not found (asked for by " + std::string(caller) +
              "); drawing plain white");
    return white;
}

const TextureLibrary::Entry* TextureLibrary::entry(TextureId id) const {
    return id == white || id > entries_.size() ? nullptr : &entries_[id - 1];
}

const PixelImage* TextureLibrary::image(TextureId id) const {
    const Entry* e = entry(id);
    return e ? &e->image : nullptr;
}

const std::string& TextureLibrary::name(TextureId id) const {
    static const std::string none;
    const Entry* e = entry(id);
    return e ? e->name : none;
}

std::uint64_t TextureLibrary::version(TextureId id) const {
    const Entry* e = entry(id);
    return e ? e->version : 0;
}

}  // namespace px

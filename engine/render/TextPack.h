#pragma once
// TextPack: rendered texts kept in one file between runs, so that the texts of the opening screen
// are read back instead of opening fonts and rendering them again.
//
// Each text is filed under the text cache's own key (everything its pixels depend on); the file's
// head holds a key covering what rendering depends on beyond that (font files, format), and a pack
// under another key is started afresh; the versions of the rendering libraries are checked once
// they are loaded (see libraries()). The whole file is read at the first
// look-up and checked against its checksum: a damaged or cut-short file is not used. It is written
// under a temporary name and renamed into place, only when texts were added. At most maxEntries
// texts of maxBytes in all are kept (the least recently used dropped first), and a text not used
// in keptRuns runs that wrote the pack is dropped.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/SoftwareCanvas.h"

namespace px {

class TextPack {
public:
    static constexpr std::size_t maxEntries = 512;
    static constexpr std::size_t maxBytes = 4u << 20;  // pixels and keys
    static constexpr std::size_t maxKeyBytes = 4096;
    static constexpr int keptRuns = 4;

    // A rendered text: its premultiplied picture and its outline width in pixels.
    struct Text {
        std::shared_ptr<const CanvasImage> image;
        int outline = 0;
    };

    // Texts kept in file under key; an empty file keeps none.
    explicit TextPack(std::filesystem::path file = {}, std::uint64_t key = 0);

    bool enabled() const { return !file_.empty(); }
    const std::filesystem::path& file() const { return file_; }

    // The text filed under key, or nullptr. The first call reads the file.
    const Text* find(const std::string& key);
    // Files text under key (a picture too large for the pack is not kept).
    void add(const std::string& key, Text text);
    // Writes the pack when texts were added since it was read or written; false when it cannot be
    // written (the game goes on without it).
    bool save();
    // A stamp of the libraries that rendered the texts (0: none known), kept in the head outside
    // the key, because the libraries can be asked only once loaded: a pack is used first and its
    // stamp checked as soon as they are.
    std::uint64_t libraries();
    // Stamps the pack with the libraries that render now; a pack stamped with others is emptied.
    // A stamp must not be 0.
    void setLibraries(std::uint64_t stamp);

    bool dirty() const { return dirty_; }
    std::size_t size() const { return slots_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    struct Slot {
        Text text;
        std::uint64_t used = 0;  // position in byUse_
        int idleRuns = 0;        // runs that wrote the pack without using it, before this one
        bool usedNow = false;
    };
    void load();
    void touch(const std::string& key, Slot& slot);
    void drop(std::unordered_map<std::string, Slot>::iterator it);
    static std::size_t bytesOf(const std::string& key, const Text& text);

    std::filesystem::path file_;
    std::uint64_t key_ = 0;
    std::uint64_t libraries_ = 0;
    bool loaded_ = false, dirty_ = false;
    std::unordered_map<std::string, Slot> slots_;
    std::map<std::uint64_t, const std::string*> byUse_;  // least recently used first
    std::uint64_t clock_ = 0;
    std::size_t bytes_ = 0;
};

}  // namespace px

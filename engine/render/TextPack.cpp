/*
 * Holds rendered texts in memory, reads them from one file when they are first needed, and writes
 * them back on save. slots_ owns the texts, byUse_ orders them by a running clock and points at
 * the keys inside slots_, and bytes_ is their total size, so the three must change together. A
 * look-up or an addition moves a text to the recent end, and trimming drops from the other end. A
 * file that fails a check leaves the pack without texts.
 */
#include "engine/render/TextPack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Checksum.h"
#include "engine/core/RawFile.h"

namespace px {

namespace {

constexpr char magic[8] = {'P', 'X', 'T', 'E', 'X', 'T', 'S', '2'};
// Bounds each side on loading, so 4 * width * height stays at or below 268,435,456 and cannot
// overflow.
constexpr int maxSide = 8192;

// Layout: the head, then for each text (least recently used first) its Record, key bytes and
// words. The checksum covers everything after the head, seeded with the key and the stamp.
struct Head {
    char magic[8];
    std::uint64_t key;
    std::uint32_t count, spare;
    std::uint64_t bodyBytes;
    std::uint64_t sum;
    std::uint64_t libraries;  // see TextPack::libraries()
};
// The struct is copied to and from the file as raw bytes, so its layout is the file format and
// must have no padding.
static_assert(sizeof(Head) == 48);

struct Record {
    std::uint32_t keyBytes;
    std::int32_t width, height, outline, idleRuns;
};
static_assert(sizeof(Record) == 20);

// 48 + 512 * 20 + 4,194,304 = 4,204,592 bytes; load() refuses a longer file before allocating
// memory for it.
constexpr std::size_t largestFile = sizeof(Head) + TextPack::maxEntries * sizeof(Record) + TextPack::maxBytes;

// The checksum's seed: the key and the libraries' stamp, so that it covers the stamp too.
std::uint64_t seedOf(std::uint64_t key, std::uint64_t libraries) {
    return contentChecksum(&libraries, sizeof libraries, key);
}

// Copies the object's bytes as they lie in memory, so it suits only plain types without pointers
// or padding.
template <class T>
void append(std::vector<unsigned char>& out, const T& value) {
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

}  // namespace

TextPack::TextPack(std::filesystem::path file, std::uint64_t key) : file_(std::move(file)), key_(key) {}

// Counts four bytes a pixel: a 20-byte key with a 100 x 30 picture is 12,020. The image must not
// be null.
std::size_t TextPack::bytesOf(const std::string& key, const Text& text) {
    return key.size() + 4 * text.image->pixels.size();
}

// Stores the address of key, so callers must pass the key held in slots_, which stays put when the
// map rehashes. A new slot has used 0, which the clock never hands out, so the erase then finds
// nothing.
void TextPack::touch(const std::string& key, Slot& slot) {
    byUse_.erase(slot.used);
    slot.used = ++clock_;
    byUse_.emplace(slot.used, &key);
    slot.usedNow = true;
}

// The slot goes last, because the size and the byUse_ position are read from it.
void TextPack::drop(std::unordered_map<std::string, Slot>::iterator it) {
    bytes_ -= bytesOf(it->first, it->second.text);
    byUse_.erase(it->second.used);
    slots_.erase(it);
}

// A hit does not set dirty_, so a run that only reads does not rewrite the file. The pointer holds
// until that text is dropped or replaced.
const TextPack::Text* TextPack::find(const std::string& key) {
    if (!enabled()) return nullptr;
    if (!loaded_) load();
    auto it = slots_.find(key);
    if (it == slots_.end()) return nullptr;
    touch(it->first, it->second);
    return &it->second.text;
}

void TextPack::add(const std::string& key, Text text) {
    // The null test must come before bytesOf(), which reads the image.
    if (!enabled() || !text.image || text.image->pixels.empty() || key.size() > maxKeyBytes ||
        bytesOf(key, text) > maxBytes)
        return;
    // The file is read before anything is inserted, since load() treats a key already present as a
    // damaged pack.
    if (!loaded_) load();
    if (auto old = slots_.find(key); old != slots_.end()) drop(old);
    bytes_ += bytesOf(key, text);
    auto [it, added] = slots_.emplace(key, Slot{std::move(text)});
    // Touched before trimming, the new text is last in line; as it fits maxBytes alone, the loop
    // ends before reaching it.
    touch(it->first, it->second);
    while (slots_.size() > maxEntries || bytes_ > maxBytes) drop(slots_.find(*byUse_.begin()->second));
    dirty_ = true;
}

void TextPack::load() {
    // Set before reading, so a missing or refused file is not tried again on each look-up.
    loaded_ = true;
    RawFile in(file_, O_RDONLY);
    struct stat st {};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Head)) ||
        static_cast<std::uint64_t>(st.st_size) > largestFile)
        return;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    if (!readAll(in.fd, bytes.data(), bytes.size())) return;
    Head head{};
    std::memcpy(&head, bytes.data(), sizeof head);
    const std::size_t body = bytes.size() - sizeof head;
    // The cheap head checks run first, and the checksum, which reads the whole body, runs last.
    if (std::memcmp(head.magic, magic, sizeof magic) != 0 || head.key != key_ || head.bodyBytes != body ||
        head.spare != 0 || head.count > maxEntries ||
        contentChecksum(bytes.data() + sizeof head, body, seedOf(key_, head.libraries)) != head.sum)
        return;
    libraries_ = head.libraries;
    // Every length is checked against what is left before anything is made of it; one bad record
    // and the whole pack is set aside.
    std::size_t at = sizeof head;
    auto fail = [this] {
        slots_.clear();
        byUse_.clear();
        bytes_ = 0;
    };
    for (std::uint32_t i = 0; i < head.count; ++i) {
        Record r{};
        // at never passes the end, so this subtraction cannot wrap round.
        if (bytes.size() - at < sizeof r) return fail();
        std::memcpy(&r, bytes.data() + at, sizeof r);
        at += sizeof r;
        if (r.keyBytes > maxKeyBytes || r.width <= 0 || r.height <= 0 || r.width > maxSide ||
            r.height > maxSide || r.outline < 0 || r.outline > 255 || r.idleRuns < 0 ||
            r.idleRuns >= keptRuns)
            return fail();
        const std::size_t words = static_cast<std::size_t>(r.width) * static_cast<std::size_t>(r.height);
        if (bytes.size() - at < r.keyBytes + 4 * words) return fail();
        std::string key(reinterpret_cast<const char*>(bytes.data() + at), r.keyBytes);
        at += r.keyBytes;
        auto image = std::make_shared<CanvasImage>();
        image->width = r.width;
        image->height = r.height;
        image->pixels.resize(words);
        std::memcpy(image->pixels.data(), bytes.data() + at, 4 * words);
        at += 4 * words;
        Text text{std::move(image), r.outline};
        // Measured now, because key and text are moved from on the next line.
        const std::size_t size = bytesOf(key, text);
        auto [it, added] = slots_.emplace(std::move(key), Slot{std::move(text)});
        if (!added || bytes_ + size > maxBytes) return fail();
        bytes_ += size;
        it->second.idleRuns = r.idleRuns;
        // Records lie least recently used first, so counting up restores their order. usedNow
        // stays false until this run asks for the text.
        it->second.used = ++clock_;
        byUse_.emplace(it->second.used, &it->first);
    }
    // Bytes left over after the last record also refuse the pack.
    if (at != bytes.size()) return fail();
}

std::uint64_t TextPack::libraries() {
    if (!loaded_) load();
    return libraries_;
}

void TextPack::setLibraries(std::uint64_t stamp) {
    if (!loaded_) load();
    if (stamp == libraries_) return;
    // Texts rendered by other libraries are not drawn again (none known: a new pack's).
    if (libraries_ != 0) {
        slots_.clear();
        byUse_.clear();
        bytes_ = 0;
    }
    libraries_ = stamp;
    // The new stamp must reach the file even when no text is added.
    dirty_ = true;
}

bool TextPack::save() {
    if (!enabled() || !dirty_) return true;
    // Room for the head comes first; it is filled in once the body's size and checksum are known.
    std::vector<unsigned char> out(sizeof(Head));
    std::uint32_t count = 0;
    for (const auto& [used, key] : byUse_) {
        const Slot& slot = slots_.at(*key);
        // A text read with idleRuns 2 and not used is written with 3; one read with 3 reaches 4
        // and is left out. The slot itself is not changed, so saving twice in one run counts that
        // run once.
        const int idle = slot.usedNow ? 0 : slot.idleRuns + 1;
        if (idle >= keptRuns) continue;
        const CanvasImage& image = *slot.text.image;
        append(out, Record{static_cast<std::uint32_t>(key->size()), image.width, image.height,
                           slot.text.outline, idle});
        out.insert(out.end(), key->begin(), key->end());
        const auto* words = reinterpret_cast<const unsigned char*>(image.pixels.data());
        out.insert(out.end(), words, words + 4 * image.pixels.size());
        ++count;
    }
    Head head{};
    std::memcpy(head.magic, magic, sizeof magic);
    head.key = key_;
    head.count = count;
    head.bodyBytes = out.size() - sizeof head;
    head.libraries = libraries_;
    head.sum = contentChecksum(out.data() + sizeof head, out.size() - sizeof head, seedOf(key_, libraries_));
    std::memcpy(out.data(), &head, sizeof head);

    const bool ok = replaceFile(file_, [&](int fd) { return writeAll(fd, out.data(), out.size()); });
    // After a failure dirty_ stays set, so the next save() tries again.
    if (ok) dirty_ = false;
    return ok;
}

}  // namespace px

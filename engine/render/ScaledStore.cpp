/*
 * Keeps scaled pictures on disk, one file each, and reads them back as images whose words lie in a
 * memory mapping. A caller makes a key with keyOf; save writes head, words and spans under it and
 * then prunes, while load takes a file only when its head, exact length, checksum and spans all
 * fit. The opening list is a separate text file of keys and sizes, which loadAll turns into images
 * through load. The object holds nothing but the folder path, so all other state is on disk, and
 * failures come back as false, nullopt or an empty list.
 */
#include "engine/render/ScaledStore.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Checksum.h"
#include "engine/core/RawFile.h"

namespace px {

namespace {

// Both written into each file and hashed into every key, so changing it makes load refuse the old
// files and keyOf lead to new names.
constexpr char magic[8] = {'P', 'X', 'S', 'C', 'A', 'L', 'E', '1'};
constexpr std::uint32_t opaqueFlag = 1, spansFlag = 2;

// Layout: magic, key, width, height, flags, 4 spare, checksum; then the words, then (when
// flagged) the spans.
struct Head {
    char magic[8];
    std::uint64_t key;
    std::int32_t width, height;
    std::uint32_t flags, spare;
    std::uint64_t sum;
};
// Without padding the head can be written and read as raw bytes, and the words after it start at
// offset 40, a multiple of 4 as their type needs.
static_assert(sizeof(Head) == 40);

// The key seeds the sum over the words, and that result seeds the sum over the spans, so the same
// words under another key give a different sum.
std::uint64_t sumOf(const CanvasImage& image, std::uint64_t key) {
    const std::uint64_t h = contentChecksum(image.pixels.data(), image.pixels.size() * 4, key);
    return contentChecksum(image.spans.data(), image.spans.size() * 4, h);
}

// Matches the 27-character names fileOf makes, 7 + 16 + 4, so prune passes over opening.txt and
// other files. A change to either name format must be made in both.
bool isStoreFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.size() == 7 + 16 + 4 && name.rfind("scaled-", 0) == 0 && name.ends_with(".bin");
}

}  // namespace

ScaledStore::ScaledStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::uint64_t ScaledStore::keyOf(std::uint64_t contentKey, int x, int y, int w, int h, int width,
                                 int height) {
    // Fixed-width integers side by side leave no padding bytes, so equal parts and sizes hash
    // equally.
    const std::array<std::int32_t, 6> part{x, y, w, h, width, height};
    return contentChecksum(part.data(), sizeof part, contentChecksum(magic, sizeof magic, contentKey));
}

std::filesystem::path ScaledStore::fileOf(std::uint64_t key) const {
    char name[32];
    std::snprintf(name, sizeof name, "scaled-%016llx.bin", static_cast<unsigned long long>(key));
    return folder_ / name;
}

bool ScaledStore::has(std::uint64_t key) const {
    return enabled() && ::access(fileOf(key).c_str(), R_OK) == 0;
}

std::optional<CanvasImage> ScaledStore::load(std::uint64_t key, int width, int height) const {
    if (!enabled() || width <= 0 || height <= 0) return std::nullopt;
    // Widened before multiplying, so the product is not computed in int.
    const auto words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::shared_ptr<const void> mapping;
    std::size_t bytes = 0;
    {
        RawFile in(fileOf(key), O_RDONLY);
        struct stat st {};
        // A file shorter than the head is refused here, because the head is copied out of the
        // mapping before the full length is checked.
        if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Head)))
            return std::nullopt;
        bytes = static_cast<std::size_t>(st.st_size);
        // The words are drawn from the file's pages where they lie, without a copy: the store
        // only ever replaces a file by renaming another over it, so the pages stay.
        void* at = ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in.fd, 0);
        if (at == MAP_FAILED) return std::nullopt;
        // The mapping outlives the descriptor, and this owner unmaps it on whichever early return
        // follows, until the image takes it over.
        mapping = std::shared_ptr<const void>(
            at, [bytes](const void* p) { ::munmap(const_cast<void*>(p), bytes); });
    }
    const auto* base = static_cast<const unsigned char*>(mapping.get());
    Head head{};
    std::memcpy(&head, base, sizeof head);
    if (std::memcmp(head.magic, magic, sizeof magic) != 0 || head.key != key || head.width != width ||
        head.height != height)
        return std::nullopt;
    // The span count is not stored but follows from the height, two per row. A 1080 x 1920 copy
    // with spans must be 40 + 4 * (2073600 + 3840) = 8309800 bytes long.
    const std::size_t spans = head.flags & spansFlag ? 2 * static_cast<std::size_t>(height) : 0;
    if (bytes != sizeof head + 4 * (words + spans)) return std::nullopt;
    CanvasImage image;
    image.width = width;
    image.height = height;
    image.opaque = (head.flags & opaqueFlag) != 0;
    const auto* first = reinterpret_cast<const std::uint32_t*>(base + sizeof head);
    image.spans.resize(spans);
    if (spans > 0) std::memcpy(image.spans.data(), first + words, 4 * spans);
    // The image now shares ownership of the mapping, so the pages last as long as its words do.
    image.pixels = CanvasWords(std::move(mapping), first, words);
    if (sumOf(image, key) != head.sum) return std::nullopt;
    // Drawing uses spans as column bounds within a row, so each needs 0 <= from <= end <= width.
    // At width 100, (40, 40) is an empty row and passes; (40, 101) voids the copy.
    for (std::size_t r = 0; r < spans / 2; ++r)
        if (image.spans[2 * r] < 0 || image.spans[2 * r] > image.spans[2 * r + 1] ||
            image.spans[2 * r + 1] > width)
            return std::nullopt;
    return image;
}

bool ScaledStore::save(std::uint64_t key, const CanvasImage& image) const {
    // A negative side becomes 0 before the cast, which would otherwise make it a huge count; zero
    // words are then refused.
    const auto words = static_cast<std::size_t>(std::max(image.width, 0)) *
                       static_cast<std::size_t>(std::max(image.height, 0));
    if (!enabled() || words == 0 || image.pixels.size() != words ||
        (!image.spans.empty() && image.spans.size() != 2 * static_cast<std::size_t>(image.height)))
        return false;
    Head head{};
    std::memcpy(head.magic, magic, sizeof magic);
    head.key = key;
    head.width = image.width;
    head.height = image.height;
    head.flags = (image.opaque ? opaqueFlag : 0) | (image.spans.empty() ? 0 : spansFlag);
    head.sum = sumOf(image, key);
    const bool ok = replaceFile(fileOf(key), [&](int fd) {
        return writeAll(fd, &head, sizeof head) && writeAll(fd, image.pixels.data(), 4 * words) &&
               writeAll(fd, image.spans.data(), 4 * image.spans.size());
    });
    // Only a successful write can add a file, so only then is the folder trimmed.
    if (ok) prune();
    return ok;
}

std::vector<ScaledStore::Wanted> ScaledStore::openingList() const {
    std::vector<Wanted> list;
    if (!enabled()) return list;
    std::string text;
    {
        RawFile in(folder_ / "opening.txt", O_RDONLY);
        struct stat st {};
        // 256 * 48 = 12288 bytes, ample since a line from rememberOpening takes at most 41, so an
        // oversized file is refused unread.
        constexpr std::size_t longest = openingCopies * 48;
        if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || st.st_size <= 0 ||
            static_cast<std::uint64_t>(st.st_size) > longest)
            return list;
        text.resize(static_cast<std::size_t>(st.st_size));
        if (!readAll(in.fd, text.data(), text.size())) return {};
    }
    // Lines of "key width height", the key in hex; anything else makes the whole list void.
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        unsigned long long key = 0;
        int width = 0, height = 0, used = 0;
        // %n stores how many characters were read without counting as a conversion, hence 3;
        // comparing it with the line's length rejects trailing text.
        if (std::sscanf(line.c_str(), "%16llx %d %d%n", &key, &width, &height, &used) != 3 ||
            static_cast<std::size_t>(used) != line.size() || width <= 0 || height <= 0 || width > 16384 ||
            height > 16384 || list.size() == openingCopies)
            return {};
        list.push_back({key, width, height});
    }
    return list;
}

bool ScaledStore::rememberOpening(const std::vector<Wanted>& list) const {
    if (!enabled()) return false;
    std::string text;
    for (std::size_t i = 0; i < list.size() && i < openingCopies; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%016" PRIx64 " %d %d\n", list[i].key, list[i].width,
                      list[i].height);
        text += line;
    }
    return replaceFile(folder_ / "opening.txt",
                       [&](int fd) { return writeAll(fd, text.data(), text.size()); });
}

std::vector<std::optional<CanvasImage>> ScaledStore::loadAll(const std::vector<Wanted>& list) const {
    std::vector<std::optional<CanvasImage>> images;
    images.reserve(list.size());
    // A failed load still takes its place, so images[i] belongs to list[i].
    for (const Wanted& w : list) images.push_back(load(w.key, w.width, w.height));
    return images;
}

void ScaledStore::prune() const {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isStoreFile(it->path())) continue;
        // An error of its own, so a file whose time cannot be read is skipped without ending the
        // walk.
        std::error_code timeError;
        const auto time = std::filesystem::last_write_time(it->path(), timeError);
        if (!timeError) files.emplace_back(time, it->path());
    }
    if (files.size() <= keptFiles) return;
    // Pairs sort by time, then path, putting the oldest first: with 98 files, the loop removes
    // indices 0 and 1.
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + keptFiles < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace px

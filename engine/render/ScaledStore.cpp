#include "engine/render/ScaledStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Checksum.h"
#include "engine/core/RawFile.h"

namespace px {

namespace {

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
static_assert(sizeof(Head) == 40);

std::uint64_t sumOf(const CanvasImage& image, std::uint64_t key) {
    const std::uint64_t h = contentChecksum(image.pixels.data(), image.pixels.size() * 4, key);
    return contentChecksum(image.spans.data(), image.spans.size() * 4, h);
}

bool isStoreFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    return name.size() == 7 + 16 + 4 && name.rfind("scaled-", 0) == 0 && name.ends_with(".bin");
}

}  // namespace

ScaledStore::ScaledStore(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::uint64_t ScaledStore::keyOf(std::uint64_t contentKey, int x, int y, int w, int h, int width,
                                 int height) {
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
    RawFile in(fileOf(key), O_RDONLY);
    struct stat st {};
    Head head{};
    if (in.fd < 0 || ::fstat(in.fd, &st) != 0 || !readAt(in.fd, &head, sizeof head, 0)) return std::nullopt;
    if (std::memcmp(head.magic, magic, sizeof magic) != 0 || head.key != key || head.width != width ||
        head.height != height)
        return std::nullopt;
    const auto words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t spans = head.flags & spansFlag ? 2 * static_cast<std::size_t>(height) : 0;
    if (static_cast<std::uint64_t>(st.st_size) != sizeof head + 4 * (words + spans)) return std::nullopt;
    CanvasImage image;
    image.width = width;
    image.height = height;
    image.opaque = (head.flags & opaqueFlag) != 0;
    image.pixels.resize(words);
    image.spans.resize(spans);
    if (!readAt(in.fd, image.pixels.data(), 4 * words, sizeof head) ||
        !readAt(in.fd, image.spans.data(), 4 * spans, sizeof head + 4 * words) ||
        sumOf(image, key) != head.sum)
        return std::nullopt;
    for (std::size_t r = 0; r < spans / 2; ++r)
        if (image.spans[2 * r] < 0 || image.spans[2 * r] > image.spans[2 * r + 1] ||
            image.spans[2 * r + 1] > width)
            return std::nullopt;
    return image;
}

bool ScaledStore::save(std::uint64_t key, const CanvasImage& image) const {
    const auto words = static_cast<std::size_t>(std::max(image.width, 0)) *
                       static_cast<std::size_t>(std::max(image.height, 0));
    if (!enabled() || words == 0 || image.pixels.size() != words ||
        (!image.spans.empty() && image.spans.size() != 2 * static_cast<std::size_t>(image.height)))
        return false;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = fileOf(key);
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    Head head{};
    std::memcpy(head.magic, magic, sizeof magic);
    head.key = key;
    head.width = image.width;
    head.height = image.height;
    head.flags = (image.opaque ? opaqueFlag : 0) | (image.spans.empty() ? 0 : spansFlag);
    head.sum = sumOf(image, key);
    bool ok = false;
    {
        RawFile out(temporary, O_WRONLY | O_CREAT | O_TRUNC);
        ok = out.fd >= 0 && writeAll(out.fd, &head, sizeof head) &&
             writeAll(out.fd, image.pixels.data(), 4 * words) &&
             writeAll(out.fd, image.spans.data(), 4 * image.spans.size());
        if (!out.close()) ok = false;
    }
    if (ok) {
        std::filesystem::rename(temporary, file, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temporary, ec);
    if (ok) prune();
    return ok;
}

void ScaledStore::prune() const {
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        if (!isStoreFile(it->path())) continue;
        std::error_code timeError;
        const auto time = std::filesystem::last_write_time(it->path(), timeError);
        if (!timeError) files.emplace_back(time, it->path());
    }
    if (files.size() <= keptFiles) return;
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i + keptFiles < files.size(); ++i) std::filesystem::remove(files[i].second, ec);
}

}  // namespace px

/*
 * Keeps painted images in pack files that can be read and written one piece at a time. A key
 * hashed from the program's build and the piece list decides whether a file on disk may be used.
 * `ArtPack` works out every offset from the piece sizes alone, so reader and writer agree only if
 * given the same list in the same order. Loading checks the head, then the piece's checksum, then
 * the pixels. Storing first makes sure a matching file exists, then fills in one piece. `loadArt`
 * and `saveArt` handle a whole pack through the same class.
 */
#include "content/ArtCache.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/core/RawFile.h"

namespace content {
namespace {

// Spelled out letter by letter so that no terminating NUL is added: `sizeof magic` is exactly 8
// and serves as the offset of the key.
constexpr char magic[8] = {'P', 'X', 'A', 'R', 'T', 'P', '0', '2'};
constexpr std::uint64_t formatVersion = 1;  // bump when the painters change what they paint without a rebuild

std::filesystem::path& folderSetting() {
    static std::filesystem::path folder;
    return folder;
}

// A 64-bit hash of bytes, eight at a time (fast enough for tens of megabytes at start-up).
std::uint64_t hashBytes(const void* data, std::size_t n, std::uint64_t h = 0xcbf29ce484222325ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        // Copied rather than read through a cast pointer, since `p` need not be aligned for a
        // 64-bit read.
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x100000001b3ull;
        // Multiplication carries changes only towards higher bits; this brings them back down to
        // the low ones.
        h ^= h >> 31;
    }
    for (; n > 0; ++p, --n) h = (h ^ *p) * 0x100000001b3ull;
    return h;
}

// The program's GNU build id (changes whenever it is linked again), else its size and time.
std::uint64_t buildIdentity() {
    // 0 stands for "no build id found" and leads to the fallback after the walk.
    std::uint64_t id = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // NOLINTNEXTLINE(performance-no-int-to-ptr): the loader gives addresses as integers
                const auto* at = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = at + ph.p_memsz;
                while (at + sizeof(ElfW(Nhdr)) <= end) {
                    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
                    const unsigned char* name = at + sizeof(ElfW(Nhdr));
                    // Name and descriptor are each padded to a multiple of 4: a length of 5 takes
                    // (5 + 3) & ~3 = 8 bytes.
                    const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
                    // The name length of 4 counts the NUL, which the comparison covers too.
                    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0) {
                        *static_cast<std::uint64_t*>(out) = hashBytes(desc, note->n_descsz);
                        return 1;
                    }
                    at = desc + ((note->n_descsz + 3) & ~3u);
                }
            }
            return 1;  // only the program itself, the first entry
        },
        &id);
    if (id != 0) return id;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    const auto size = std::filesystem::file_size(exe, ec);
    const auto time = std::filesystem::last_write_time(exe, ec).time_since_epoch().count();
    return hashBytes(&size, sizeof size, hashBytes(&time, sizeof time));
}

}  // namespace

std::filesystem::path defaultArtCacheFolder() {
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "pellarix";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "pellarix";
    return {};
}

void setArtCacheFolder(std::filesystem::path folder) {
    folderSetting() = std::move(folder);
}

const std::filesystem::path& artCacheFolder() {
    return folderSetting();
}

std::uint64_t artKey(const std::vector<ArtShape>& pieces) {
    std::uint64_t h = hashBytes(&formatVersion, sizeof formatVersion, buildIdentity());
    for (const ArtShape& p : pieces) {
        h = hashBytes(p.name.data(), p.name.size(), h);
        h = hashBytes(&p.width, sizeof p.width, h);
        h = hashBytes(&p.height, sizeof p.height, h);
    }
    return h;
}

namespace {

// Layout: magic, key, piece count (4 bytes) and 4 spare, one checksum per piece (0: absent), then
// the pieces' pixels one after another in their order.
constexpr std::uint64_t headSize = sizeof magic + 8 + 8;

// The checksum of piece `index`'s pixels under key; never 0, which marks an absent piece.
std::uint64_t pieceSum(const px::PixelImage& image, std::uint64_t key, std::size_t index) {
    // Mixing in the index makes equal pixels give different sums in different places, so a piece
    // copied to another slot fails its check.
    const std::uint64_t h =
        hashBytes(image.pixels().data(), image.pixels().size(), key ^ (index * 0x9e3779b97f4a7c15ull));
    return h == 0 ? 1 : h;
}

// A file descriptor closed when it goes.
}  // namespace

ArtPack::ArtPack(std::filesystem::path file, std::uint64_t key, std::vector<ArtShape> pieces)
    : file_(std::move(file)), key_(key), pieces_(std::move(pieces)) {
    // For pieces of 96 x 96 and 64 x 64 the pixels start at 24 + 2 * 8 = 40 and 40 + 36864 =
    // 36904, and the file ends at 36904 + 16384 = 53288. A negative side counts as 0.
    std::uint64_t at = headSize + 8 * pieces_.size();
    for (const ArtShape& p : pieces_) {
        offsets_.push_back(at);
        at += std::uint64_t(std::max(p.width, 0)) * std::uint64_t(std::max(p.height, 0)) * 4;
    }
    total_ = at;
}

bool ArtPack::matches(int fd) const {
    struct stat st {};
    // The exact size is required, so a truncated file is refused before its head is read.
    if (::fstat(fd, &st) != 0 || std::uint64_t(st.st_size) != total_) return false;
    char head[headSize];
    if (!px::readAt(fd, head, sizeof head, 0) || std::memcmp(head, magic, sizeof magic) != 0) return false;
    std::uint64_t stored = 0;
    std::uint32_t count = 0;
    std::memcpy(&stored, head + sizeof magic, 8);
    std::memcpy(&count, head + sizeof magic + 8, 4);
    return stored == key_ && count == pieces_.size();
}

std::optional<px::PixelImage> ArtPack::load(std::size_t index) const {
    if (index >= pieces_.size()) return std::nullopt;
    px::RawFile in(file_, O_RDONLY);
    if (in.fd < 0 || !matches(in.fd)) return std::nullopt;
    std::uint64_t sum = 0;
    // An absent piece leaves here, before an image is allocated for it.
    if (!px::readAt(in.fd, &sum, sizeof sum, headSize + 8 * index) || sum == 0) return std::nullopt;
    px::PixelImage image(pieces_[index].width, pieces_[index].height);
    if (!px::readAt(in.fd, image.pixels().data(), image.pixels().size(), offsets_[index]))
        return std::nullopt;
    if (pieceSum(image, key_, index) != sum) return std::nullopt;  // damaged
    return image;
}

bool ArtPack::start() {
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    {
        px::RawFile existing(file_, O_RDONLY);
        // A matching file is kept, along with the pieces already stored in it.
        if (existing.fd >= 0 && matches(existing.fd)) return true;
    }
    // A fresh file, renamed into place: every piece absent.
    std::string head(headSize + 8 * pieces_.size(), '\0');
    std::memcpy(head.data(), magic, sizeof magic);
    std::memcpy(head.data() + sizeof magic, &key_, 8);
    const auto count = static_cast<std::uint32_t>(pieces_.size());
    std::memcpy(head.data() + sizeof magic + 8, &count, 4);
    // The head's zeroed checksums mark each piece absent. Extending the file to its full size at
    // once lets `matches` accept it before any pixels are written.
    return px::replaceFile(file_, [&](int fd) {
        return px::writeAt(fd, head.data(), head.size(), 0) &&
               ::ftruncate(fd, static_cast<off_t>(total_)) == 0;
    });
}

bool ArtPack::store(std::size_t index, const px::PixelImage& image) {
    // Offsets assume the declared size; a larger image would run over the next piece's pixels.
    if (index >= pieces_.size() || image.width() != pieces_[index].width ||
        image.height() != pieces_[index].height)
        return false;
    {
        // The lock covers only the start, so different pieces can be written at the same time. A
        // failed start leaves `started_` false, and the next call tries again.
        std::lock_guard lock(starting_);
        if (!started_) started_ = start();
        if (!started_) return false;
    }
    px::RawFile out(file_, O_RDWR);
    // Checked on each store, because the file may have been replaced since `started_` was set.
    if (out.fd < 0 || !matches(out.fd)) return false;
    // The pixels first, then their checksum: a write cut short leaves a piece that fails its sum.
    const std::uint64_t sum = pieceSum(image, key_, index);
    return px::writeAt(out.fd, image.pixels().data(), image.pixels().size(), offsets_[index]) &&
           px::writeAt(out.fd, &sum, sizeof sum, headSize + 8 * index);
}

std::optional<std::vector<px::PixelImage>> loadArt(const std::filesystem::path& file, std::uint64_t key,
                                                   const std::vector<ArtShape>& pieces) {
    const ArtPack pack(file, key, pieces);
    std::vector<px::PixelImage> images;
    images.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::optional<px::PixelImage> image = pack.load(i);
        // One missing or damaged piece rejects the whole set.
        if (!image) return std::nullopt;
        images.push_back(std::move(*image));
    }
    return images;
}

bool saveArt(const std::filesystem::path& file, std::uint64_t key, const std::vector<ArtShape>& pieces,
             const std::vector<px::PixelImage>& images) {
    if (pieces.size() != images.size()) return false;
    // Written whole under a temporary name and renamed into place.
    const std::filesystem::path temporary = file.string() + ".whole-" + std::to_string(::getpid());
    std::error_code ec;
    // A matching leftover under this name would otherwise be taken up by `start` with its old
    // pieces.
    std::filesystem::remove(temporary, ec);
    ArtPack pack(temporary, key, pieces);
    bool ok = true;
    for (std::size_t i = 0; i < pieces.size() && ok; ++i) ok = pack.store(i, images[i]);
    if (ok) {
        std::filesystem::rename(temporary, file, ec);
        ok = !ec;
    }
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace content

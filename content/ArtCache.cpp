#include "content/ArtCache.h"

#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

namespace content {
namespace {

constexpr char magic[8] = {'P', 'X', 'A', 'R', 'T', 'C', '0', '1'};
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
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x100000001b3ull;
        h ^= h >> 31;
    }
    for (; n > 0; ++p, --n) h = (h ^ *p) * 0x100000001b3ull;
    return h;
}

// The program's GNU build id (changes whenever it is linked again), else its size and time.
std::uint64_t buildIdentity() {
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
                    const unsigned char* desc = name + ((note->n_namesz + 3) & ~3u);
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

std::optional<std::vector<px::PixelImage>> loadArt(const std::filesystem::path& file, std::uint64_t key,
                                                   const std::vector<ArtShape>& pieces) {
    // Read piece by piece straight into the images, hashing on the way; the images are only
    // handed out once the checksum at the end agrees.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto read = [&](void* to, std::size_t n) {
        if (!in.read(static_cast<char*>(to), static_cast<std::streamsize>(n))) return false;
        h = hashBytes(to, n, h);
        return true;
    };
    char head[sizeof magic];
    std::uint64_t stored = 0;
    std::uint32_t count = 0;
    if (!read(head, sizeof head) || std::memcmp(head, magic, sizeof magic) != 0 ||
        !read(&stored, sizeof stored) || stored != key || !read(&count, sizeof count) ||
        count != pieces.size())
        return std::nullopt;
    std::vector<px::PixelImage> images;
    images.reserve(pieces.size());
    std::string name;
    for (const ArtShape& p : pieces) {
        std::uint32_t nameLength = 0;
        std::int32_t w = 0, h2 = 0;
        if (!read(&nameLength, sizeof nameLength) || nameLength != p.name.size()) return std::nullopt;
        name.resize(nameLength);
        if (!read(name.data(), nameLength) || name != p.name) return std::nullopt;
        if (!read(&w, sizeof w) || !read(&h2, sizeof h2) || w != p.width || h2 != p.height)
            return std::nullopt;
        px::PixelImage image(w, h2);
        if (!read(image.pixels().data(), image.pixels().size())) return std::nullopt;
        images.push_back(std::move(image));
    }
    std::uint64_t sum = 0;
    if (!in.read(reinterpret_cast<char*>(&sum), sizeof sum) || sum != h) return std::nullopt;  // damaged
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;  // more than written
    return images;
}

bool saveArt(const std::filesystem::path& file, std::uint64_t key, const std::vector<ArtShape>& pieces,
             const std::vector<px::PixelImage>& images) {
    if (pieces.size() != images.size()) return false;
    // Hashed field by field, as loadArt reads them.
    std::string data;
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&](const void* from, std::size_t n) {
        data.append(static_cast<const char*>(from), n);
        h = hashBytes(from, n, h);
    };
    auto addValue = [&](auto v) { add(&v, sizeof v); };
    add(magic, sizeof magic);
    addValue(key);
    addValue(static_cast<std::uint32_t>(pieces.size()));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        addValue(static_cast<std::uint32_t>(pieces[i].name.size()));
        add(pieces[i].name.data(), pieces[i].name.size());
        addValue(static_cast<std::int32_t>(images[i].width()));
        addValue(static_cast<std::int32_t>(images[i].height()));
        add(images[i].pixels().data(), images[i].pixels().size());
    }
    data.append(reinterpret_cast<const char*>(&h), sizeof h);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::filesystem::path temporary = file.string() + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.write(data.data(), static_cast<std::streamsize>(data.size())) || !out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    const bool renamed = !ec;
    if (!renamed) std::filesystem::remove(temporary, ec);
    return renamed;
}

}  // namespace content

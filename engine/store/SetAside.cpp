#include "engine/store/SetAside.h"

#include <array>
#include <system_error>

namespace px {
namespace {

namespace fs = std::filesystem;

// SQLite keeps these beside a database file; they belong to it and move with it.
constexpr std::array<const char*, 3> companionSuffixes{"-wal", "-shm", "-journal"};

fs::path withSuffix(const fs::path& file, const std::string& suffix) {
    fs::path out = file;
    out += suffix;
    return out;
}

bool present(const fs::path& file) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(file, ec));
}

// True when neither the name nor any companion name is in use.
bool nameIsFree(const fs::path& aside) {
    if (present(aside)) return false;
    for (const char* suffix : companionSuffixes) {
        if (present(withSuffix(aside, suffix))) return false;
    }
    return true;
}

}  // namespace

std::string setAsideStamp(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::size_t length = std::strftime(text.data(), text.size(), "%Y%m%d-%H%M%S", &local);
    return std::string(text.data(), length);
}

fs::path setAsideDamagedFile(const fs::path& file, std::time_t now, std::string& error) {
    const std::string base = file.filename().string() + ".corrupt-" + setAsideStamp(now);
    fs::path aside = file.parent_path() / base;
    // Bounded: a folder holding a thousand set-aside copies from one second is not worth more.
    for (int counter = 2; !nameIsFree(aside); ++counter) {
        if (counter > 1000) {
            error = "no free name beside " + file.string();
            return {};
        }
        aside = file.parent_path() / (base + "-" + std::to_string(counter));
    }
    std::error_code ec;
    if (present(file)) {
        fs::rename(file, aside, ec);
        if (ec) {
            error = "cannot rename " + file.string() + ": " + ec.message();
            return {};
        }
    }
    for (const char* suffix : companionSuffixes) {
        const fs::path companion = withSuffix(file, suffix);
        if (!present(companion)) continue;
        fs::rename(companion, withSuffix(aside, suffix), ec);
        if (ec) {
            error = "cannot rename " + companion.string() + ": " + ec.message();
            return {};
        }
    }
    return aside;
}

}  // namespace px

/*
 * Keeps a bounded queue of diagnostic lines in memory and passes them on to stderr and a log file
 * according to the settings. Both levels funnel through append(), and the once-only reports filter
 * by key before they reach it. A count of unread lines, kept beside the queue, tells takeNew() how
 * much of the tail to hand out.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/LogFile.h"

namespace px {

void Log::info(std::string_view text) {
    append(LogLevel::Info, text);
}
void Log::error(std::string_view text) {
    append(LogLevel::Error, text);
}

bool Log::errorOnce(std::string_view key, std::string_view text) {
    if (!reported_.emplace(key).second) return false;
    error(text);
    return true;
}

bool Log::errorOnceFor(std::string_view key, std::size_t variant, std::string_view text) {
    // try_emplace leaves a stored variant alone, so the comparison below sees the previous one.
    // Variants 1, 2, 1 under one key append three lines; 1, 1 appends one.
    auto [it, added] = lastVariant_.try_emplace(std::string(key), variant);
    if (!added) {
        if (it->second == variant) return false;
        it->second = variant;
    }
    error(text);
    return true;
}

void Log::append(LogLevel level, std::string_view text) {
    if ((level == LogLevel::Error && !quiet_) || verbose_) {
        std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
    if (file_) file_->write(level == LogLevel::Error ? "error" : "info", text);
    if (lines_.size() == capacity) {
        lines_.pop_front();
        // The dropped line may itself have been unread. With 20000 unread lines the count falls to
        // 19999 here, then returns to 20000 below.
        if (unread_ > lines_.size()) unread_ = lines_.size();
    }
    lines_.push_back({level, std::string(text)});
    ++unread_;
}

bool Log::writeTo(const std::filesystem::path& file, std::size_t limit) {
    auto opened = std::make_shared<LogFile>(file, limit);
    if (!opened->isOpen()) {
        // file_ still holds any earlier log file, so this error is written there.
        error("log: " + opened->error());
        return false;
    }
    file_ = std::move(opened);
    return true;
}

std::filesystem::path Log::filePath() const {
    return file_ ? file_->path() : std::filesystem::path();
}

std::deque<LogLine> Log::takeNew() {
    std::size_t n = std::min(unread_, lines_.size());
    std::deque<LogLine> out(lines_.end() - static_cast<std::ptrdiff_t>(n), lines_.end());
    unread_ = 0;
    return out;
}

bool Log::contains(LogLevel level, std::string_view text) const {
    return count(level, text) > 0;
}

std::size_t Log::count(LogLevel level, std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

std::string quoted(std::string_view value) {
    if (value.size() <= quoteLimit) return '"' + std::string(value) + '"';
    // value[cut] is the first byte left out. If a three-byte character fills bytes 199 to 201, cut
    // steps back from 200 to 199 and drops it whole.
    std::size_t cut = quoteLimit;
    // Back off to the start of a UTF-8 sequence, so the line stays readable text.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return '"' + std::string(value.substr(0, cut)) + "...\" (" + std::to_string(value.size()) + " bytes)";
}

void Log::clear() {
    lines_.clear();
    unread_ = 0;
}

}  // namespace px

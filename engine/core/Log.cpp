#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace px {

void Log::info(std::string_view text) { append(LogLevel::Info, text); }
void Log::error(std::string_view text) { append(LogLevel::Error, text); }

void Log::append(LogLevel level, std::string_view text) {
    if ((level == LogLevel::Error && !quiet_) || verbose_) {
        std::fprintf(stderr, "[%s] %.*s\n", level == LogLevel::Error ? "error" : "info",
                     static_cast<int>(text.size()), text.data());
    }
    if (lines_.size() == capacity) {
        lines_.pop_front();
        if (unread_ > lines_.size()) unread_ = lines_.size();
    }
    lines_.push_back({level, std::string(text)});
    ++unread_;
}

std::deque<LogLine> Log::takeNew() {
    std::size_t n = std::min(unread_, lines_.size());
    std::deque<LogLine> out(lines_.end() - static_cast<std::ptrdiff_t>(n), lines_.end());
    unread_ = 0;
    return out;
}

bool Log::contains(LogLevel level, std::string_view text) const { return count(level, text) > 0; }

std::size_t Log::count(LogLevel level, std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text == text;
    }));
}

std::string quoted(std::string_view value) {
    if (value.size() <= quoteLimit) return '"' + std::string(value) + '"';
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

#pragma once
// WindowState: the desktop window's size, place and full-screen state, kept in a small text file
// in the data folder so the next start opens the window where the player left it. The file is
// "key=value" lines; one that is damaged (unknown or missing keys, bad numbers, sizes out of
// range) is ignored with one log line and the window opens at its default.

#include <filesystem>
#include <optional>

namespace px {

class Log;

struct WindowState {
    int x = 0, y = 0;           // top-left corner on the desktop (window manager units)
    int width = 0, height = 0;  // size of the windowed (not full-screen) window
    bool fullscreen = false;

    // Sizes a window may be restored at.
    static constexpr int minimumSize = 64, maximumSize = 16384;

    // The state in file; nothing when there is no file (silently) or it is damaged (one error line).
    static std::optional<WindowState> load(const std::filesystem::path& file, Log& log);
    // Writes the state to file through a temporary file and a rename; false (with an error line) on
    // failure.
    bool save(const std::filesystem::path& file, Log& log) const;

    bool operator==(const WindowState&) const = default;
};

}  // namespace px

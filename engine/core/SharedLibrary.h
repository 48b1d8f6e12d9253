#pragma once
// SharedLibrary: a library opened at run time (dlopen) instead of linked, so that it and the
// libraries under it are mapped only when the game first needs them, and never closed.

#include <dlfcn.h>

#include <string>

namespace px {

class SharedLibrary {
public:
    // Opens the library by its file name (e.g. "libcurl.so.4"); error() says why when it cannot.
    explicit SharedLibrary(const char* file) : handle_(dlopen(file, RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) {
            const char* why = dlerror();
            error_ = why ? why : std::string(file) + " not found";
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    // Why opening or the last look-up failed; empty while all went well.
    const std::string& error() const { return error_; }

    // Points `into` at the library's function `name`; false, with error() set, when it has none.
    template <typename F>
    bool find(const char* name, F& into) {
        into = handle_ ? reinterpret_cast<F>(dlsym(handle_, name)) : nullptr;
        if (!into && error_.empty()) error_ = std::string("no ") + name + " in it";
        return into != nullptr;
    }

private:
    void* handle_ = nullptr;
    std::string error_;
};

}  // namespace px

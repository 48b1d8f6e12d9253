#include "app/AllocationTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "app/AllocationCounter.h"

namespace app::heap {

namespace {

constexpr int depth = 24;  // return addresses kept per allocation
// The call stack of one allocation.
struct Trace {
    void* pc[depth];
    int n;
};
constexpr int maxTraces = 1 << 14;  // allocations traced at most (later ones are only counted)

long long counted = 0, countedBytes = 0;
bool keepStacks = false;
Trace* traces = nullptr;  // made on the first start with stacks, never freed
int traceCount = 0;

void observe(std::size_t n) {
    ++counted;
    countedBytes += static_cast<long long>(n);
    if (!keepStacks || traceCount >= maxTraces) return;
    Trace& t = traces[traceCount++];
    t.n = backtrace(t.pc, depth);
}

// Where the program was loaded (addr2line wants offsets into a position-independent program).
std::uintptr_t programBias() {
    std::uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            *static_cast<std::uintptr_t*>(out) = info->dlpi_addr;
            return 1;  // the first entry is the program itself
        },
        &bias);
    return bias;
}

// Drops the return type, template arguments and parameters: "px::World::clone",
// "std::vector::_M_realloc_insert"; a lambda's call operator reads "lambda".
std::string shorten(std::string name) {
    for (std::size_t at; (at = name.find("(anonymous namespace)")) != std::string::npos;)
        name.replace(at, 21, "{anon}");
    std::string out;
    int angle = 0;
    for (char c : name) {
        if (c == '<')
            ++angle;
        else if (c == '>')
            angle = std::max(0, angle - 1);
        else if (c == '(' && angle == 0)
            break;
        else if (angle == 0)
            out += c;
    }
    if (std::size_t space = out.rfind(' '); space != std::string::npos) out.erase(0, space + 1);
    return out == "operator" ? "lambda" : out;
}

// Standard-library routines (qualified, or inlined ones named without their class), and the
// counting itself.
bool library(const std::string& f) {
    return f.rfind("std::", 0) == 0 || f.rfind("__gnu_cxx", 0) == 0 || f.rfind("operator new", 0) == 0 ||
           f.rfind("app::heap::", 0) == 0 || f.rfind("{anon}::", 0) == 0 || f[0] == '_' || f == "new" ||
           f == "function" || f == "lambda" || f == "note" || f == "allocate" || f == "allocateAligned" ||
           f == "observe" || f == "?";
}

// Function names (innermost inlined first) of each return address in the program; shared
// libraries are named by their dynamic symbol.
std::map<void*, std::vector<std::string>> symbolise(const std::vector<void*>& pcs) {
    std::map<void*, std::vector<std::string>> names;
    std::uintptr_t bias = programBias();
    char exe[4096] = {};
    if (readlink("/proc/self/exe", exe, sizeof exe - 1) < 0) return names;
    std::vector<void*> mine;
    for (void* pc : pcs) {
        Dl_info dl{};
        if (dladdr(pc, &dl) && dl.dli_fname && std::strstr(dl.dli_fname, ".so")) {
            int status = 0;
            char* d = dl.dli_sname ? abi::__cxa_demangle(dl.dli_sname, nullptr, nullptr, &status) : nullptr;
            names[pc] = {shorten(d ? d : dl.dli_sname ? dl.dli_sname : "?")};
            std::free(d);
        } else {
            mine.push_back(pc);
        }
    }
    for (std::size_t at = 0; at < mine.size(); at += 200) {
        std::string cmd = std::string("addr2line -f -C -i -a -e ") + exe;
        for (std::size_t i = at; i < std::min(mine.size(), at + 200); ++i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " 0x%lx",
                          static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(mine[i]) - bias - 1));
            cmd += buf;
        }
        FILE* pipe = popen(cmd.c_str(), "r");
        if (!pipe) return names;
        char line[8192];
        std::size_t index = at - 1;
        bool nameLine = false;
        while (std::fgets(line, sizeof line, pipe)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            if (s.rfind("0x", 0) == 0) {
                ++index;
                nameLine = true;
                continue;
            }
            if (nameLine && index < mine.size()) names[mine[index]].push_back(shorten(s));
            nameLine = !nameLine;
        }
        pclose(pipe);
    }
    return names;
}

// One trace's site: the first four functions of ours up the stack, then the library routine
// that allocated.
std::string siteOf(const Trace& trace, std::map<void*, std::vector<std::string>>& names) {
    std::vector<std::string> chain;
    for (int i = 1; i < trace.n; ++i)
        for (const std::string& n : names[trace.pc[i]]) chain.push_back(n);
    std::string how, site;
    int ours = 0;
    for (const std::string& n : chain) {
        if (library(n)) {
            if (ours == 0 && how.empty() && n.rfind("std::", 0) == 0) how = n;
            continue;
        }
        if (site.size() >= n.size() && site.compare(site.size() - n.size(), n.size(), n) == 0)
            continue;  // recursion
        site += (ours ? "  <-  " : "") + n;
        if (++ours == 4) break;
    }
    return site + (how.empty() ? "" : "   [" + how + "]");
}

}  // namespace

void start(bool stacks) {
    if (stacks && !traces) {
        traces = new Trace[maxTraces];
        void* warm[4];
        backtrace(warm, 4);  // loads the unwinder now, not inside a traced allocation
    }
    keepStacks = stacks;
    observeAllocations(observe);
}

void stop() {
    observeAllocations(nullptr);
}

void clear() {
    counted = countedBytes = 0;
    traceCount = 0;
}

long long allocations() {
    return counted;
}

long long bytes() {
    return countedBytes;
}

std::string sites(int frames, int top) {
    std::vector<void*> pcs;
    for (int t = 0; t < traceCount; ++t)
        for (int i = 1; i < traces[t].n; ++i) pcs.push_back(traces[t].pc[i]);
    std::sort(pcs.begin(), pcs.end());
    pcs.erase(std::unique(pcs.begin(), pcs.end()), pcs.end());
    auto names = symbolise(pcs);
    std::map<std::string, int> bySite;
    for (int t = 0; t < traceCount; ++t) ++bySite[siteOf(traces[t], names)];
    std::vector<std::pair<int, std::string>> sorted;
    sorted.reserve(bySite.size());
    for (auto& [site, n] : bySite) sorted.emplace_back(n, site);
    std::sort(sorted.rbegin(), sorted.rend());
    std::string out;
    for (int i = 0; i < top && i < static_cast<int>(sorted.size()); ++i) {
        const auto& [n, site] = sorted[static_cast<std::size_t>(i)];
        char figure[32];
        std::snprintf(figure, sizeof figure, "  %7.2f /frame  ",
                      static_cast<double>(n) / std::max(1, frames));
        out += figure + site + "\n";
    }
    return out;
}

}  // namespace app::heap

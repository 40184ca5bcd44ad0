// Benchmark cases that run two ways: as Google Benchmark loops (times), and once each
// under callgrind (instruction counts, which repeat exactly on a noisy machine).
//
//   QV_BENCH_CASE(TokenizeHtml1M) { ... one whole unit of work, on prepared data ... }
//
// Program flags added on top of Google Benchmark's:
//   --qv-list         print the case names, one a line
//   --qv-once=NAME    run that case's body once uncounted, once counted by callgrind, exit
//   --qv-bytes=NAME   print the bytes that case processes per run (0 when it reports none)
//   --qv-report       print the program's own figures (QV_BENCH_REPORT), if it has any
// Inputs are read from the folder in QV_BENCH_INPUTS (scripts/bench.sh generates them
// with ../shared/bench/make-inputs.sh); BenchInput("html-1m.html") loads one, once.
#pragma once

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace qvbench {

struct Case {
    std::string name;
    std::function<void()> body;          // one unit of work
    std::function<std::size_t()> bytes;  // bytes processed per unit, for throughput (0: none)
};

inline std::vector<Case>& Cases() {
    static std::vector<Case> cases;
    return cases;
}

inline std::string InputDir() {
    const char* d = std::getenv("QV_BENCH_INPUTS");
    return d ? d : "bench-inputs";
}

// The named input file, loaded once per process. Exits with a message when it is missing.
inline const std::string& BenchInput(const std::string& name) {
    static std::map<std::string, std::string> loaded;
    auto it = loaded.find(name);
    if (it != loaded.end()) return it->second;
    std::string path = InputDir() + "/" + name;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        std::fprintf(stderr, "missing benchmark input %s (run scripts/bench.sh)\n", path.c_str());
        std::exit(2);
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return loaded.emplace(name, ss.str()).first->second;
}

inline std::string InputPath(const std::string& name) { return InputDir() + "/" + name; }

// Figures a program reports besides times and instructions (memory and the like).
inline std::function<void()>& Report() {
    static std::function<void()> report;
    return report;
}

struct Registrar {
    Registrar(const char* name, std::function<void()> body, std::function<std::size_t()> bytes = {}) {
        Cases().push_back({name, body, bytes});
        benchmark::RegisterBenchmark(name, [body, bytes](benchmark::State& state) {
            for (auto _ : state) body();
            if (bytes)
                state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes()));
        })->Unit(benchmark::kMillisecond);
    }
};

inline int Main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--qv-report") == 0) {
            if (Report()) Report()();
            return 0;
        }
        if (std::strcmp(argv[i], "--qv-list") == 0) {
            for (auto& c : Cases()) std::printf("%s\n", c.name.c_str());
            return 0;
        }
        if (std::strncmp(argv[i], "--qv-bytes=", 11) == 0) {
            std::string want = argv[i] + 11;
            for (auto& c : Cases())
                if (c.name == want) {
                    std::printf("%zu\n", c.bytes ? c.bytes() : std::size_t{0});
                    return 0;
                }
            std::fprintf(stderr, "no case %s\n", want.c_str());
            return 2;
        }
        if (std::strncmp(argv[i], "--qv-once=", 10) == 0) {
            std::string want = argv[i] + 10;
            for (auto& c : Cases())
                if (c.name == want) {
                    // A first, uncounted run loads the inputs and warms caches; callgrind
                    // (started with --collect-atstart=no) counts only the second.
                    c.body();
                    CALLGRIND_TOGGLE_COLLECT;
                    c.body();
                    CALLGRIND_TOGGLE_COLLECT;
                    return 0;
                }
            std::fprintf(stderr, "no case %s\n", want.c_str());
            return 2;
        }
        rest.push_back(argv[i]);
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace qvbench

#define QV_BENCH_CONCAT2(a, b) a##b
#define QV_BENCH_CONCAT(a, b) QV_BENCH_CONCAT2(a, b)
// QV_BENCH_CASE_BYTES(name, bytesExpression) { body }: a case that reports throughput.
#define QV_BENCH_CASE_BYTES(name, bytesExpr)                              \
    static void name();                                                   \
    static ::qvbench::Registrar QV_BENCH_CONCAT(qv_bench_reg_, name)(     \
        #name, name, [] { return static_cast<std::size_t>(bytesExpr); }); \
    static void name()
#define QV_BENCH_CASE(name)                                                        \
    static void name();                                                            \
    static ::qvbench::Registrar QV_BENCH_CONCAT(qv_bench_reg_, name)(#name, name); \
    static void name()
// QV_BENCH_REPORT(function): the function prints the program's own figures for --qv-report.
#define QV_BENCH_REPORT(fn) \
    static const bool QV_BENCH_CONCAT(qv_bench_report_, __LINE__) = (::qvbench::Report() = (fn), true)
#define QV_BENCH_MAIN() \
    int main(int argc, char** argv) { return ::qvbench::Main(argc, argv); }

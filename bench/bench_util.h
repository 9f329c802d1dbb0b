#pragma once
// Shared helpers of the benchmarks: timing, repeated runs, and the one line
// each benchmark prints ("name ratio=R key=value ...").

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace mx::bench {

// Seconds taken by one call of f.
template <typename F>
double TimeSeconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(end - start).count();
}

// The most memory the process has held so far, in MB.
inline double PeakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Times of several runs, for the best and the median.
struct Samples {
    std::vector<double> seconds;

    void add(double s) { seconds.push_back(s); }
    double best() const { return seconds.empty() ? 0 : *std::min_element(seconds.begin(), seconds.end()); }
    double median() const
    {
        if (seconds.empty())
            return 0;
        std::vector<double> sorted = seconds;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
};

// Runs ours and the baseline in turns (so that a slow moment of the machine
// hits both), `rounds` times each, after one untimed warm-up of each. Each
// function returns the seconds of the part it measures (its own set-up and
// clean-up left out).
template <typename Ours, typename Base>
std::pair<Samples, Samples> Alternate(int rounds, Ours&& ours, Base&& base)
{
    ours();
    base();
    Samples a;
    Samples b;
    for (int i = 0; i < rounds; ++i) {
        a.add(ours());
        b.add(base());
    }
    return {a, b};
}

// One figure of the printed line.
struct Figure {
    std::string key;
    std::string value;
};

inline Figure Num(const std::string& key, double value, int decimals = 3)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return {key, buf};
}

inline Figure Int(const std::string& key, long long value)
{
    return {key, std::to_string(value)};
}

inline Figure Text(const std::string& key, const std::string& value)
{
    return {key, value};
}

// Prints "name ratio=R k=v ..." on one line.
inline void PrintLine(const std::string& name, double ratio, const std::vector<Figure>& figures)
{
    std::string line = name + " ratio=" + Num("ratio", ratio).value;
    for (const Figure& f : figures)
        line += " " + f.key + "=" + f.value;
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace mx::bench

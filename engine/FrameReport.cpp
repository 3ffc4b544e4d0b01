// Frame-time statistics kept in a fixed histogram, so that a long run costs no memory per frame.
#include "engine/FrameReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Assigning a fresh object clears the histogram and counts, so a second start begins a new report;
// budget and flag are set after the reset.
void FrameReport::start(double budgetMilliseconds) {
    *this = FrameReport{};
    budget_ = budgetMilliseconds;
    started_ = true;
}

void FrameReport::add(double milliseconds) {
    // Frames added before start are not counted.
    if (!started_) return;
    milliseconds = std::max(0.0, milliseconds);
    // Each bin is a tenth of a millisecond: 16.67 ms gives 166.7, so bin 166. Negative times land
    // in bin 0, and 999.9 ms or more in the last bin.
    int bin = static_cast<int>(std::min(milliseconds * 10, double(kBins - 1)));
    bins_[bin]++;
    frames_++;
    total_ += milliseconds;
    if (budget_ > 0 && milliseconds > budget_) dropped_++;
}

double FrameReport::mean() const {
    return frames_ ? total_ / static_cast<double>(frames_) : 0;
}

double FrameReport::percentile(double share) const {
    if (frames_ == 0) return 0;
    // With 200 frames and share 0.95, wanted is 190. The first bin whose running count reaches 190
    // answers, with its lower edge.
    uint64_t wanted = static_cast<uint64_t>(std::ceil(share * static_cast<double>(frames_)));
    wanted = std::clamp<uint64_t>(wanted, 1, frames_);
    uint64_t seen = 0;
    for (int bin = 0; bin < kBins; bin++) {
        seen += bins_[bin];
        if (seen >= wanted) return bin / 10.0;
    }
    return (kBins - 1) / 10.0;
}

std::string FrameReport::text() const {
    char line[256];
    std::snprintf(line, sizeof(line),
                  "%llu frames; frame time mean %.1f ms, 95th percentile %.1f ms, 99th percentile "
                  "%.1f ms; %llu dropped (longer than %.0f ms)",
                  static_cast<unsigned long long>(frames_), mean(), percentile(0.95),
                  percentile(0.99), static_cast<unsigned long long>(dropped_), budget_);
    return line;
}

// The 140 standard tones of the sequential tone systems, in the 14 named groups of ten the tone
// table shows, and the same tones sorted for snapping in Standard Mode.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr {

// One column of the tone table: its header and the tones of digits 0..9, in tenths of a hertz.
struct StandardToneGroup {
    std::string_view header;
    std::array<std::uint16_t, 10> tenths;
};

// The three "GE" headers end in a blank.
inline constexpr std::array<StandardToneGroup, 14> kStandardToneTable = {{
    {"Mot 1", {3305, 3490, 3685, 3890, 4108, 4337, 4579, 4835, 5105, 5390}},
    {"Mot 2", {5691, 6009, 6345, 6699, 7073, 7468, 7885, 8325, 8790, 9281}},
    {"Mot 3", {10924, 2885, 2965, 3047, 3130, 9537, 9799, 10069, 10347, 10632}},
    {"Mot 4", {3217, 3396, 3586, 3786, 3998, 4221, 4457, 4705, 4968, 5246}},
    {"Mot 5", {5539, 5848, 6174, 6519, 6883, 7268, 7674, 8102, 8555, 9032}},
    {"Mot 6", {11225, 11534, 11852, 12178, 12514, 12858, 13212, 13576, 13950, 14334}},
    {"Mot A", {3589, 3981, 4416, 4898, 5433, 6026, 6683, 7413, 8222, 9120}},
    {"Mot B", {3715, 4121, 4571, 5070, 5623, 6237, 6918, 7674, 8511, 9441}},
    {"Mot Z", {3467, 3846, 4266, 4732, 5248, 5821, 6457, 7161, 7943, 8810}},
    {"Mot 10", {14729, 15135, 15552, 15980, 16420, 16872, 17337, 17815, 18305, 18810}},
    {"Mot 11", {19302, 19890, 20438, 20945, 21556, 22122, 22717, 23346, 24010, 24682}},
    {"GE A' ", {6825, 5925, 7575, 8025, 8475, 8925, 9375, 5475, 7275, 6375}},
    {"GE B' ", {6525, 6075, 7875, 8325, 8775, 9225, 9675, 5175, 5625, 6975}},
    {"GE C' ", {6675, 7125, 7725, 8175, 8625, 9075, 9525, 5325, 5775, 6225}},
}};

inline constexpr std::size_t kStandardToneCount = 140;

// All 140 tones in ascending order; 767.4 and 832.5 Hz occur twice.
inline constexpr std::array<std::uint16_t, kStandardToneCount> kSortedStandardTones = [] {
    std::array<std::uint16_t, kStandardToneCount> sorted{};
    std::size_t next = 0;
    for (const auto& group : kStandardToneTable)
        for (const auto tone : group.tenths) sorted[next++] = tone;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}();

// The lowest and highest standard tones are the limits of a Standard Mode entry.
inline constexpr std::uint16_t kLowestStandardTone = kSortedStandardTones.front();
inline constexpr std::uint16_t kHighestStandardTone = kSortedStandardTones.back();
static_assert(kLowestStandardTone == 2885 && kHighestStandardTone == 24682);

// The standard tone nearest to `tenths`. The list is scanned upwards and a tone at a distance no
// greater than the best so far replaces it, so of two equally near tones the higher one wins. The
// search starts from a distance of 100 Hz; within the Standard Mode limits a tone is always nearer.
constexpr std::uint16_t NearestStandardTone(std::int64_t tenths) {
    std::int64_t bestDistance = 1000;
    std::uint16_t best = 0;
    for (const auto tone : kSortedStandardTones) {
        const std::int64_t distance = tenths > tone ? tenths - tone : tone - tenths;
        if (distance <= bestDistance) {
            bestDistance = distance;
            best = tone;
        }
    }
    return best;
}

}  // namespace zr

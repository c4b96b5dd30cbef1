// Where a player's sound goes and at what pace, chosen once when the player is made.
#pragma once

#include <string>

namespace vox {

enum class EOutputKind { Default, Null, Disk };
enum class EClockKind { Realtime, Unthrottled, Manual };

struct SEngineOptions {
    EOutputKind output = EOutputKind::Default;
    std::string diskPath;                    // for EOutputKind::Disk
    EClockKind clock = EClockKind::Realtime; // pace of the null output

    // VOXLIRO_OUTPUT = default | null | disk:PATH, VOXLIRO_CLOCK = realtime | unthrottled | manual.
    // Unknown values fall back to the defaults.
    static SEngineOptions FromEnvironment();
};

} // namespace vox

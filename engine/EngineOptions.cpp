/*
 * Builds a player's options from two environment variables, each parsed on its own, so an
 * unmatched value in one leaves the other in force.
 */
#include "engine/EngineOptions.h"

#include <cstdlib>
#include <string_view>

namespace vox {

SEngineOptions SEngineOptions::FromEnvironment() {
    SEngineOptions options;
    if (const char* output = std::getenv("VOXLIRO_OUTPUT")) {
        const std::string_view value(output);
        if (value == "null") {
            options.output = EOutputKind::Null;
        } else if (value.starts_with("disk:") && value.size() > 5) {
            options.output = EOutputKind::Disk;
            // Five is the length of "disk:", so "disk:/tmp/a" gives "/tmp/a"; a bare "disk:" fails
            // the size test and keeps the default output.
            options.diskPath = std::string(value.substr(5));
        }
    }
    if (const char* clock = std::getenv("VOXLIRO_CLOCK")) {
        const std::string_view value(clock);
        // "realtime" needs no branch, since the field already starts with it.
        if (value == "unthrottled") {
            options.clock = EClockKind::Unthrottled;
        } else if (value == "manual") {
            options.clock = EClockKind::Manual;
        }
    }
    return options;
}

} // namespace vox

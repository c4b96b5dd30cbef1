// How late the engine's position reports come: a song plays in real time on the silent output
// with the player's range (tenths of a second), and at the first report of each tenth the heard
// position is read on the engine's thread, in the callback. A lyric line starting at that tenth
// is shown on that report, so its lateness is how late the line comes. Run by hand, never as a
// test:
//   bench_positions [SONG [SECONDS]]
// Target: 95th percentile within 5 ms of the tenth.
#include "engine/vox_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct SReports {
    VoxPlayer* player = nullptr;
    std::mutex mutex;
    uint32_t last = 0;
    std::vector<long> late; // ms heard past the tenth
};

void OnNotification(void* user, const VoxNotification* n) {
    auto* reports = static_cast<SReports*>(user);
    if (n->code != VOX_NOTIFY_POSITION) {
        return;
    }
    const long heard = long(vox_heard_ms(reports->player));
    std::lock_guard lock(reports->mutex);
    if (n->data.position.offset > reports->last) {
        reports->last = n->data.position.offset;
        reports->late.push_back(heard - long(n->data.position.offset) * 100);
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("VOXLIRO_OUTPUT", "null", 1);
    setenv("VOXLIRO_CLOCK", "realtime", 1);
    const char* song = argc > 1 ? argv[1] : VOX_DEMO_SONG;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 15;
    SReports reports;
    if (vox_player_new(&reports.player, &OnNotification, &reports) != VOX_OK) {
        std::fprintf(stderr, "bench_positions: no player\n");
        return 1;
    }
    // An open reports the range of ten times the duration: offsets are tenths.
    const VoxCommand open{VOX_CMD_INPUT_OPEN, {}, song, nullptr};
    const VoxCommand play{VOX_CMD_PLAY, {}, nullptr, nullptr};
    vox_control_send(reports.player, &open);
    vox_control_send(reports.player, &play);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    vox_player_delete(reports.player);
    std::vector<long>& late = reports.late;
    if (late.size() < 2) {
        std::fprintf(stderr, "bench_positions: %s did not play\n", song);
        return 1;
    }
    std::sort(late.begin(), late.end());
    const auto at = [&](double q) { return late[size_t(q * double(late.size() - 1))]; };
    std::printf("%s for %d s: %zu tenths; heard at the first report of a tenth, past the tenth: "
                "median %ld ms, 95th percentile %ld ms, worst %ld ms: %s\n",
                song, seconds, late.size(), at(0.5), at(0.95), late.back(),
                at(0.95) <= 5 ? "PASS" : "FAIL");
    return at(0.95) <= 5 ? 0 : 1;
}

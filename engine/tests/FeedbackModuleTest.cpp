// The feedback-module protocol, proved with a module made like the player's: the set-up commands,
// the environment value handed to `create`, blocks with the channel count at offset 12, samples
// per channel at 14 and signed 8-bit samples at 16, start, stop and delete.
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

using namespace voxtest;

namespace {

// A small feedback module is built from plain functions and offered to the player as the text of
// its entry function's address. Its callbacks write what happens to them into one global log, and
// the tests drive a player with commands and then compare the log with what they expect. The log
// outlives each player, so it is reset before a player is made. Counts are read only after the
// engine has caught up or the player is gone.
constexpr const char* kHandlerNames[] = {"sample-spectrum", "sample-vu", "sample-oscilloscope"};

// What is kept of one block: its two header counts and the largest absolute sample of the first
// two channels. No pointer into the block is kept.
struct SBlockSeen {
    uint16_t channels = 0;
    uint16_t samples = 0;
    int peak[2] = {0, 0};
};

// Global because the callbacks are plain functions with no way to reach a test's locals. Callbacks
// and tests both hold the mutex while they touch the other fields.
struct SModuleLog {
    std::mutex mutex;
    int created = 0, destroyed = 0, started = 0, stopped = 0;
    void* window = nullptr;
    std::vector<SBlockSeen> blocks;
} g_log;

struct SHandler {
    std::string name;
};

// Matches by prefix: "sample-spectrum-wide" passes because its first 15 characters are a known
// name, while "sample-spectr" ends too early and fails. Create compares whole names, so a name can
// pass here and still be refused there.
int Probe(const char* name) {
    for (const char* known : kHandlerNames) {
        if (std::strncmp(name, known, std::strlen(known)) == 0) {
            return 0;
        }
    }
    return -1;
}

int Query(VoxModuleInfo* info, uint32_t flags) {
    if (flags & VOX_QUERY_MODULE) {
        std::strcpy(info->name, "Sample Feedback Module");
        std::strcpy(info->description, "Version 1.0");
    }
    if (flags & VOX_QUERY_HANDLER_COUNT) {
        info->number = 1;
    }
    // Module and handler answers share the name and description fields, so a query with the module
    // flag ends here even if the handler flag is set too.
    if (flags & VOX_QUERY_MODULE) {
        return 0;
    }
    if (flags & VOX_QUERY_HANDLER) {
        // Here `number` is an input, the index into the name table, so it is checked before use: 2
        // is the last valid one.
        if (info->number < 0 || info->number > 2) {
            return -102;
        }
        std::strcpy(info->name, kHandlerNames[info->number]);
        std::strcpy(info->description, "sample feedback handler");
        info->flags = 0;
    }
    return 0;
}

// The window value is asked for first, so without it nothing is allocated or counted and the
// service's error goes back unchanged. A handler made here is owned by the caller until it is
// passed to Destroy.
int Create(void** handler, const char* name, VoxPlayer*, void* context,
           const VoxModuleServices* services) {
    void* window = nullptr;
    if (const int error = services->get_environment(context, "CLIENT.FEEDBACK-WINDOW", &window)) {
        return error;
    }
    for (const char* known : kHandlerNames) {
        if (std::strcmp(name, known) == 0) {
            *handler = new SHandler{name};
            std::lock_guard lock(g_log.mutex);
            ++g_log.created;
            g_log.window = window;
            return 0;
        }
    }
    *handler = nullptr;
    return -1;
}

int Destroy(void* handler) {
    delete static_cast<SHandler*>(handler);
    std::lock_guard lock(g_log.mutex);
    ++g_log.destroyed;
    return 0;
}

int Start(void*) {
    std::lock_guard lock(g_log.mutex);
    ++g_log.started;
    return 0;
}

int Stop(void*) {
    std::lock_guard lock(g_log.mutex);
    ++g_log.stopped;
    return 0;
}

// A null handler returns before the block is touched, so the block may be null too in that case.
int Event(void* handler, const VoxSampleBlock* block) {
    if (!handler) {
        return 0;
    }
    // Read by offsets, as the module's record fixes them.
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    SBlockSeen seen;
    std::memcpy(&seen.channels, bytes + 12, 2);
    std::memcpy(&seen.samples, bytes + 14, 2);
    const int8_t* samples = nullptr;
    // Offset 16 holds a pointer to the samples, not the samples themselves.
    std::memcpy(&samples, bytes + 16, sizeof samples);
    // Channels lie one after the other, not interleaved: with 512 samples per channel the second
    // starts at index 512. Channels past the second are left out because `peak` has two entries.
    for (int channel = 0; channel < seen.channels && channel < 2; ++channel) {
        for (int i = 0; i < seen.samples; ++i) {
            // Widened to int before the absolute value, so -128 counts as 128.
            seen.peak[channel] =
                std::max(seen.peak[channel], std::abs(int(samples[channel * seen.samples + i])));
        }
    }
    std::lock_guard lock(g_log.mutex);
    g_log.blocks.push_back(seen);
    return 0;
}

int Entry(VoxFeedbackModule* module) {
    module->api_version = 0x30800;
    module->probe = Probe;
    module->query = Query;
    module->create = Create;
    module->destroy = Destroy;
    module->start = Start;
    module->stop = Stop;
    module->reserved = nullptr;
    module->event = Event;
    return 0;
}

// Differs from Entry in the version alone, so a refusal can only come from that field.
int OldEntry(VoxFeedbackModule* module) {
    Entry(module);
    module->api_version = 0x20000;
    return 0;
}

// The prefix is 9 characters long, which the refusal cases rely on when they cut it off.
std::string EntryText(VoxFeedbackModuleEntry entry) {
    char text[64];
    std::snprintf(text, sizeof text, "function@%08lx", reinterpret_cast<unsigned long>(entry));
    return text;
}

void ResetLog() {
    std::lock_guard lock(g_log.mutex);
    g_log.created = g_log.destroyed = g_log.started = g_log.stopped = 0;
    g_log.window = nullptr;
    g_log.blocks.clear();
}

// The player's start-up sequence, in its order.
void StartFeedback(CRecordingPlayer& player, void* window, const std::string& entry,
                   const char* handler = "sample-spectrum") {
    player.Send(34, 1);
    player.Send(139, 100);
    // Sent ahead of the module commands because Create fails if the window value is not there yet.
    player.SendText(VOX_CMD_ENVIRONMENT, "CLIENT.FEEDBACK-WINDOW", window);
    player.SendText(VOX_CMD_FEEDBACK_MODULE, entry.c_str());
    player.SendText(VOX_CMD_FEEDBACK_HANDLER, handler);
    player.Send(VOX_CMD_FEEDBACK_START);
}

// Waits until the engine has carried out everything sent so far.
void Settle(CRecordingPlayer& player) {
    // Forgotten first, so that an earlier level notification cannot pass for the answer to this
    // request.
    player.Forget();
    player.Send(VOX_CMD_GET_OUTPUT_VOLUME);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_OUTPUT_MASTER_LEVEL, 100));
}

} // namespace

TEST(FeedbackModule, ModuleTables) {
    for (const char* name :
         {"sample-spectrum", "sample-vu", "sample-oscilloscope", "sample-spectrum-wide"}) {
        EXPECT_EQ(Probe(name), 0) << name;
    }
    for (const char* name : {"sample-spectr", "spectrum", ""}) {
        EXPECT_EQ(Probe(name), -1) << name;
    }
    VoxModuleInfo info{};
    EXPECT_EQ(Query(&info, VOX_QUERY_MODULE | VOX_QUERY_HANDLER_COUNT), 0);
    EXPECT_STREQ(info.name, "Sample Feedback Module");
    EXPECT_EQ(info.number, 1);
    info.number = 2;
    EXPECT_EQ(Query(&info, VOX_QUERY_HANDLER), 0);
    EXPECT_STREQ(info.name, "sample-oscilloscope");
    info.number = 3;
    EXPECT_EQ(Query(&info, VOX_QUERY_HANDLER), -102);
    EXPECT_EQ(Event(nullptr, nullptr), 0); // no handler: ignored
}

TEST(FeedbackModule, BlocksOfWhatIsHeardAtASteadyPace) {
    ResetLog();
    // Must come before the player, since only players made while it lives use the manual clock.
    CManualClockScope manual;
    int window = 0;
    {
        CRecordingPlayer player;
        StartFeedback(player, &window, EntryText(Entry));
        const std::string path = Data("tone.mp3");
        player.OpenAndPlay(path);
        Settle(player);
        for (int step = 0; step < 10; ++step) {
            // Two blocks for every tenth of a second heard.
            CManualClockScope::Advance(50);
            // Gives the block of this step up to 2000 short waits before the clock moves again. If
            // it never comes the loop just goes on, and the block count below fails.
            for (int wait = 0; wait < 2000; ++wait) {
                std::lock_guard lock(g_log.mutex);
                if (g_log.blocks.size() > size_t(step)) {
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        player.Send(VOX_CMD_PAUSE);
        Settle(player);
        // Declared after the player, so it is released before the player is destroyed. Destroy
        // takes the same mutex and would otherwise wait for ever.
        std::lock_guard lock(g_log.mutex);
        EXPECT_EQ(g_log.created, 1);
        EXPECT_EQ(g_log.window, &window);
        EXPECT_EQ(g_log.started, 1);
        EXPECT_EQ(g_log.stopped, 1);
        // Ten steps of 50 ms make 500 ms, at one block per step.
        ASSERT_EQ(g_log.blocks.size(), 10u);
        for (const SBlockSeen& block : g_log.blocks) {
            EXPECT_EQ(block.channels, 2);
            EXPECT_EQ(block.samples, 512);
            // The tone is at half of full scale on both channels.
            EXPECT_NEAR(block.peak[0], 64, 4);
            EXPECT_NEAR(block.peak[1], 64, 4);
        }
    }
    std::lock_guard lock(g_log.mutex);
    EXPECT_EQ(g_log.destroyed, 1);
}

// Nothing is created from a bad entry, an entry of another version, an unknown handler name or
// without the window value; nothing is fed then.
TEST(FeedbackModule, RefusedModulesAndHandlers) {
    int window = 0;
    struct SCase {
        std::string entry;
        const char* handler;
        bool environment;
    };
    // Each case spoils one thing and leaves the rest valid. The "library@" case keeps the real
    // address and changes only the prefix.
    const SCase cases[] = {
        {"function@0", "sample-spectrum", true},
        {"function@zz12", "sample-spectrum", true},
        {"function@12345678", "sample-spectrum", true}, // not inside any loaded object
        {"function@", "sample-spectrum", true},
        {"library@" + EntryText(Entry).substr(9), "sample-spectrum", true},
        {EntryText(OldEntry), "sample-spectrum", true},
        {EntryText(Entry), "sample-unknown", true},
        {EntryText(Entry), "sample-spectrumX", true}, // accepted by probe, refused by create
        {EntryText(Entry), "sample-spectrum", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.entry + " " + c.handler);
        ResetLog();
        {
            CRecordingPlayer player;
            if (c.environment) {
                StartFeedback(player, &window, c.entry, c.handler);
            } else {
                player.SendText(VOX_CMD_FEEDBACK_MODULE, c.entry.c_str());
                player.SendText(VOX_CMD_FEEDBACK_HANDLER, c.handler);
                player.Send(VOX_CMD_FEEDBACK_START);
            }
            const std::string path = Data("mono_vbr.mp3");
            player.OpenAndPlay(path);
            // Playing to the end shows that a refused module does not stop the song, and leaves
            // time for any stray block to arrive.
            ASSERT_TRUE(player.WaitForCode(VOX_NOTIFY_PLAYER_STATE, VOX_STATE_EOF));
        }
        // Read once the player is gone, so a Destroy call during its teardown would be counted as
        // well.
        std::lock_guard lock(g_log.mutex);
        EXPECT_EQ(g_log.created, 0);
        EXPECT_EQ(g_log.destroyed, 0);
        EXPECT_TRUE(g_log.blocks.empty());
    }
}

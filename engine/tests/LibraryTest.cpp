// The shared library as the player loads it: only the C interface is exported, and it works.
#include "engine/vox_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <thread>

// Resolves every function by name at run time, so a function missing from the exports fails here.
TEST(Library, ExportsTheInterfaceAndPlays) {
    // RTLD_NOW binds all symbols during the load, so an unresolved one fails at this line and
    // dlerror names it.
    void* library = dlopen(VOX_XAUDIO_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(library) << dlerror();
    for (const char* name : {"vox_engine_version", "vox_player_new", "vox_player_delete",
                             "vox_control_send", "fft_analyzer_new", "fft_analyzer_delete",
                             "fft_analyzer_set_samples", "fft_analyzer_get_spectrum"}) {
        EXPECT_TRUE(dlsym(library, name)) << name;
    }
    // The engine's own classes stay inside.
    EXPECT_FALSE(dlsym(library, "_ZN3vox11CManualClock8InstanceEv"));

    auto version = reinterpret_cast<uint32_t (*)()>(dlsym(library, "vox_engine_version"));
    // The version is packed in bytes: 0x00030800 would pass, with 3 in bits 16 to 23 and 8 in bits
    // 8 to 15. The lowest byte is not checked.
    EXPECT_EQ((version() >> 16) & 0xFF, 3u);
    EXPECT_EQ((version() >> 8) & 0xFF, 8u);

    auto create = reinterpret_cast<int (*)(VoxPlayer**, VoxNotifyFunction, void*)>(
        dlsym(library, "vox_player_new"));
    auto destroy = reinterpret_cast<void (*)(VoxPlayer*)>(dlsym(library, "vox_player_delete"));
    std::atomic<int> ready{0};
    VoxPlayer* player = nullptr;
    // A lambda without captures converts to a plain C function pointer, so the counter travels
    // through the user pointer.
    ASSERT_EQ(create(
                  &player,
                  [](void* user, const VoxNotification* n) {
                      if (n->code == VOX_NOTIFY_READY) {
                          ++*static_cast<std::atomic<int>*>(user);
                      }
                  },
                  &ready),
              VOX_OK);
    for (int i = 0; i < 5000 && ready == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The player goes before dlclose, which may unmap the code it runs on.
    destroy(player);
    EXPECT_EQ(ready, 1);
    dlclose(library);
}

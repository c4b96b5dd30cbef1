// Helpers for the engine's tests: a player over the C interface that records its notifications,
// and files made for a test in a temporary folder.
#pragma once

#include "engine/vox_engine.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace voxtest {

std::string Fixture(const std::string& name); // tests/fixtures/<name>
std::string Data(const std::string& name);    // engine/tests/data/<name>
std::string ReadBytes(const std::string& path);

// A folder removed with everything in it when the test ends.
class CScratch {
public:
    CScratch();
    ~CScratch();
    std::string Write(const std::string& name, const std::string& bytes);
    std::string Path(const std::string& name) const;

private:
    std::filesystem::path m_folder;
};

// A player whose notifications are kept in order. `react` runs inside the callback, on the
// engine's thread, after the notification has been recorded.
class CRecordingPlayer {
public:
    explicit CRecordingPlayer(
        std::function<void(CRecordingPlayer&, const VoxNotification&)> react = {});
    ~CRecordingPlayer();

    VoxPlayer* Handle() const { return m_player; }
    void Send(uint32_t code, uint32_t value = 0);
    void SendText(uint32_t code, const char* text, const void* data = nullptr);
    void OpenAndPlay(const std::string& path);
    void Seek(uint32_t offset, uint32_t range);
    void Volume(uint8_t balance, uint8_t pcm, uint8_t master);
    void Equalizer(const int8_t* bands);

    // Waits (at most 20 s, to fail rather than hang) until `done` holds for the notifications.
    bool WaitFor(const std::function<bool(const std::vector<VoxNotification>&)>& done);
    bool WaitForCode(uint32_t code, uint8_t state, size_t count = 1);
    std::vector<VoxNotification> Notifications();
    size_t Count(uint32_t code, int state = -1);
    void Forget(); // drops what was recorded so far

    // The notification list as "code fields" lines, for readable failures.
    static std::string Describe(const std::vector<VoxNotification>& list);

private:
    static void OnNotify(void* self, const VoxNotification* notification);

    VoxPlayer* m_player = nullptr;
    std::function<void(CRecordingPlayer&, const VoxNotification&)> m_react;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<VoxNotification> m_list;
};

// Players made while it lives run on the manual test clock.
class CManualClockScope {
public:
    CManualClockScope();
    ~CManualClockScope();
    static void Advance(long ms);
};

// Players made while it lives play on SDL's disk output at real-time pace, into `path`: the
// samples as they reach a device, 32-bit float stereo.
class CDiskOutputScope {
public:
    explicit CDiskOutputScope(const std::string& path);
    ~CDiskOutputScope();
};

// All frames of a song as the decoder gives them (before volume), interleaved.
std::vector<float> DecodeFile(const std::string& path);

// The frames of a file the disk output wrote, interleaved.
std::vector<float> ReadFloats(const std::string& path);

bool IsState(const VoxNotification& n, uint32_t code, uint8_t state);

} // namespace voxtest

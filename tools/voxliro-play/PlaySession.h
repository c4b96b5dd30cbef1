// Plays files one after the other through the engine the way the player drives it, printing every
// notification as one line: the code, then the payload fields separated by blanks.
#pragma once

#include "engine/vox_engine.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class CPlaySession {
public:
    // `bands`: 64 equalizer bytes to send before playing, if any.
    CPlaySession(std::FILE* out, std::optional<std::vector<int8_t>> bands);
    ~CPlaySession();
    CPlaySession(const CPlaySession&) = delete;
    CPlaySession& operator=(const CPlaySession&) = delete;

    // False when the engine could not be started. Returns early after Interrupt().
    bool Run(const std::vector<std::string>& files);

    // Any thread: ends Run() at the next notification or at once when it waits for one.
    void Interrupt(int signal);
    int Interrupted(); // the signal given to Interrupt(), or 0

    static std::string Describe(const VoxNotification& notification);

private:
    static void OnNotify(void* self, const VoxNotification* notification);
    std::optional<VoxNotification> Next(); // nothing once interrupted
    void Send(uint32_t code, uint32_t value = 0, const char* text = nullptr,
              const void* data = nullptr);
    bool PlayOne(const std::string& path); // false when interrupted

    std::FILE* m_out;
    std::optional<std::vector<int8_t>> m_bands;
    VoxPlayer* m_player = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<VoxNotification> m_queue;
    int m_interrupted = 0;
};

// Plays files one after the other through the engine the way the player drives it, printing every
// notification as one line: the code, then the payload fields separated by blanks.
#pragma once

#include "engine/vox_engine.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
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

    // Plays the files; false when the engine could not be started. Returns early after
    // Interrupt().
    bool Run(const std::vector<std::string>& files);

    // Any thread: ends Run() at once; nothing is printed after it.
    void Interrupt(int signal);
    int Interrupted(); // the signal given to Interrupt(), or 0

    static std::string Describe(const VoxNotification& notification);

private:
    // The notifications are printed and answered on the engine's thread, as they come: the
    // waiting thread sleeps until the last file has ended.
    static void OnNotify(void* self, const VoxNotification* notification);
    void React(const VoxNotification& n);
    void OpenNext();
    void Send(uint32_t code, uint32_t value = 0, const char* text = nullptr,
              const void* data = nullptr);

    std::FILE* m_out;
    std::optional<std::vector<int8_t>> m_bands;
    VoxPlayer* m_player = nullptr;
    std::vector<std::string> m_files;
    // Set by Run() for the first file, then by the engine's thread alone.
    size_t m_next = 0;     // the file to open next
    bool m_opened = false; // the current file was opened
    bool m_over = false;   // the current file was heard to its end, or did not open
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::atomic<int> m_interrupted{0};
};

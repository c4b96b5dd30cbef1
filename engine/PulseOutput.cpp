#include "engine/PulseOutput.h"

#include "engine/FrameFeed.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <dlfcn.h>
#include <optional>
#include <pulse/pulseaudio.h>
#include <vector>

namespace vox {

namespace {

// libpulse (and what it pulls in) is loaded with the first stream, not with the engine: a
// program on the silent output never pays for it.
#define VOX_PULSE_FUNCTIONS(X)                                                                     \
    X(threaded_mainloop_new)                                                                       \
    X(threaded_mainloop_free)                                                                      \
    X(threaded_mainloop_start)                                                                     \
    X(threaded_mainloop_stop)                                                                      \
    X(threaded_mainloop_lock)                                                                      \
    X(threaded_mainloop_unlock)                                                                    \
    X(threaded_mainloop_wait)                                                                      \
    X(threaded_mainloop_signal)                                                                    \
    X(threaded_mainloop_get_api)                                                                   \
    X(context_new)                                                                                 \
    X(context_set_state_callback)                                                                  \
    X(context_connect)                                                                             \
    X(context_get_state)                                                                           \
    X(context_disconnect)                                                                          \
    X(context_unref)                                                                               \
    X(stream_new)                                                                                  \
    X(stream_set_state_callback)                                                                   \
    X(stream_set_write_callback)                                                                   \
    X(stream_set_latency_update_callback)                                                          \
    X(stream_connect_playback)                                                                     \
    X(stream_get_state)                                                                            \
    X(stream_writable_size)                                                                        \
    X(stream_write)                                                                                \
    X(stream_get_latency)                                                                          \
    X(stream_flush)                                                                                \
    X(stream_cork)                                                                                 \
    X(stream_drain)                                                                                \
    X(stream_update_timing_info)                                                                   \
    X(stream_get_timing_info)                                                                      \
    X(stream_disconnect)                                                                           \
    X(stream_unref)                                                                                \
    X(operation_unref)

struct SPulse {
// A name pasted into identifiers cannot be parenthesised.
#define VOX_PULSE_POINTER(name)                                                                    \
    decltype(&::pa_##name) name = nullptr; // NOLINT(bugprone-macro-parentheses)
    VOX_PULSE_FUNCTIONS(VOX_PULSE_POINTER)
#undef VOX_PULSE_POINTER
};

// The library's functions, or null when it cannot be loaded. Loaded once, kept for the process.
const SPulse* Pulse() {
    static const std::optional<SPulse> pulse = []() -> std::optional<SPulse> {
        void* library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            return std::nullopt;
        }
        SPulse functions;
        bool complete = true;
#define VOX_PULSE_LOAD(name)                                                                       \
    functions.name = reinterpret_cast<decltype(&::pa_##name)>(dlsym(library, "pa_" #name));        \
    complete = complete && functions.name;
        VOX_PULSE_FUNCTIONS(VOX_PULSE_LOAD)
#undef VOX_PULSE_LOAD
        return complete ? std::optional(functions) : std::nullopt;
    }();
    return pulse ? &*pulse : nullptr;
}

// No server answered and none ever did in this process: not asked again.
std::atomic<bool> g_noServer{false};
std::atomic<bool> g_connected{false};

constexpr size_t kFrameBytes = 2 * sizeof(float);

class CLoopLock {
public:
    explicit CLoopLock(pa_threaded_mainloop* loop) : m_loop(loop) {
        Pulse()->threaded_mainloop_lock(m_loop);
    }
    ~CLoopLock() { Pulse()->threaded_mainloop_unlock(m_loop); }
    CLoopLock(const CLoopLock&) = delete;
    CLoopLock& operator=(const CLoopLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

void Forget(pa_operation* operation) {
    if (operation) {
        Pulse()->operation_unref(operation);
    }
}

} // namespace

CPulseOutput::CPulseOutput(CFrameFeed& feed) : m_feed(feed) {}

CPulseOutput::~CPulseOutput() {
    Close();
}

void CPulseOutput::Signal(void* self) {
    Pulse()->threaded_mainloop_signal(static_cast<CPulseOutput*>(self)->m_loop, 0);
}

bool CPulseOutput::Open(long rate) {
    m_rate = rate;
    if (g_noServer || !Pulse() || !Connect()) {
        if (!g_connected) {
            g_noServer = true;
        }
        Close();
        return false;
    }
    g_connected = true;
    m_feed.SetOutput(rate, 0, true);
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CPulseOutput::Connect() {
    const SPulse& pa = *Pulse();
    m_loop = pa.threaded_mainloop_new();
    if (!m_loop) {
        return false;
    }
    m_context = pa.context_new(pa.threaded_mainloop_get_api(m_loop), "VOXLIRO");
    if (!m_context || pa.threaded_mainloop_start(m_loop) < 0) {
        return false;
    }
    CLoopLock lock(m_loop);
    pa.context_set_state_callback(
        m_context, [](pa_context*, void* self) { Signal(self); }, this);
    // A server that is not running is not started for us: then SDL's drivers are tried.
    if (pa.context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    pa_context_state_t state;
    while ((state = pa.context_get_state(m_context)) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(state)) {
            return false;
        }
        pa.threaded_mainloop_wait(m_loop);
    }
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, uint32_t(m_rate), 2};
    m_stream = pa.stream_new(m_context, "VOXLIRO", &format, nullptr);
    if (!m_stream) {
        return false;
    }
    pa.stream_set_state_callback(
        m_stream, [](pa_stream*, void* self) { Signal(self); }, this);
    pa.stream_set_write_callback(
        m_stream, [](pa_stream*, size_t, void* self) { Signal(self); }, this);
    // Between writes the heard position follows the server's timing as it comes (often after a
    // start or a flush, then every second or two): a sink that starts the stream late holds
    // the position back.
    pa.stream_set_latency_update_callback(
        m_stream,
        [](pa_stream*, void* self) {
            auto* output = static_cast<CPulseOutput*>(self);
            output->m_feed.DeviceQueue(output->QueuedLocked());
        },
        this);
    const auto bytes = [this](long ms) { return uint32_t(m_rate * ms / 1000 * kFrameBytes); };
    // The server asks for a request's worth once the buffer has fallen by that much, so it and
    // this thread wake about every kRequestMs; playing starts once a request's worth is in.
    pa_buffer_attr attr{};
    attr.maxlength = uint32_t(-1);
    attr.tlength = bytes(kBufferMs);
    attr.prebuf = bytes(kRequestMs);
    attr.minreq = bytes(kRequestMs);
    attr.fragsize = uint32_t(-1);
    // Not monotonic: a flush makes the server take back what its sink had already taken of the
    // stream, and a clock that may not move back would then count that as played.
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_NOT_MONOTONIC);
    if (pa.stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        return false;
    }
    pa_stream_state_t streamState;
    while ((streamState = pa.stream_get_state(m_stream)) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(streamState)) {
            return false;
        }
        pa.threaded_mainloop_wait(m_loop);
    }
    return true;
}

void CPulseOutput::Close() {
    if (!m_loop) {
        return;
    }
    const SPulse& pa = *Pulse();
    if (m_thread.joinable()) {
        {
            CLoopLock lock(m_loop);
            m_stop = true;
            pa.threaded_mainloop_signal(m_loop, 0);
        }
        m_feed.WakeOutput();
        m_thread.join();
    }
    {
        CLoopLock lock(m_loop);
        if (m_stream) {
            pa.stream_disconnect(m_stream);
            pa.stream_unref(m_stream);
            m_stream = nullptr;
        }
        if (m_context) {
            pa.context_disconnect(m_context);
            pa.context_unref(m_context);
            m_context = nullptr;
        }
    }
    pa.threaded_mainloop_stop(m_loop);
    pa.threaded_mainloop_free(m_loop);
    m_loop = nullptr;
}

bool CPulseOutput::Lost() {
    CLoopLock lock(m_loop);
    return !PA_CONTEXT_IS_GOOD(Pulse()->context_get_state(m_context)) ||
           !PA_STREAM_IS_GOOD(Pulse()->stream_get_state(m_stream));
}

bool CPulseOutput::Drop() {
    {
        CLoopLock lock(m_loop);
        // Corked, the server plays nothing of this stream and sleeps while it stays paused.
        if (!m_corked) {
            Forget(Pulse()->stream_cork(m_stream, 1, nullptr, nullptr));
            m_corked = true;
        }
        Forget(Pulse()->stream_flush(m_stream, nullptr, nullptr));
        m_sinceFlush = 0;
        // The latency libpulse gives until the server answers with its timing after the flush
        // counts the queue the flush dropped.
        m_timingStale = true;
        Forget(Pulse()->stream_update_timing_info(
            m_stream,
            [](pa_stream* stream, int, void* self) {
                auto* output = static_cast<CPulseOutput*>(self);
                output->m_timingStale = false;
                const pa_timing_info* timing = Pulse()->stream_get_timing_info(stream);
                output->m_startRead = timing ? timing->read_index : INT64_MAX;
                Signal(self);
            },
            this));
    }
    m_feed.Dropped();
    return true;
}

void CPulseOutput::Resume() {
    CLoopLock lock(m_loop);
    if (m_corked) {
        Forget(Pulse()->stream_cork(m_stream, 0, nullptr, nullptr));
        m_corked = false;
        Pulse()->threaded_mainloop_signal(m_loop, 0);
    }
}

int64_t CPulseOutput::QueuedLocked() {
    // The server cannot have played more of what it was given since the flush than the time
    // since the first of it came: libpulse's clock runs on through a cork and a flush until the
    // server's next timing, and would put the position ahead of the sound.
    int64_t atLeast = m_sinceFlush;
    if (m_sinceFlush > 0) {
        const auto playing = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - m_firstWrite)
                                 .count();
        atLeast = std::max<int64_t>(0, m_sinceFlush - playing * m_rate / 1000000);
    }
    pa_usec_t latency = 0;
    int negative = 0;
    if (m_timingStale || Pulse()->stream_get_latency(m_stream, &latency, &negative) < 0 ||
        negative) {
        return atLeast; // no timing from the server yet
    }
    // Until the server reports that it has begun to take the stream, nothing has been heard,
    // whatever libpulse makes of the time since (a sink may mix a new stream in late).
    const pa_timing_info* timing = Pulse()->stream_get_timing_info(m_stream);
    if (!timing || timing->read_index_corrupt || timing->read_index <= m_startRead) {
        return m_sinceFlush;
    }
    return std::max(atLeast, int64_t(latency * uint64_t(m_rate) / 1000000));
}

void CPulseOutput::Run() {
    const SPulse& pa = *Pulse();
    std::vector<float> buffer;
    for (;;) {
        {
            // Under the loop's lock from the look at the server's queue to the write: the
            // server's timing, which moves the heard position, is taken between writes only.
            CLoopLock lock(m_loop);
            // The server asks for a request's worth at a time, and asks again only once all it
            // asked for has come; nothing is pulled while corked.
            size_t room = 0;
            while (!m_stop &&
                   (m_corked || (room = pa.stream_writable_size(m_stream) / kFrameBytes) == 0)) {
                pa.threaded_mainloop_wait(m_loop);
            }
            if (m_stop) {
                return;
            }
            buffer.resize(room * 2);
            const size_t got = m_feed.PullBehind(QueuedLocked(), buffer.data(), room);
            if (got > 0) {
                if (pa.stream_write(m_stream, buffer.data(), got * kFrameBytes, nullptr, 0,
                                    PA_SEEK_RELATIVE) == 0) {
                    if (m_sinceFlush == 0) {
                        m_firstWrite = std::chrono::steady_clock::now();
                    }
                    m_sinceFlush += int64_t(got);
                }
                continue;
            }
            // The rest plays out even when it is shorter than what starts the playing.
            if (m_feed.Exhausted() && m_drained != m_feed.Generation()) {
                m_drained = m_feed.Generation();
                Forget(pa.stream_drain(m_stream, nullptr, nullptr));
            }
        }
        m_feed.WaitForData(m_stop);
    }
}

} // namespace vox

// The C interface of libxaudio.so over the engine's classes.
#include "engine/vox_engine.h"

#include "engine/EnginePlayer.h"
#include "engine/EngineReaper.h"
#include "engine/FftAnalyzer.h"
#include "engine/ManualClock.h"

#include <algorithm>
#include <atomic>
#include <new>

// Ties one engine to the handle C callers hold. The engine's notification callback captures this
// object's address, so it has to stay at one place and outlive the engine's last notification.
struct VoxPlayer {
    std::unique_ptr<vox::CEnginePlayer> engine;
    // Read by the notification callback and set by vox_player_release on the caller's thread,
    // hence atomic.
    std::atomic<bool> released{false};
};

struct VoxDecoder {
    std::unique_ptr<vox::CMpegSource> source;
};

struct VoxFftAnalyzer {
    vox::CFftAnalyzer analyzer;
};

extern "C" {

uint32_t vox_engine_version(void) {
    return VOX_ENGINE_API_VERSION;
}

// The wrapper is allocated before the engine because both the callback and the engine's
// constructor need its address. *player is cleared first and set only once the engine stands, so a
// failed call leaves it null.
int vox_player_new(VoxPlayer** player, VoxNotifyFunction notify, void* user) {
    if (!player) {
        return VOX_ERROR_INVALID;
    }
    *player = nullptr;
    auto* created = new (std::nothrow) VoxPlayer;
    if (!created) {
        return VOX_ERROR_NO_MEMORY;
    }
    vox::CEnginePlayer::FNotify forward;
    if (notify) {
        // `user` is handed back untouched, so what it points to must live as long as notifications
        // can come. With a null `notify`, `forward` stays empty.
        forward = [notify, user, created](const VoxNotification& notification) {
            if (!created->released.load()) {
                notify(user, &notification);
            }
        };
    }
    try {
        created->engine = std::make_unique<vox::CEnginePlayer>(
            vox::SEngineOptions::FromEnvironment(), std::move(forward), created);
    } catch (const std::exception&) {
        delete created;
        return VOX_ERROR_NO_MEMORY;
    }
    *player = created;
    return VOX_OK;
}

void vox_player_delete(VoxPlayer* player) {
    if (!player) {
        return;
    }
    // When a notification callback deletes its own player, this runs on the engine's thread, which
    // cannot wait for its own end. The engine takes over and frees the wrapper through the
    // function it is given.
    if (player->engine->OnEngineThread()) {
        player->engine->DestroyFromEngineThread([player] { delete player; });
        return;
    }
    delete player;
}

void vox_player_release(VoxPlayer* player) {
    if (!player) {
        return;
    }
    // Set before the engine is handed over: a notification that checks the flag from here on is
    // dropped, while one already past the check may still be running.
    player->released = true;
    // The wrapper outlives its engine: a feedback module may hold it until the very end.
    vox::CEngineReaper::Dispose(*player->engine, [player] { delete player; });
}

int vox_input_open_now(VoxPlayer* player, const char* path, int64_t* length_ms) {
    if (!player || !path || !length_ms) {
        return VOX_ERROR_INVALID;
    }
    try {
        std::unique_ptr<vox::CMpegSource> source = vox::CMpegSource::Open(path);
        if (!source) {
            return VOX_ERROR_NOT_FOUND;
        }
        *length_ms = source->LengthMs();
        // The length is read above because the source moves into the command here, and the command
        // owns it from then on.
        vox::SCommand open(VOX_CMD_INPUT_OPEN);
        open.source = std::move(source);
        player->engine->Send(std::move(open));
    } catch (const std::bad_alloc&) {
        return VOX_ERROR_NO_MEMORY;
    }
    return VOX_OK;
}

int vox_seek_ms(VoxPlayer* player, int64_t ms) {
    if (!player) {
        return VOX_ERROR_INVALID;
    }
    vox::SCommand seek(VOX_CMD_SEEK);
    // Milliseconds travel in `seekMs`, whereas a seek through vox_control_send fills `values` with
    // offset and range under the same code. A negative target becomes the start: -250 gives 0.
    seek.seekMs = std::max<int64_t>(ms, 0);
    try {
        player->engine->Send(std::move(seek));
    } catch (const std::bad_alloc&) {
        return VOX_ERROR_NO_MEMORY;
    }
    return VOX_OK;
}

int vox_set_speed(VoxPlayer* player, uint32_t percent) {
    // Both bounds are accepted. A negative number from a C caller wraps to a huge unsigned one and
    // is refused too.
    if (!player || percent < 25 || percent > 200) {
        return VOX_ERROR_INVALID;
    }
    vox::SCommand speed(vox::kCommandSpeed);
    speed.values[0] = percent;
    try {
        player->engine->Send(std::move(speed));
    } catch (const std::bad_alloc&) {
        return VOX_ERROR_NO_MEMORY;
    }
    return VOX_OK;
}

int vox_decoder_open(VoxDecoder** decoder, const char* path, int32_t* rate, int64_t* frames) {
    if (!decoder) {
        return VOX_ERROR_INVALID;
    }
    *decoder = nullptr;
    // Checked after *decoder is cleared, so a caller that passes a bad path or result pointer
    // still gets a null decoder.
    if (!path || !rate || !frames) {
        return VOX_ERROR_INVALID;
    }
    try {
        std::unique_ptr<vox::CMpegSource> source = vox::CMpegSource::Open(path);
        if (!source) {
            return VOX_ERROR_NOT_FOUND;
        }
        *rate = static_cast<int32_t>(source->Rate());
        *frames = source->LengthFrames();
        *decoder = new VoxDecoder{std::move(source)};
    } catch (const std::bad_alloc&) {
        return VOX_ERROR_NO_MEMORY;
    }
    return VOX_OK;
}

int64_t vox_decoder_read(VoxDecoder* decoder, float* out, int64_t frames) {
    // Bad arguments give 0, the same answer as the end of the song. Ruling out negative counts
    // also keeps the cast to size_t from wrapping.
    if (!decoder || !out || frames <= 0) {
        return 0;
    }
    return static_cast<int64_t>(decoder->source->Read(out, static_cast<size_t>(frames)));
}

void vox_decoder_delete(VoxDecoder* decoder) {
    delete decoder;
}

int64_t vox_heard_ms(VoxPlayer* player) {
    return player ? player->engine->HeardMs() : 0;
}

void vox_test_clock_advance(long ms) {
    vox::CManualClock::Instance().Advance(ms);
}

// Translates the C record into the engine's own command. The code decides which member of the
// `args` union is read, so a new command with more than one value needs its own case here.
int vox_control_send(VoxPlayer* player, const VoxCommand* command) {
    if (!player || !command) {
        return VOX_ERROR_INVALID;
    }
    vox::SCommand copy;
    copy.code = command->code;
    switch (command->code) {
    case VOX_CMD_SEEK:
        copy.values[0] = command->args.seek.offset;
        copy.values[1] = command->args.seek.range;
        break;
    case VOX_CMD_OUTPUT_VOLUME:
        copy.values[0] = command->args.volume.balance;
        copy.values[1] = command->args.volume.pcm_level;
        copy.values[2] = command->args.volume.master_level;
        break;
    case VOX_CMD_EQUALIZER:
        // Null data leaves `bands` unset, which is how the equalizer is switched off. Otherwise
        // the caller must supply as many bytes as `bands` holds, since no length comes with them.
        if (command->data) {
            const auto* bytes = static_cast<const int8_t*>(command->data);
            vox::SEqualizerBytes bands{};
            std::copy(bytes, bytes + bands.size(), bands.begin());
            copy.bands = bands;
        }
        break;
    case VOX_CMD_ENVIRONMENT:
        // Only the address is kept, not what it points to, so the caller's object must last as
        // long as a module may look it up.
        copy.pointer = const_cast<void*>(command->data);
        break;
    default:
        // Commands without arguments land here as well, so their `value` is copied along.
        copy.values[0] = command->args.value;
        break;
    }
    if (command->text) {
        copy.text = std::string(command->text);
    }
    try {
        player->engine->Send(std::move(copy));
    } catch (const std::bad_alloc&) {
        return VOX_ERROR_NO_MEMORY;
    }
    return VOX_OK;
}

int fft_analyzer_new(VoxFftAnalyzer** analyzer) {
    if (!analyzer) {
        return VOX_ERROR_INVALID;
    }
    *analyzer = new (std::nothrow) VoxFftAnalyzer;
    return *analyzer ? VOX_OK : VOX_ERROR_NO_MEMORY;
}

void fft_analyzer_delete(VoxFftAnalyzer* analyzer) {
    delete analyzer;
}

int fft_analyzer_set_samples(VoxFftAnalyzer* analyzer, const int8_t* samples, int count) {
    // Null samples are accepted with a count of 0, which passes an empty range on.
    if (!analyzer || count < 0 || (count > 0 && !samples)) {
        return VOX_ERROR_INVALID;
    }
    analyzer->analyzer.SetSamples({samples, static_cast<size_t>(count)});
    return VOX_OK;
}

int fft_analyzer_get_spectrum(VoxFftAnalyzer* analyzer, uint8_t* bands, int count) {
    if (!analyzer || !bands || count <= 0 || count > 256) {
        return VOX_ERROR_INVALID;
    }
    analyzer->analyzer.GetSpectrum({bands, static_cast<size_t>(count)});
    return VOX_OK;
}

} // extern "C"

/* The decoding engine's C interface (libxaudio.so).
 *
 * A player instance owns a decode thread. Commands are queued with vox_control_send() and carried
 * out on that thread in the order sent; notifications come back through the callback given to
 * vox_player_new(), always on the engine's thread, one at a time. Nothing here blocks on audio.
 *
 * Output is chosen per player when it is created, from the environment:
 *   VOXLIRO_OUTPUT = default | null | disk:PATH   (default: the desktop's sound through SDL2, with
 *                    a silent real-time output when no device can be opened)
 *   VOXLIRO_CLOCK  = realtime | unthrottled | manual   (pace of the null output only)
 */
#ifndef VOX_ENGINE_H
#define VOX_ENGINE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VOX_ENGINE_BUILD)
#define VOX_API __attribute__((visibility("default")))
#else
#define VOX_API
#endif

/* Interface version: major 3 in bits 16..23, minor 8 in bits 8..15. */
#define VOX_ENGINE_VERSION_MAJOR 3
#define VOX_ENGINE_VERSION_MINOR 8
#define VOX_ENGINE_API_VERSION 0x00030800u

/* Error codes returned by the functions below (0 means success). */
#define VOX_OK 0
#define VOX_ERROR_INVALID (-1)
#define VOX_ERROR_NO_MEMORY (-2)
#define VOX_ERROR_NOT_FOUND (-3)
#define VOX_ERROR_VERSION (-106)

/* Command codes. */
enum {
    VOX_CMD_PLAY = 4,
    VOX_CMD_PAUSE = 5,
    VOX_CMD_STOP = 6,
    VOX_CMD_SEEK = 7,       /* seek.offset within 0..seek.range */
    VOX_CMD_INPUT_OPEN = 8, /* text = path (file-system bytes) or NULL for no input */
    VOX_CMD_INPUT_CLOSE = 9,
    VOX_CMD_FEEDBACK_ENABLE = 34, /* value: 0 holds the sample blocks back, otherwise they flow */
    VOX_CMD_POSITION_RANGE = 45,  /* value = range of positions and seeks; see below */
    VOX_CMD_OUTPUT_VOLUME = 57,   /* volume.{balance, pcm_level, master_level}: 0..100, 255 keeps */
    VOX_CMD_GET_OUTPUT_VOLUME = 58, /* answered by notifications 100, 101 and 103 */
    VOX_CMD_EQUALIZER = 65,     /* data = 64 signed bytes (left 0..31, right 0..31) or NULL: off */
    VOX_CMD_GET_EQUALIZER = 66, /* answered by notification 106 */
    VOX_CMD_FEEDBACK_MODULE = 125,  /* text = "function@<hex address of the module's entry>" */
    VOX_CMD_FEEDBACK_GAIN = 139,    /* value = gain of the sample blocks in percent (0..400) */
    VOX_CMD_FEEDBACK_HANDLER = 141, /* text = handler name, e.g. "sample-spectrum" */
    VOX_CMD_FEEDBACK_START = 129,   /* create the chosen handler and feed it while playing */
    VOX_CMD_ENVIRONMENT = 145,      /* text = name, data = value handed back to the module */
    VOX_CMD_REPLAY_GAIN = 150,      /* value = VOX_REPLAY_GAIN_*; see below */
    VOX_CMD_INPUT_NEXT = 151        /* text = the song to follow without a gap, or NULL; value =
                                       a number handed back by notification 113 */
};

/* ReplayGain (command 150): the gain a song's tags give (ID3v2 TXXX REPLAYGAIN_* frames, the
 * APE items mp3gain writes, RVA2) is played, its peak keeping it within full scale: one factor
 * applied in the decoder with the equalizer, before volume and the limiter. Track gain is on
 * from the start; album gain falls back on track gain and track gain on album gain. A new mode
 * holds for later inputs too and is heard within the decoder's lead (at most 186 ms). An engine
 * without the command ignores it, as any unknown code. */
enum { VOX_REPLAY_GAIN_OFF = 0, VOX_REPLAY_GAIN_TRACK = 1, VOX_REPLAY_GAIN_ALBUM = 2 };

/* Notification codes. */
enum {
    VOX_NOTIFY_READY = 73,
    VOX_NOTIFY_PLAYER_STATE = 78, /* state: 0 stopped, 1 playing, 2 paused, 3 end of stream */
    VOX_NOTIFY_INPUT_STATE = 82,  /* state: 0 open, 1 closed (also after an open that failed) */
    VOX_NOTIFY_POSITION = 85,     /* position.{offset, range} */
    VOX_NOTIFY_TIMECODE = 87,     /* timecode.{hours, minutes, seconds, hundredths} */
    VOX_NOTIFY_OUTPUT_BALANCE = 100,
    VOX_NOTIFY_OUTPUT_PCM_LEVEL = 101,
    VOX_NOTIFY_OUTPUT_MASTER_LEVEL = 103, /* level */
    VOX_NOTIFY_EQUALIZER = 106,           /* equalizer.{enabled, bands} */
    VOX_NOTIFY_INPUT_DURATION = 111,      /* duration in whole seconds */
    VOX_NOTIFY_STREAM_INFO = 112,         /* stream.{frequency, bitrate, channels} */
    VOX_NOTIFY_INPUT_FOLLOWS = 113        /* follows: the value command 151 came with */
};

/* Gapless play (command 151): the song offered is opened when the decoder reaches the end of
 * the current one, and its frames follow the last frame without a break (libmpg123 trims the
 * encoder's delay and padding given by the LAME/Info frame). When the join is heard the engine
 * reports 113, the end of the song (position at the range, state 3), then the new input as an
 * open would (82 state 0, 111, 112, 85) and state 1; a player that knows 113 takes the new song
 * as its current one instead of opening it. An offer holds until the input is opened, closed or
 * offered again; it is taken only at 100 % speed and when the rates match, else the song ends as
 * ever. An offer made once the decoder has passed the end (the last 186 ms) comes too late: the
 * earlier one plays, and 113 tells which. */

enum { VOX_STATE_STOPPED = 0, VOX_STATE_PLAYING = 1, VOX_STATE_PAUSED = 2, VOX_STATE_EOF = 3 };
enum { VOX_INPUT_OPEN = 0, VOX_INPUT_CLOSED = 1 };

#define VOX_LEVEL_UNCHANGED 255

/* Positions: after an open the range is ten times the reported duration (tenths of a second);
 * command 45 sets another range. The range spans the duration in whole seconds (or the exact
 * length for songs under one second), so with the usual range an offset is the heard position in
 * tenths. The offset reaches the range exactly when the song has been heard to its end. */

typedef struct VoxCommand {
    uint32_t code;
    union {
        uint32_t value;
        struct {
            uint32_t offset, range;
        } seek;
        struct {
            uint8_t balance, pcm_level, master_level;
        } volume;
    } args;
    const char* text;
    const void* data;
} VoxCommand;

typedef struct VoxNotification {
    uint32_t code;
    union {
        uint8_t state;
        uint8_t level;
        uint32_t duration;
        struct {
            uint32_t offset, range;
        } position;
        struct {
            uint8_t hours, minutes, seconds, hundredths;
        } timecode;
        struct {
            uint32_t frequency;
            uint16_t bitrate;
            uint8_t channels;
        } stream;
        struct {
            uint8_t enabled;
            int8_t bands[64];
        } equalizer;
        uint32_t follows;
    } data;
} VoxNotification;

typedef struct VoxPlayer VoxPlayer;
typedef void (*VoxNotifyFunction)(void* user, const VoxNotification* notification);

VOX_API uint32_t vox_engine_version(void);

/* Creates a player; *player is NULL on failure. The callback may be NULL. Notification 73 follows
 * once the engine's thread runs. */
VOX_API int vox_player_new(VoxPlayer** player, VoxNotifyFunction notify, void* user);

/* Stops the sound, ends the engine's thread and frees everything; no callback runs afterwards.
 * Safe in any state, also from inside the notification callback. */
VOX_API void vox_player_delete(VoxPlayer* player);

/* Queues a command; texts and data are copied before the call returns. */
VOX_API int vox_control_send(VoxPlayer* player, const VoxCommand* command);

/* The same for a command with one value and/or a text and data. */
static inline int vox_control_send_simple(VoxPlayer* player, uint32_t code, uint32_t value,
                                          const char* text, const void* data) {
    VoxCommand command;
    command.code = code;
    command.args.seek.offset = 0;
    command.args.seek.range = 0;
    command.args.value = value;
    command.text = text;
    command.data = data;
    return vox_control_send(player, &command);
}

/* ---- Direct playback (the editor's preview): milliseconds instead of ranges ---- */

/* Opens the file on the calling thread (it is read and scanned once) and queues it as the
 * player's input, as command 8 would; *length_ms receives its length in milliseconds, rounded
 * down. A file that cannot be played gives VOX_ERROR_NOT_FOUND and queues nothing. */
VOX_API int vox_input_open_now(VoxPlayer* player, const char* path, int64_t* length_ms);

/* Queues a seek to `ms` milliseconds; the engine clamps it to the length. */
VOX_API int vox_seek_ms(VoxPlayer* player, int64_t ms);

/* The heard position in milliseconds, from any thread: the target of a seek as soon as it is
 * sent, the length exactly once the end has been heard, 0 without input. */
VOX_API int64_t vox_heard_ms(VoxPlayer* player);

/* Plays at `percent` of the song's pace (50, 75, 100; anything from 25 to 200), the pitch kept.
 * Positions and seeks stay in the song's time: at 50 the heard position moves half a second per
 * second, and the device's latency is counted at the speed it is heard at. The speed holds for
 * later inputs too. VOX_ERROR_INVALID outside 25..200. */
VOX_API int vox_set_speed(VoxPlayer* player, uint32_t percent);

/* Like vox_player_delete, but returns at once: the sound stops, no callback begins after the
 * call, and the player ends on a thread of the engine's (closing a device can take a while). */
VOX_API void vox_player_release(VoxPlayer* player);

/* With VOXLIRO_OUTPUT=null and VOXLIRO_CLOCK=manual, time stands still until this moves a
 * process-wide test clock by `ms`. It returns once every player has carried out the commands
 * sent before it and played up to the new time. Never call it from a callback. */
VOX_API void vox_test_clock_advance(long ms);

/* ---- A song's samples apart from any player (the editor's waveform) ---- */

/* Decodes on the calling thread, as fast as it goes: stereo float frames at the file's rate,
 * exactly what a player would hand to the device before volume. */
typedef struct VoxDecoder VoxDecoder;
/* Opens and scans the file; *rate and *frames receive its rate and exact length in frames. A
 * file that cannot be played gives VOX_ERROR_NOT_FOUND and a null decoder. */
VOX_API int vox_decoder_open(VoxDecoder** decoder, const char* path, int32_t* rate,
                             int64_t* frames);
/* Decodes up to `frames` frames into `out` (interleaved, 2 floats a frame); 0 at the end. */
VOX_API int64_t vox_decoder_read(VoxDecoder* decoder, float* out, int64_t frames);
VOX_API void vox_decoder_delete(VoxDecoder* decoder);

/* ---- Spectrum analyser ---- */
typedef struct VoxFftAnalyzer VoxFftAnalyzer;
VOX_API int fft_analyzer_new(VoxFftAnalyzer** analyzer);
VOX_API void fft_analyzer_delete(VoxFftAnalyzer* analyzer);
/* Signed 8-bit samples of one channel; up to 4096 are used. */
VOX_API int fft_analyzer_set_samples(VoxFftAnalyzer* analyzer, const int8_t* samples, int count);
/* Fills `count` (at most 256) band magnitudes 0..255, band 0 the lowest frequency. A full-scale
 * sine gives about 254 in its band. */
VOX_API int fft_analyzer_get_spectrum(VoxFftAnalyzer* analyzer, uint8_t* bands, int count);

/* ---- Feedback modules ---- */
typedef struct VoxModuleInfo {
    int32_t number;        /* offset 0: handler index on input, handler count on output */
    int32_t flags;         /* offset 4 */
    char name[255];        /* offset 8 */
    char description[255]; /* offset 263 */
} VoxModuleInfo;

enum {
    VOX_QUERY_MODULE = 1, /* module name and description */
    VOX_QUERY_HANDLER_COUNT = 2,
    VOX_QUERY_HANDLER = 4 /* name and description of handler `number` */
};

typedef struct VoxSampleBlock {
    uint32_t type;      /* 0: signed 8-bit PCM, channel after channel */
    uint32_t frequency; /* Hz */
    uint32_t position;  /* heard position of the block's end, milliseconds */
    uint16_t channels;  /* offset 12 */
    uint16_t samples;   /* offset 14: samples per channel */
    const int8_t* data; /* offset 16 */
} VoxSampleBlock;

typedef struct VoxModuleServices {
    /* Looks up an environment value set with command 145. 0 or VOX_ERROR_NOT_FOUND. */
    int (*get_environment)(void* context, const char* name, void** value);
} VoxModuleServices;

typedef struct VoxFeedbackModule {
    uint32_t api_version; /* VOX_ENGINE_API_VERSION */
    int (*probe)(const char* name);
    int (*query)(VoxModuleInfo* info, uint32_t flags);
    int (*create)(void** handler, const char* name, VoxPlayer* player, void* context,
                  const VoxModuleServices* services);
    int (*destroy)(void* handler);
    int (*start)(void* handler);
    int (*stop)(void* handler);
    void* reserved;
    int (*event)(void* handler, const VoxSampleBlock* block);
} VoxFeedbackModule;

/* A module's entry function fills the record and returns 0. */
typedef int (*VoxFeedbackModuleEntry)(VoxFeedbackModule* module);

#ifdef __cplusplus
}
#endif

#endif

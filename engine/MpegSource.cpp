#include "engine/MpegSource.h"

#include "engine/AudioPart.h"
#include "lyrics/RegularFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <mpg123.h>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace vox {

namespace {

constexpr size_t kFrameBytes = 2 * sizeof(float);
// An unreadable stretch gives errors without data; after this many in a row the stream is over.
constexpr int kMaxEmptyErrors = 64;
constexpr long kFirstFrameSearch = 128 * 1024;
constexpr long kDamageSearch = 1024 * 1024;

void InitLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

} // namespace

// The decoder reads through this, never past the audio part. Reads are buffered: while it
// searches for a frame the decoder asks for a byte at a time.
struct CMpegSource::SReader {
    static constexpr size_t kBufferSize = 64 * 1024;

    int fd = -1;
    int64_t position = 0;
    int64_t end = 0;
    std::vector<unsigned char> buffer = std::vector<unsigned char>(kBufferSize);
    int64_t bufferStart = 0;
    size_t bufferLength = 0;

    ~SReader() {
        if (fd >= 0) {
            close(fd);
        }
    }

    static mpg123_ssize_t Read(void* handle, void* out, size_t bytes) {
        auto* self = static_cast<SReader*>(handle);
        const int64_t left = self->end - self->position;
        if (left <= 0) {
            return 0;
        }
        bytes = static_cast<size_t>(std::min<int64_t>(left, int64_t(bytes)));
        if (self->position < self->bufferStart ||
            self->position >= self->bufferStart + int64_t(self->bufferLength)) {
            const auto wanted = static_cast<size_t>(std::min<int64_t>(left, kBufferSize));
            const ssize_t got = pread(self->fd, self->buffer.data(), wanted, self->position);
            if (got <= 0) {
                return got;
            }
            self->bufferStart = self->position;
            self->bufferLength = size_t(got);
        }
        const auto offset = static_cast<size_t>(self->position - self->bufferStart);
        const size_t count = std::min(bytes, self->bufferLength - offset);
        std::memcpy(out, self->buffer.data() + offset, count);
        self->position += int64_t(count);
        return static_cast<mpg123_ssize_t>(count);
    }

    static off_t Seek(void* handle, off_t offset, int whence) {
        auto* self = static_cast<SReader*>(handle);
        int64_t target = offset;
        if (whence == SEEK_CUR) {
            target += self->position;
        } else if (whence == SEEK_END) {
            target += self->end;
        } else if (whence != SEEK_SET) {
            return -1;
        }
        if (target < 0 || target > self->end) {
            return -1;
        }
        self->position = target;
        return static_cast<off_t>(target);
    }
};

std::unique_ptr<CMpegSource> CMpegSource::Open(const std::string& path) {
    InitLibrary();
    // Folders, pipes and devices are refused without blocking: a pipe or a tty would stall the
    // decoder. The path is opened once; everything after reads the same file.
    lyrics::CRegularFile file(AT_FDCWD, path, O_RDONLY);
    if (!file.Valid()) {
        return nullptr;
    }
    const auto part = FindAudioPart(file);
    if (!part) {
        return nullptr;
    }
    std::unique_ptr<CMpegSource> source(new CMpegSource);
    source->m_replayGain = lyrics::ReadReplayGain(file);
    if (!source->Start(file.Release(), part->start, part->end)) {
        return nullptr;
    }
    return source;
}

bool CMpegSource::Start(int fd, int64_t audioStart, int64_t audioEnd) {
    m_reader = std::make_unique<SReader>();
    m_reader->fd = fd;
    m_reader->end = audioEnd;
    int error = 0;
    m_handle = mpg123_new(nullptr, &error);
    if (!m_handle) {
        return false;
    }
    mpg123_param(m_handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_SKIP_ID3V2, 0);
    // The first frame must show up within 128 KB of the start (after an ID3v2 tag), so that a
    // large file of something else is refused at once; eight frames of warm-up make seeks in
    // low-bitrate VBR exact.
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, kFirstFrameSearch, 0);
    mpg123_param(m_handle, MPG123_PREFRAMES, 8, 0);
    // Stereo float at the stream's own rate, set before opening: a format set after the first
    // frame is ignored by the decoder. Mono comes out on both sides.
    mpg123_format_none(m_handle);
    const long* rates = nullptr;
    size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (size_t i = 0; i < rateCount; ++i) {
        mpg123_format(m_handle, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (mpg123_replace_reader_handle(m_handle, &SReader::Read, &SReader::Seek, nullptr) !=
            MPG123_OK ||
        mpg123_open_handle(m_handle, m_reader.get()) != MPG123_OK) {
        return false;
    }
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo2 frame{};
    if (mpg123_getformat(m_handle, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
        channels != 2 || encoding != MPG123_ENC_FLOAT_32 ||
        mpg123_info2(m_handle, &frame) != MPG123_OK) {
        return false;
    }
    // Past the first frame the search for the next one reads through damage of up to a
    // megabyte, and stops there: what follows the audio (a gigabyte of zeros, say) is not read.
    mpg123_param(m_handle, MPG123_RESYNC_LIMIT, kDamageSearch, 0);
    if (mpg123_scan(m_handle) != MPG123_OK) {
        return false;
    }
    const off_t length = mpg123_length(m_handle);
    if (length <= 0) {
        return false;
    }
    m_rate = rate;
    m_channels = frame.mode == MPG123_M_MONO ? 1 : 2;
    m_length = length;
    const int64_t audioBytes = audioEnd - audioStart;
    if (frame.vbr == MPG123_CBR && frame.bitrate > 0) {
        m_bitrate = frame.bitrate;
    } else if (audioBytes > 0) {
        m_bitrate = static_cast<int>(audioBytes * 8 * rate / length / 1000);
    }
    mpg123_seek(m_handle, 0, SEEK_SET);
    return true;
}

CMpegSource::~CMpegSource() {
    if (m_handle) {
        mpg123_delete(m_handle);
    }
}

long CMpegSource::LengthMs() const {
    return static_cast<long>(m_length * 1000 / m_rate);
}

size_t CMpegSource::Read(float* out, size_t frames) {
    if (m_ended || frames == 0) {
        return 0;
    }
    int emptyErrors = 0;
    for (;;) {
        size_t done = 0;
        const int result = mpg123_read(m_handle, reinterpret_cast<unsigned char*>(out),
                                       frames * kFrameBytes, &done);
        // DONE and ERR may come with data: it is good audio and is used first.
        if (done >= kFrameBytes) {
            return done / kFrameBytes;
        }
        if (result == MPG123_NEW_FORMAT || result == MPG123_OK) {
            continue;
        }
        // A search for the next frame that gave up has read past its bound: nothing follows.
        const bool searchFailed =
            result == MPG123_ERR && mpg123_errcode(m_handle) == MPG123_RESYNC_FAIL;
        if (result == MPG123_DONE || result == MPG123_NEED_MORE || searchFailed ||
            ++emptyErrors >= kMaxEmptyErrors) {
            m_ended = true;
            return 0;
        }
    }
}

void CMpegSource::Seek(int64_t frame) {
    // Seeking relative to the end is unreliable in the decoder: always seek from the start.
    frame = std::clamp<int64_t>(frame, 0, m_length);
    m_ended = mpg123_seek(m_handle, static_cast<off_t>(frame), SEEK_SET) < 0;
}

void CMpegSource::SetReplayGainMode(lyrics::EReplayGainMode mode) {
    m_gain = lyrics::ReplayGainFactor(m_replayGain, mode);
    mpg123_volume(m_handle, m_gain);
}

void CMpegSource::SetEqualizer(const double* factors) {
    if (!factors) {
        mpg123_reset_eq(m_handle);
        return;
    }
    for (int band = 0; band < 32; ++band) {
        mpg123_eq(m_handle, MPG123_LEFT, band, factors[band]);
        mpg123_eq(m_handle, MPG123_RIGHT, band, factors[32 + band]);
    }
}

} // namespace vox

/*
 * Gives the engine's tests their files, players and settings. Environment variables make players
 * silent and unthrottled by default, and the scope classes change those variables for as long as
 * they live. A recording player passes commands to the C interface and gathers its notifications
 * in a list under a mutex; the waiting methods sleep on a condition variable until that list
 * satisfies them. The scratch folder lives as long as its object.
 */
#include "EngineTestSupport.h"

#include "engine/ManualClock.h"
#include "engine/MpegSource.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

// For every test of this program: the sound library keeps a little memory from a failed open
// for good, and SDL keeps the environment entries it sets (the disk output's file name); neither
// is ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libasound.so\nleak:libSDL2-2.0.so\n";
}

namespace voxtest {

namespace {

// Players in these tests are silent and, unless a test asks otherwise, as fast as decoding.
const bool kDefaults = [] {
    // The initializer runs for its side effect, during static initialization. The last argument 0
    // keeps a value already set outside, so a run can choose another output or clock.
    setenv("VOXLIRO_OUTPUT", "null", 0);
    setenv("VOXLIRO_CLOCK", "unthrottled", 0);
    return true;
}();

} // namespace

std::string Fixture(const std::string& name) {
    return std::string(VOX_FIXTURES) + "/" + name;
}

std::string Data(const std::string& name) {
    return std::string(VOX_TEST_DATA) + "/" + name;
}

// A file that cannot be opened reads as an empty string, with no error.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

CScratch::CScratch() {
    std::random_device random;
    m_folder = std::filesystem::temp_directory_path() /
               ("vox-engine-test-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(m_folder);
}

CScratch::~CScratch() {
    std::error_code ignored;
    // Without the owner's permissions on the folder its entries could not be removed. Errors go to
    // `ignored`, since a destructor must not throw.
    std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(m_folder, ignored);
}

std::string CScratch::Write(const std::string& name, const std::string& bytes) {
    const std::string path = Path(name);
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::string CScratch::Path(const std::string& name) const {
    return (m_folder / name).string();
}

CRecordingPlayer::CRecordingPlayer(
    std::function<void(CRecordingPlayer&, const VoxNotification&)> react)
    : m_react(std::move(react)) {
    vox_player_new(&m_player, &CRecordingPlayer::OnNotify, this);
}

CRecordingPlayer::~CRecordingPlayer() {
    // Runs before the members are destroyed, so a notification sent during the deletion still
    // finds the mutex and the list.
    vox_player_delete(m_player);
}

void CRecordingPlayer::OnNotify(void* self, const VoxNotification* notification) {
    auto* recorder = static_cast<CRecordingPlayer*>(self);
    {
        // The lock ends with this block: the reaction below may call Count, Notifications or
        // Forget, which take the same mutex.
        std::lock_guard lock(recorder->m_mutex);
        recorder->m_list.push_back(*notification);
    }
    recorder->m_changed.notify_all();
    if (recorder->m_react) {
        recorder->m_react(*recorder, *notification);
    }
}

void CRecordingPlayer::Send(uint32_t code, uint32_t value) {
    vox_control_send_simple(m_player, code, value, nullptr, nullptr);
}

void CRecordingPlayer::SendText(uint32_t code, const char* text, const void* data) {
    vox_control_send_simple(m_player, code, 0, text, data);
}

void CRecordingPlayer::OpenAndPlay(const std::string& path) {
    SendText(VOX_CMD_INPUT_OPEN, path.c_str());
    Send(VOX_CMD_PLAY);
}

void CRecordingPlayer::Seek(uint32_t offset, uint32_t range) {
    VoxCommand command{};
    command.code = VOX_CMD_SEEK;
    command.args.seek.offset = offset;
    command.args.seek.range = range;
    vox_control_send(m_player, &command);
}

void CRecordingPlayer::Volume(uint8_t balance, uint8_t pcm, uint8_t master) {
    VoxCommand command{};
    command.code = VOX_CMD_OUTPUT_VOLUME;
    command.args.volume.balance = balance;
    command.args.volume.pcm_level = pcm;
    command.args.volume.master_level = master;
    vox_control_send(m_player, &command);
}

void CRecordingPlayer::Equalizer(const int8_t* bands) {
    SendText(VOX_CMD_EQUALIZER, nullptr, bands);
}

bool CRecordingPlayer::WaitFor(
    const std::function<bool(const std::vector<VoxNotification>&)>& done) {
    std::unique_lock lock(m_mutex);
    // The list is checked before the first sleep, so notifications that came earlier count too.
    // After 20 seconds the result is that of a last check. `done` runs with the mutex held and
    // must not call the methods that lock it.
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return done(m_list); });
}

// Counts from the start of the list, not from the call: with `count` 2, one match already there
// and one new one are enough.
bool CRecordingPlayer::WaitForCode(uint32_t code, uint8_t state, size_t count) {
    return WaitFor([&](const std::vector<VoxNotification>& list) {
        size_t seen = 0;
        for (const VoxNotification& n : list) {
            seen += IsState(n, code, state);
        }
        return seen >= count;
    });
}

std::vector<VoxNotification> CRecordingPlayer::Notifications() {
    std::lock_guard lock(m_mutex);
    return m_list;
}

size_t CRecordingPlayer::Count(uint32_t code, int state) {
    std::lock_guard lock(m_mutex);
    size_t count = 0;
    for (const VoxNotification& n : m_list) {
        // A negative `state` matches any state.
        count += n.code == code && (state < 0 || n.data.state == state);
    }
    return count;
}

// Called before a command, this keeps later waits from being satisfied by older notifications.
void CRecordingPlayer::Forget() {
    std::lock_guard lock(m_mutex);
    m_list.clear();
}

// One line each, the code first: a position with offset 1 and range 4 ends in " 1 4", while ready
// and timecode notifications show their code alone.
std::string CRecordingPlayer::Describe(const std::vector<VoxNotification>& list) {
    std::ostringstream text;
    for (const VoxNotification& n : list) {
        text << n.code;
        switch (n.code) {
        case VOX_NOTIFY_POSITION:
            text << ' ' << n.data.position.offset << ' ' << n.data.position.range;
            break;
        case VOX_NOTIFY_INPUT_DURATION:
            text << ' ' << n.data.duration;
            break;
        case VOX_NOTIFY_READY:
        case VOX_NOTIFY_TIMECODE:
            break;
        default:
            text << ' ' << int(n.data.state);
        }
        text << '\n';
    }
    return text.str();
}

CManualClockScope::CManualClockScope() {
    setenv("VOXLIRO_CLOCK", "manual", 1);
}

CManualClockScope::~CManualClockScope() {
    // Sets the default by name rather than the value found at construction, so a clock chosen
    // outside no longer holds after the scope.
    setenv("VOXLIRO_CLOCK", "unthrottled", 1);
}

void CManualClockScope::Advance(long ms) {
    vox::CManualClock::Instance().Advance(ms);
}

CDiskOutputScope::CDiskOutputScope(const std::string& path) {
    setenv("VOXLIRO_OUTPUT", ("disk:" + path).c_str(), 1);
}

CDiskOutputScope::~CDiskOutputScope() {
    setenv("VOXLIRO_OUTPUT", "null", 1);
}

std::vector<float> DecodeFile(const std::string& path) {
    auto source = vox::CMpegSource::Open(path);
    if (!source) {
        return {};
    }
    std::vector<float> all(size_t(source->LengthFrames()) * 2);
    size_t done = 0;
    // Each read is limited to the room left: with 88200 frames expected and 88000 done, it asks
    // for 200. Once the buffer is full it asks for 0 and the loop ends; a shorter stream is
    // trimmed below.
    while (size_t frames = source->Read(all.data() + done * 2, all.size() / 2 - done)) {
        done += frames;
    }
    all.resize(done * 2);
    return all;
}

std::vector<float> ReadFloats(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    // The division drops an incomplete sample at the end: 10 bytes give 2 floats, and only 8 bytes
    // are copied.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

bool IsState(const VoxNotification& n, uint32_t code, uint8_t state) {
    return n.code == code && n.data.state == state;
}

} // namespace voxtest

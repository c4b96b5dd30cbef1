/*
 * Puts the player session on the D-Bus session bus as an MPRIS player. Calls from the bus arrive
 * at two adaptors, which pass them to the session, converting units and checking arguments on the
 * way. In the other direction, session signals reach the owner object, which keeps the engine
 * state, lyric line and before-first-line flag it last saw and sends PropertiesChanged when one of
 * them differs. The values sent are read back from the player adaptor's properties, so an
 * announcement and a client's own query give the same answer.
 */
#include "player/mpris/MediaPlayer2.h"

#include "engine/vox_engine.h"
#include "lyrics/HeaderFields.h"
#include "platform/CodePage.h"
#include "platform/LocalPath.h"
#include "player/session/PlayerSession.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

const QString CMediaPlayer2::ServiceName = QStringLiteral("org.mpris.MediaPlayer2.voxliro");

namespace {

const QString ObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// Positions on the bus are microseconds; the player counts tenths of a second.
constexpr qlonglong MicrosecondsPerTenth = 100000;

} // namespace

// The result is a child of the session, which deletes it; null means there is no session bus or a
// registration failed, and the player runs on without the interface.
CMediaPlayer2* CMediaPlayer2::Publish(CPlayerSession& session) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return nullptr;
    }
    // Both adaptors are children of the object and must exist before registerObject, which exports
    // the adaptors it finds there.
    auto* published = new CMediaPlayer2(session);
    new CMediaPlayer2Root(published);
    new CMediaPlayer2Player(published);
    // The object goes up before the name, so a client that sees the name appear finds the object
    // in place. The name can be refused, for instance when another running player owns it; the
    // object is then taken down again.
    if (!bus.registerObject(ObjectPath, published) || !bus.registerService(ServiceName)) {
        bus.unregisterObject(ObjectPath);
        delete published;
        return nullptr;
    }
    return published;
}

CMediaPlayer2::CMediaPlayer2(CPlayerSession& session) : QObject(&session), m_session(session) {
    // A new track, and its length once known.
    const auto announceTrack = [this] {
        // The abilities go along with the metadata because they depend on the track and its
        // length: CanSeek turns true once the duration is above 0.
        Announce({QStringLiteral("Metadata"), QStringLiteral("CanGoNext"),
                  QStringLiteral("CanGoPrevious"), QStringLiteral("CanSeek")});
    };
    connect(&session, &CPlayerSession::TrackChanged, this, announceTrack);
    connect(&session, &CPlayerSession::DurationChanged, this, announceTrack);
    connect(&session, &CPlayerSession::PlaybackChanged, this, [this] {
        Announce({QStringLiteral("PlaybackStatus"), QStringLiteral("CanGoNext"),
                  QStringLiteral("CanGoPrevious")});
    });
    // A new lyric line is new metadata.
    connect(&session, &CPlayerSession::LineChanged, this, [this](std::size_t k) {
        // The line may be reported again unchanged; only another index is worth a message to every
        // listener.
        if (k != m_lyricLine) {
            m_lyricLine = k;
            Announce({QStringLiteral("Metadata")});
        }
    });
    // Before the first line starts no line is sung, also after a seek back to there.
    connect(&session, &CPlayerSession::PositionChanged, this, [this] {
        // Position changes come far more often than this flag turns, so the bus hears only of the
        // turn. Unequal flags are opposite ones, so negating the stored one brings it level.
        if (m_session.BeforeFirstLine() != m_beforeFirstLine) {
            m_beforeFirstLine = !m_beforeFirstLine;
            Announce({QStringLiteral("Metadata")});
        }
    });
    // What the engine really does, paused included (the play mode says what the user asked).
    connect(&session, &CPlayerSession::EngineStateReported, this, [this](int state) {
        if (state != m_engineState) {
            m_engineState = state;
            Announce({QStringLiteral("PlaybackStatus")});
        }
    });
}

// The name goes first, so clients see the player leave before its object is gone.
CMediaPlayer2::~CMediaPlayer2() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(ServiceName);
    bus.unregisterObject(ObjectPath);
}

// Follows the engine state last reported, not the play mode; a state other than playing or paused
// counts as stopped.
QString CMediaPlayer2::PlaybackStatus() const {
    switch (m_engineState) {
    case VOX_STATE_PLAYING:
        return QStringLiteral("Playing");
    case VOX_STATE_PAUSED:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

// The ID is made from the playlist index: entry 3 is "/org/voxliro/track/3", and an index below 0
// gives the NoTrack path MPRIS reserves. It names a place in the list, not a file.
QDBusObjectPath CMediaPlayer2::TrackId() const {
    const int current = m_session.Model().CurrentIndex();
    return QDBusObjectPath(current < 0 ? QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                                       : QStringLiteral("/org/voxliro/track/%1").arg(current));
}

// Built anew at each call from the session's present state. A value that is not known leaves its
// key out; without a current entry only the track ID remains.
QVariantMap CMediaPlayer2::Metadata() const {
    const CPlayerModel& model = m_session.Model();
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(TrackId()));
    if (model.CurrentIndex() < 0) {
        return metadata;
    }
    // The lyrics' own header names the song when it has one; else the playlist's name does. A
    // name CP949 cannot hold shows as the ID3v2 tag has it ("Björk"), not in its CP949 form.
    const lyrics::CLyricsDocument& song = model.Lyrics();
    const auto field = [&song](std::string lyrics::CLyricsHeader::*member) {
        return QString::fromStdString(lyrics::FieldText(song, member));
    };
    const QString title = field(&lyrics::CLyricsHeader::title);
    metadata.insert(QStringLiteral("xesam:title"),
                    title.isEmpty() ? model.CurrentDisplayName() : title);
    // MPRIS defines the artist as a list of strings, so even a single name is wrapped in one.
    if (const QString artist = field(&lyrics::CLyricsHeader::artist); !artist.isEmpty()) {
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{artist});
    }
    if (const QString album = field(&lyrics::CLyricsHeader::album); !album.isEmpty()) {
        metadata.insert(QStringLiteral("xesam:album"), album);
    }
    metadata.insert(QStringLiteral("xesam:url"),
                    LocalFileUrl(model.CurrentPath()).toString(QUrl::FullyEncoded));
    // The lyric line being sung, as text; none before the first line starts.
    if (m_session.LyricsLoaded()) {
        // With lyrics loaded the key stays in the map before the first line, holding an empty
        // text; without lyrics it is absent.
        metadata.insert(QStringLiteral("xesam:asText"),
                        m_session.BeforeFirstLine() ? QString() : m_session.CurrentLinePlainText());
    }
    const int range = m_session.Duration();
    // A length of 2153 tenths goes out as 215300000 microseconds. While it is 0 the key is left
    // out, and DurationChanged announces the metadata again.
    if (range > 0) {
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(range) * MicrosecondsPerTenth);
    }
    return metadata;
}

// Each name must be spelled as the adaptor declares its property, since the value is looked up by
// that name. Qt does not send PropertiesChanged for adaptor properties by itself, so the signal is
// put together here.
void CMediaPlayer2::Announce(const QStringList& names) {
    const auto* adaptor = findChild<CMediaPlayer2Player*>();
    if (!adaptor) {
        return;
    }
    QVariantMap changed;
    for (const QString& name : names) {
        changed.insert(name, adaptor->property(name.toLatin1().constData()));
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(ObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The argument order is fixed by the D-Bus standard: interface, changed values, then names
    // whose values are withheld. The last list is empty because every value is sent along.
    signal << PlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

CMediaPlayer2Root::CMediaPlayer2Root(CMediaPlayer2* owner)
    : QDBusAbstractAdaptor(owner), m_owner(owner) {}

QString CMediaPlayer2Root::DesktopEntry() const {
    return QGuiApplication::desktopFileName();
}

QString CMediaPlayer2Root::Identity() const {
    return CPlayerSession::Title;
}

void CMediaPlayer2Root::Raise() {
    m_owner->Session().AskRaise();
}

void CMediaPlayer2Root::Quit() {
    m_owner->Session().AskQuit();
}

CMediaPlayer2Player::CMediaPlayer2Player(CMediaPlayer2* owner)
    : QDBusAbstractAdaptor(owner), m_owner(owner) {
    // The session reports the new place in tenths; clients expect microseconds, so 123 becomes
    // 12300000.
    connect(&owner->Session(), &CPlayerSession::Seeked, this,
            [this](qint64 tenths) { emit Seeked(tenths * MicrosecondsPerTenth); });
}

double CMediaPlayer2Player::Volume() const {
    return m_owner->Session().Volume() / 100.0;
}

// The bus counts volume from 0.0 to 1.0, the session from 0 to 100. Out-of-range values are
// clamped first: 1.5 sets 100, -0.2 sets 0, and 0.756 rounds to 76.
void CMediaPlayer2Player::SetVolume(double volume) {
    m_owner->Session().SetVolume(qRound(std::clamp(volume, 0.0, 1.0) * 100));
}

qlonglong CMediaPlayer2Player::Position() const {
    return qlonglong(m_owner->Session().Position()) * MicrosecondsPerTenth;
}

// False in the Stopped play mode even when the list has entries, whereas CanPlay asks only for an
// entry.
bool CMediaPlayer2Player::CanGoNext() const {
    const CPlayerModel& model = m_owner->Session().Model();
    return model.Mode() != CPlayerModel::Stopped && model.EntryCount() > 0;
}

bool CMediaPlayer2Player::CanPlay() const {
    return m_owner->Session().Model().EntryCount() > 0;
}

bool CMediaPlayer2Player::CanSeek() const {
    return m_owner->Session().Duration() > 0;
}

void CMediaPlayer2Player::Next() {
    m_owner->Session().Next();
}

void CMediaPlayer2Player::Previous() {
    m_owner->Session().Previous();
}

// Acts only on a playing engine, so a repeated Pause or one after a stop changes nothing.
void CMediaPlayer2Player::Pause() {
    if (m_owner->PlaybackStatus() == QStringLiteral("Playing")) {
        m_owner->Session().Pause();
    }
}

void CMediaPlayer2Player::PlayPause() {
    if (m_owner->PlaybackStatus() == QStringLiteral("Playing")) {
        m_owner->Session().Pause();
    } else {
        // Paused and stopped both take this way, the same call Play makes.
        m_owner->Session().PlaySelected();
    }
}

void CMediaPlayer2Player::Stop() {
    m_owner->Session().Stop();
}

void CMediaPlayer2Player::Play() {
    if (m_owner->PlaybackStatus() != QStringLiteral("Playing")) {
        m_owner->Session().PlaySelected();
    }
}

void CMediaPlayer2Player::Seek(qlonglong offset) {
    CPlayerSession& session = m_owner->Session();
    // The division drops what is less than a tenth, toward zero: 250000 moves 2 tenths on, -50000
    // does not move.
    session.SeekTo(session.Position() + offset / MicrosecondsPerTenth);
}

void CMediaPlayer2Player::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    // A position meant for another track than the current one, or outside the track, is
    // ignored, as the interface asks: a seek to the end would start the next track.
    const qlonglong length = qlonglong(m_owner->Session().Duration()) * MicrosecondsPerTenth;
    // The track check catches a request sent just before the track changed. At a length of
    // 215300000, position 12340000 seeks to tenth 123 and 215300001 is ignored.
    if (track == m_owner->TrackId() && position >= 0 && position <= length) {
        m_owner->Session().SeekTo(position / MicrosecondsPerTenth);
    }
}

void CMediaPlayer2Player::OpenUri(const QString& uri) {
    // Only this machine's files: a file URI naming another host is no local path.
    const QUrl url(uri);
    const QString host = url.host();
    if (!host.isEmpty() && host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) != 0) {
        Refuse(QDBusError::InvalidArgs,
               QStringLiteral("다른 컴퓨터의 파일은 열 수 없습니다: %1").arg(uri));
        return;
    }
    const QByteArray path = LocalPathOfUrl(url);
    // A URI that yields no local path is dropped without an error reply.
    if (path.isEmpty()) {
        return;
    }
    const CPlayerSession::Added added = m_owner->Session().TakeFiles({path});
    if (!added.tooLong.isEmpty()) {
        Refuse(QDBusError::InvalidArgs, CPlayerSession::RefusalText(added.tooLong));
    }
}

// An error reply needs a bus call to answer, so a direct call from within the process gets none.
// The owner is asked because the call's context is kept there, not in the adaptor.
void CMediaPlayer2Player::Refuse(QDBusError::ErrorType type, const QString& text) {
    if (m_owner->calledFromDBus()) {
        m_owner->sendErrorReply(type, text);
    }
}

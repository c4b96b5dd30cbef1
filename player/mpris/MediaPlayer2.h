#pragma once
// The player on the desktop's session bus as org.mpris.MediaPlayer2.voxliro, so media keys, the
// lock screen and panels control it: the commands take the same paths as the buttons, and the
// metadata names the current track and the lyric line being sung. It knows the player session
// only. Without a session bus nothing is published and the player runs as before.

#include <QDBusAbstractAdaptor>
#include <QDBusContext>
#include <QDBusError>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class CPlayerSession;

// The calls' context, with which a method answers the caller with an error, is the object's.
class CMediaPlayer2 : public QObject, public QDBusContext {
    Q_OBJECT
public:
    static const QString ServiceName; // "org.mpris.MediaPlayer2.voxliro"

    // Published as a child of the session; null when there is no session bus or the name is
    // taken.
    static CMediaPlayer2* Publish(CPlayerSession& session);
    ~CMediaPlayer2() override;

    CPlayerSession& Session() const { return m_session; }
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    QDBusObjectPath TrackId() const;

private:
    explicit CMediaPlayer2(CPlayerSession& session);
    // Tells the bus which of the player interface's properties changed.
    void Announce(const QStringList& names);

    CPlayerSession& m_session;
    int m_engineState = 0;
    std::size_t m_lyricLine = 0;    // the lyric line last announced
    bool m_beforeFirstLine = false; // as last announced
};

// org.mpris.MediaPlayer2: the application.
class CMediaPlayer2Root : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit CMediaPlayer2Root(CMediaPlayer2* owner);
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const;
    // The entry the program was started by, as the program names it to the desktop.
    QString DesktopEntry() const;
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList SupportedMimeTypes() const { return {QStringLiteral("audio/mpeg")}; }

public slots:
    void Raise();
    void Quit();

private:
    void Refuse(QDBusError::ErrorType type, const QString& text);

    CMediaPlayer2* m_owner;
};

// org.mpris.MediaPlayer2.Player: transport, position, volume and metadata.
class CMediaPlayer2Player : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoNext)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPlay)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ CanControl)
public:
    explicit CMediaPlayer2Player(CMediaPlayer2* owner);
    QString PlaybackStatus() const { return m_owner->PlaybackStatus(); }
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    QVariantMap Metadata() const { return m_owner->Metadata(); }
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    bool CanGoNext() const;
    bool CanPlay() const;
    bool CanSeek() const;
    bool CanControl() const { return true; }

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& track, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    void Refuse(QDBusError::ErrorType type, const QString& text);

    CMediaPlayer2* m_owner;
};

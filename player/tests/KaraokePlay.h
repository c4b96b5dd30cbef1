#pragma once
// For the tests that play a song timed by units in the karaoke skin: the player started on it,
// and the sweep read from the pane.

#include "engine/vox_engine.h"
#include "player/lyricspane/WebBrowser2.h"
#include "player/session/PlayerSession.h"
#include "player/windows/LyricsDlg.h"
#include "player/windows/PlayerDlg.h"

#include <QFile>
#include <QString>
#include <QTest>
#include <cmath>

// The main window shown, its lyrics window in the skin at skinPath, the song taken and playing
// with its lyrics: the lyrics window, or null where a step failed.
inline CLyricsDlg* PlayInSkin(CPlayerDlg& player, const QString& skinPath, const QString& song) {
    player.show();
    auto* lyrics = static_cast<CLyricsDlg*>(player.Window(CPlayerDlg::Lyrics));
    lyrics->ApplySkin(skinPath);
    CPlayerSession& session = player.Session();
    if (session.TakeFiles({QFile::encodeName(song)}).first != 0 || !session.LyricsLoaded() ||
        !QTest::qWaitFor(
            [&session] { return session.Model().EngineState() == int(VOX_STATE_PLAYING); })) {
        return nullptr;
    }
    return lyrics;
}

// While unit `unit` of the playing line is sung (it starts at startMs, the next at nextMs), the
// pane's drawn sweep must stand inside that unit and within half a unit of the position heard.
// Empty when it does, else what was drawn and heard.
inline QString SweepMiss(const CLyricsDlg& lyrics, const CPlayerSession& session, std::size_t unit,
                         qint64 startMs, qint64 nextMs) {
    QTest::qWait(40); // a frame or two
    const double drawn = lyrics.Browser()->DrawnSungUnits();
    const double heard =
        double(unit) + double(session.HeardMs() - startMs) / double(nextMs - startMs);
    if (drawn > double(unit) && std::abs(drawn - heard) < 0.5) {
        return {};
    }
    return QStringLiteral("unit %1: drawn %2, heard %3").arg(unit).arg(drawn).arg(heard);
}

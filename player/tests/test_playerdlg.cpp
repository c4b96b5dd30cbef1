// The main window with the real engine on its silent output: its controls where the layout puts
// them, what it shows of its session, the companion windows docked and toggled, the keys and
// clicks it swallows, and the exit path by button and by close request.
#include "PlayerHarness.h"
#include "platform/CloseRequestClient.h"
#include "player/windows/CompanionWindow.h"
#include "player/windows/EqualizerDlg.h"
#include "player/windows/LyricsDlg.h"
#include "player/windows/PlayerDlg.h"
#include "player/windows/PlaylistDlg.h"
#include "player/windows/SeekSlider.h"
#include "player/windows/VolumeSlider.h"
#include "widgets/IconButton.h"

#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QListView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>
#include <future>

class PlayerDlgTest : public QObject {
    Q_OBJECT
private slots:
    // The exit path writes the settings into the working folder: a folder of the test's own.
    void initTestCase() { QVERIFY(QDir::setCurrent(m_folder.path())); }

    void windowAndControls() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        player->show();
        QCOMPARE(player->size(), QSize(341, 131));
        QCOMPARE(player->windowTitle(), QStringLiteral("VOXLIRO PLAYER"));
        QVERIFY(player->windowFlags() & Qt::FramelessWindowHint);
        const struct {
            int id;
            QRect place;
            QSize normalIcon;
        } buttons[] = {
            {1041, {327, 3, 10, 9}, {10, 9}},     {1078, {314, 3, 10, 9}, {10, 9}},
            {1110, {217, 61, 38, 14}, {38, 14}},  {1039, {256, 61, 38, 14}, {38, 14}},
            {1006, {295, 61, 38, 14}, {38, 14}},  {1063, {7, 101, 24, 20}, {24, 20}},
            {1062, {34, 101, 24, 20}, {24, 20}},  {1065, {61, 101, 24, 20}, {24, 20}},
            {1066, {88, 101, 24, 20}, {24, 20}},  {1064, {115, 101, 24, 20}, {24, 20}},
            {1067, {156, 101, 24, 20}, {24, 20}}, {1160, {283, 101, 24, 20}, {24, 20}},
            {1071, {310, 101, 24, 20}, {24, 20}},
        };
        for (const auto& b : buttons) {
            CIconButton* button = player->Button(b.id);
            QVERIFY2(button, qPrintable(QString::number(b.id)));
            QCOMPARE(button->geometry(), b.place);
            QCOMPARE(button->NormalIconSize(), b.normalIcon);
            QCOMPARE(button->HoverIconSize(), b.normalIcon);
        }
        // Text controls on the white boxes of the bitmap.
        QCOMPARE(player->TextControl(1013)->geometry(), QRect(114, 28, 215, 11));
        QCOMPARE(player->TextControl(1012)->geometry(), QRect(114, 43, 215, 11));
        QCOMPARE(player->TextControl(1032)->geometry(), QRect(9, 39, 89, 34));
        QCOMPARE(player->TextControl(1013)->text(),
                 QStringLiteral("         MY FRIEND VOXLIRO         "));
        QCOMPARE(player->PositionSlider()->geometry(), QRect(7, 86, 327, 9));
        QVERIFY(!player->PositionSlider()->isEnabled());
        QCOMPARE(player->PositionSlider()->Maximum(), 400);
        QCOMPARE(player->VolumeSlider()->geometry(), QRect(109, 63, 90, 9));
        QVERIFY(player->VolumeSlider()->isEnabled());
        QCOMPARE(player->VolumeSlider()->Maximum(), 100);
        QCOMPARE(player->Session().TimeText(), QStringLiteral("00:00"));

        // Only the lyrics window shows at start; each window has its own size.
        const QSize sizes[] = {{341, 383}, {341, 161}, {341, 252}, {171, 252}};
        for (int i = 0; i < 4; ++i) {
            const auto which = static_cast<CPlayerDlg::Companion>(i);
            QCOMPARE(player->IsShown(which), which == CPlayerDlg::Lyrics);
            QCOMPARE(player->Window(which)->isVisible(), which == CPlayerDlg::Lyrics);
            QCOMPARE(player->Window(which)->size(), sizes[i]);
            QCOMPARE(player->Window(which)->parentWidget(), player);
        }
    }

    // What the window shows of a playing track, while the position thumb is held, and after a
    // stop.
    void showsTheSessionsState() {
        CPlayerHarness h(
            QList<std::pair<QByteArray, QByteArray>>{{"a", VOX_FIXTURES "/untagged.mp3"}});
        CPlayerDlg& player = h.Start();
        player.Button(1062)->click();
        h.Settle(1000);
        QCOMPARE(player.TextControl(1012)->text(), QStringLiteral("[음질] 64kbps. 44100Hz. Mono"));
        QCOMPARE(player.PositionSlider()->Maximum(), 20);
        QVERIFY(player.PositionSlider()->isEnabled());
        QCOMPARE(player.PositionSlider()->Pos(), 10);
        QCOMPARE(player.ScrollingTitle().Text().substr(0, 8), std::string(" TITLE:a"));

        // The held thumb stays where it is held, and the title line tells where it would go.
        player.PositionSlider()->SetPos(15);
        CSliderNotifyEvent hold(101, CSliderNotifyEvent::Tracking);
        QCoreApplication::sendEvent(&player, &hold);
        QCOMPARE(player.TextControl(1013)->text(), QStringLiteral("00:01  [ 75% ]"));
        QVERIFY(player.Session().IsDragging());
        h.Settle(200);
        QCOMPARE(player.PositionSlider()->Pos(), 15);
        CSliderNotifyEvent release(101, CSliderNotifyEvent::Released);
        QCoreApplication::sendEvent(&player, &release);
        h.Settle();
        QCOMPARE(player.Session().Position(), 15);

        player.Button(1066)->click();
        h.Settle();
        QCOMPARE(player.PositionSlider()->Pos(), 0);
        QVERIFY(!player.PositionSlider()->isEnabled());
    }

    // A double-click on a playlist row plays it, as the Play button does.
    void playlistDoubleClickPlays() {
        const QByteArray fixtures = VOX_FIXTURES;
        CPlayerHarness h(QList<std::pair<QByteArray, QByteArray>>{{"a", fixtures + "/untagged.mp3"},
                                                                  {"b", fixtures + "/id3v1.mp3"}});
        CPlayerDlg& player = h.Start();
        player.TogglePlaylist();
        auto* playlist = static_cast<CPlaylistDlg*>(player.Window(CPlayerDlg::Playlist));
        QVERIFY(QTest::qWaitForWindowExposed(playlist));
        const QRect row = playlist->List()->visualRect(playlist->List()->model()->index(1, 0));
        QTest::mouseClick(playlist->List()->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(playlist->List()->viewport(), Qt::LeftButton, {}, row.center());
        h.Settle();
        QCOMPARE(player.Session().Model().CurrentIndex(), 1);
        QCOMPARE(player.Session().Model().EngineState(), 1);
    }

    // Moving the main window moves all four companions to their places, hidden ones too.
    // The scrolling title moves on a timer of its own: repaints, which come with every position
    // report and every hover change, do not move it.
    void titleStepsOnItsOwnTimer() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        player->show();
        QVERIFY(QTest::qWaitForWindowExposed(player));
        const int offset = player->ScrollingTitle().Offset();
        for (int i = 0; i < 10; ++i) {
            player->repaint();
        }
        QCOMPARE(player->ScrollingTitle().Offset(), offset);
        QTRY_VERIFY(player->ScrollingTitle().Offset() != offset);
        QCOMPARE(player->TextControl(1013)->text(), player->ScrollingTitle().Shown());
    }

    void dockingFollowsTheMainWindow() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        player->show();
        player->move(400, 300);
        const QPoint expected[] = {{741, 48}, {400, 431}, {400, 48}, {229, 48}};
        for (int i = 0; i < 4; ++i) {
            const auto which = static_cast<CPlayerDlg::Companion>(i);
            QCOMPARE(player->Window(which)->pos(), expected[i]);
        }
        // A companion moved by hand stays until the main window moves again.
        player->Window(CPlayerDlg::Lyrics)->move(10, 10);
        QCOMPARE(player->Window(CPlayerDlg::Lyrics)->pos(), QPoint(10, 10));
        player->move(410, 300);
        QCOMPARE(player->Window(CPlayerDlg::Lyrics)->pos(), QPoint(410, 48));
    }

    // The buttons of the main window and of the companions show and hide them.
    void togglesByButtons() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        player->show();
        const struct {
            int id;
            CPlayerDlg::Companion which;
        } toggles[] = {{1039, CPlayerDlg::Playlist},
                       {1006, CPlayerDlg::Equalizer},
                       {1110, CPlayerDlg::Lyrics}};
        for (const auto& t : toggles) {
            const bool before = player->IsShown(t.which);
            player->Button(t.id)->click();
            QCOMPARE(player->IsShown(t.which), !before);
            QCOMPARE(player->Window(t.which)->isVisible(), !before);
            player->Button(t.id)->click();
            QCOMPARE(player->IsShown(t.which), before);
        }
        auto* lyrics = static_cast<CLyricsDlg*>(player->Window(CPlayerDlg::Lyrics));
        lyrics->SkinButton()->click();
        QVERIFY(player->IsShown(CPlayerDlg::SkinList));
        QVERIFY(player->Window(CPlayerDlg::SkinList)->isVisible());
        player->Window(CPlayerDlg::SkinList)->CloseButton()->click();
        QVERIFY(!player->IsShown(CPlayerDlg::SkinList));
        lyrics->CloseButton()->click();
        QVERIFY(!player->IsShown(CPlayerDlg::Lyrics));
        QVERIFY(!lyrics->isVisible());
    }

    void escapeEnterRightButtonAndF1() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        player->show();
        QVERIFY(QTest::qWaitForWindowExposed(player));
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(player, key);
        }
        QVERIFY(player->isVisible());
        QVERIFY(player->Window(CPlayerDlg::Lyrics)->isVisible());
        // The right button and F1 never reach the window or its controls.
        QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                          Qt::RightButton, Qt::NoModifier);
        QVERIFY(player->eventFilter(player->Button(1062), &right));
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QVERIFY(player->eventFilter(player, &f1));
        QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                         Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!player->eventFilter(player->Button(1062), &left));
    }

    // The classic keys work in the main window and in every companion; the playlist keeps its
    // arrows and plays its selected entry on Enter; the wheel over the main window sets the
    // volume.
    void keysInEveryWindow() {
        const QByteArray fixtures = VOX_FIXTURES;
        CPlayerHarness h(QList<std::pair<QByteArray, QByteArray>>{{"a", fixtures + "/untagged.mp3"},
                                                                  {"b", fixtures + "/id3v1.mp3"}});
        CPlayerDlg& player = h.Start();
        player.ToggleEqualizer();
        player.TogglePlaylist();
        QWidget* equalizer = player.Window(CPlayerDlg::Equalizer);
        auto* playlist = static_cast<CPlaylistDlg*>(player.Window(CPlayerDlg::Playlist));
        const CPlayerModel& model = player.Session().Model();
        int state = -1; // what the engine last said it does
        connect(&player.Session(), &CPlayerSession::EngineStateReported, this,
                [&state](int reported) { state = reported; });
        const auto press = [&h](QWidget* target, Qt::Key key) {
            QTest::keyClick(target, key);
            h.Settle();
        };

        press(&player, Qt::Key_X);
        QCOMPARE(model.EngineState(), 1);
        QCOMPARE(model.CurrentIndex(), 0);
        press(equalizer, Qt::Key_C);
        QCOMPARE(state, 2);
        press(&player, Qt::Key_Space);
        QCOMPARE(state, 1);
        press(&player, Qt::Key_Space);
        QCOMPARE(state, 2);
        press(&player, Qt::Key_Space);
        QCOMPARE(state, 1);
        press(equalizer, Qt::Key_B);
        QCOMPARE(model.CurrentIndex(), 1);
        press(&player, Qt::Key_Z);
        QCOMPARE(model.CurrentIndex(), 0);
        // 5 s either way, held within the song of 2 s.
        h.Settle(500);
        QSignalSpy seeks(&player.Session(), &CPlayerSession::Seeked);
        press(&player, Qt::Key_Left);
        press(&player, Qt::Key_Right);
        QCOMPARE(seeks.size(), 2);
        QCOMPARE(seeks[0].first().toLongLong(), 0);
        QCOMPARE(seeks[1].first().toLongLong(), player.Session().Duration());
        press(equalizer, Qt::Key_V);
        QCOMPARE(state, 0);

        player.Session().SetVolume(50);
        const int volume = 50;
        press(&player, Qt::Key_Up);
        QCOMPARE(player.Session().Volume(), volume + 5);
        press(equalizer, Qt::Key_Minus);
        QCOMPARE(player.Session().Volume(), volume);
        QWheelEvent wheel(QPointF(120, 68), player.mapToGlobal(QPointF(120, 68)), QPoint(),
                          QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(player.VolumeSlider(), &wheel);
        QCOMPARE(player.Session().Volume(), volume + 10);

        // In the playlist, Down moves the selection (not the volume) and Enter plays it.
        QListView* list = playlist->List();
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        press(list, Qt::Key_Down);
        QCOMPARE(player.Session().Volume(), volume + 10);
        QCOMPARE(model.SelectedIndex(), 1);
        press(list, Qt::Key_Return);
        QCOMPARE(model.CurrentIndex(), 1);
        QCOMPARE(state, 1);
    }

    // [ and ] move the playing song's lyrics, \\ puts them back; the title line tells the
    // offset for a moment, then scrolls on.
    void lyricsOffsetKeys() {
        CPlayerHarness h(
            QList<std::pair<QByteArray, QByteArray>>{{"a", VOX_FIXTURES "/legacy.mp3"}});
        CPlayerDlg& player = h.Start();
        QTest::keyClick(&player, Qt::Key_X);
        h.Settle();
        QTest::keyClick(&player, Qt::Key_BracketRight);
        QTest::keyClick(player.Window(CPlayerDlg::Lyrics), Qt::Key_BracketRight);
        QCOMPARE(player.Session().LyricsOffsetMs(), 200);
        QCOMPARE(player.TextControl(1013)->text(), QStringLiteral("가사 시간: +0.2초"));
        QTest::keyClick(&player, Qt::Key_BracketLeft);
        QTest::keyClick(&player, Qt::Key_BracketLeft);
        QTest::keyClick(&player, Qt::Key_BracketLeft);
        QCOMPARE(player.TextControl(1013)->text(), QStringLiteral("가사 시간: -0.1초"));
        QTest::keyClick(&player, Qt::Key_Backslash);
        QCOMPARE(player.Session().LyricsOffsetMs(), 0);
        QCOMPARE(player.TextControl(1013)->text(), QStringLiteral("가사 시간: 원래대로"));
        QTRY_VERIFY_WITH_TIMEOUT(!player.TextControl(1013)->text().startsWith("가사 시간"), 4000);
    }

    // The title, the stream line and the equalizer's read-outs (once it shows) fit their boxes:
    // a line of their font is shorter than the box, centred in it.
    void textsFitTheirBoxes() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        auto* equalizer = static_cast<CEqualizerDlg*>(player->Window(CPlayerDlg::Equalizer));
        player->ToggleEqualizer();
        for (QLabel* box : {player->TextControl(1013), player->TextControl(1012),
                            equalizer->LevelText(), equalizer->BalanceText()}) {
            QVERIFY(QFontMetricsF(box->font()).height() <= box->height() - 1);
            QVERIFY(box->alignment() & Qt::AlignVCenter);
        }
    }

    // Every button of every window has a name (with its key, where it has one) and a tooltip;
    // the sliders are named and read out their values.
    void screenReadersFindEveryControl() {
        CPlayerHarness h(
            QList<std::pair<QByteArray, QByteArray>>{{"a", VOX_FIXTURES "/untagged.mp3"}});
        CPlayerDlg& player = h.Start();
        QList<QWidget*> windows{&player};
        for (int w = 0; w < 4; ++w) {
            windows << player.Window(CPlayerDlg::Companion(w));
        }
        int buttons = 0;
        for (QWidget* window : windows) {
            for (auto* button :
                 window->findChildren<CIconButton*>(QString(), Qt::FindDirectChildrenOnly)) {
                const QAccessibleInterface* a = QAccessible::queryAccessibleInterface(button);
                QVERIFY2(!a->text(QAccessible::Name).isEmpty(), qPrintable(button->objectName()));
                QCOMPARE(button->toolTip(), a->text(QAccessible::Name));
                ++buttons;
            }
        }
        QCOMPARE(buttons, 13 + 4 + 7 + 2 + 2); // each companion has its close button
        QCOMPARE(
            QAccessible::queryAccessibleInterface(player.Button(1063))->text(QAccessible::Name),
            QStringLiteral("이전 곡 (Z)"));

        player.Button(1062)->click();
        h.Settle(1000);
        for (CBitmapSlider* slider : {static_cast<CBitmapSlider*>(player.PositionSlider()),
                                      static_cast<CBitmapSlider*>(player.VolumeSlider())}) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(slider);
            QCOMPARE(a->role(), QAccessible::Slider);
            QVERIFY(!a->text(QAccessible::Name).isEmpty());
            QVERIFY(a->valueInterface());
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(player.PositionSlider())
                     ->text(QAccessible::Value),
                 QStringLiteral("00:01"));
        player.Session().SetVolume(35);
        h.Settle();
        QCOMPARE(
            QAccessible::queryAccessibleInterface(player.VolumeSlider())->text(QAccessible::Value),
            QStringLiteral("35%"));
    }

    // The volume slider sets the engine's master level; the engine's report moves the slider.
    void volumeGoesToTheEngine() {
        const auto app = CPlayerHarness::Open();
        CPlayerDlg* player = app->MainWindow();
        player->show();
        QSignalSpy levels(player->Session().Engine(), &CPlayerEngine::MasterLevel);
        // The equalizer's question at start is answered with the master level first.
        QTRY_COMPARE(levels.size(), 1);
        QTest::mouseClick(player->VolumeSlider(), Qt::LeftButton, {}, QPoint(45, 4));
        QTRY_VERIFY(!levels.isEmpty() && levels.last().first().toInt() == 50);
        QCOMPARE(player->VolumeSlider()->Pos(), 50);
    }

    void exitByButtonAndByCloseRequest() {
        for (bool request : {false, true}) {
            const auto app = CPlayerHarness::Open();
            CPlayerDlg* player = app->MainWindow();
            player->show();
            player->TogglePlaylist();
            QSignalSpy ended(player, &CPlayerDlg::Ended);
            if (request) {
                // Asked from another thread, as another program would, while this one serves.
                auto answer = std::async(std::launch::async, [] {
                    return CCloseRequestClient::SendCloseRequest(CPlayerSession::Title, 5000);
                });
                while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                    QTest::qWait(5);
                }
                QCOMPARE(answer.get(), CCloseRequestClient::Closed);
            } else {
                player->Button(1041)->click();
            }
            QCOMPARE(ended.size(), 1);
            QVERIFY(!player->isVisible());
            QVERIFY(!player->IsShown(CPlayerDlg::Playlist));
            QVERIFY(!player->Window(CPlayerDlg::Lyrics)->isVisible());
            QVERIFY(!player->Session().Engine());
        }
    }

private:
    QTemporaryDir m_folder;
};

QTEST_MAIN(PlayerDlgTest)
#include "test_playerdlg.moc"

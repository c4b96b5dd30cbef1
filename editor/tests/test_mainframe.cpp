// The editor's frame: start-up look, screens and splitter, the navigation column, the close
// prompt and close requests by window title.

#include "editor/DigitDisplay.h"
#include "editor/InsetTextEdit.h"
#include "editor/MyEditorView.h"
#include "editor/SavingView.h"
#include "editor/ScreenSplitter.h"
#include "editor/TimingList.h"
#include "editor/tests/EditorTestSupport.h"
#include "platform/CloseRequestClient.h"
#include "platform/SettingsStore.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <future>

// Stands in for the browser: records the pages the editor asks the desktop to open.
class PageRecorder : public QObject {
    Q_OBJECT
public:
    // Holds the addresses in the order they were opened. Tests compare sizes and indexes, so
    // init() empties it before each test; otherwise pages from an earlier test would shift the
    // positions.
    QList<QUrl> pages;
public slots:
    // QDesktopServices finds this by the name "Open" given in initTestCase(), so it has to stay a
    // slot taking one QUrl, and a rename has to be made in both places.
    void Open(const QUrl& url) { pages.append(url); }
};

// Every test runs against a session of its own: init() starts one without a song, and cleanup()
// deletes it. Tests that need a song swap it through StartOnTheSong(). The tests drive the frame
// by clicks, keys and actions, then read the result from the splitter, the document, the recorded
// pages and the answered message boxes.
class TestMainFrame : public QObject {
    Q_OBJECT
private:
    // Owned here through a plain pointer. It is null outside a test, and a test may delete the
    // session itself as long as it sets this back to null, because cleanup() deletes whatever is
    // left.
    EditorSession* m_session = nullptr;
    // Copied from the session after Start(), so it has to be fetched again whenever m_session is
    // replaced.
    CMainFrame* m_frame = nullptr;
    PageRecorder m_browser;

    CMyEditorView* Navigation() const { return m_frame->NavigationView(); }
    // Gives the id of the view in row 0, column 1, the pane right of the navigation. Ids run one
    // ahead of the indexes ShowScreen() takes: ShowScreen(1) makes this return 2.
    int Shown() const { return m_frame->Splitter()->ShownId(0, 1); }
    // The ids follow the column: 1000, 1001 and 1002 bring up views 1, 2 and 3, while 1003 opens
    // the lyrics search and 1004 the help page.
    void ClickNavigation(int id) { Navigation()->Control<QAbstractButton>(id)->click(); }
    // Replaces the songless session from init() with one started on the sample song. Call it
    // before taking pointers to views or the document, since those of the earlier session end with
    // it.
    void StartOnTheSong() {
        delete m_session;
        m_session = new EditorSession;
        QVERIFY(m_session->Start(SongPath()));
        m_frame = m_session->frame;
    }

private slots:
    // Runs once before all tests. The clock is replaced before any session exists, so that
    // previews follow AdvanceClock() and not real time. "file" is caught along with the web
    // schemes because the help page opens from a local copy, which would otherwise start a program
    // on the desktop.
    void initTestCase() {
        UseTestClock();
        for (const char* scheme : {"http", "https", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &m_browser, "Open");
        }
    }
    void cleanupTestCase() {
        for (const char* scheme : {"http", "https", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    // The settings file goes before the session starts, so addresses written by
    // pageAddressesComeFromTheSettings() cannot reach the next test and the built-in defaults
    // apply.
    void init() {
        CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
        QFile::remove(settings.FilePath());
        m_browser.pages.clear();
        m_session = new EditorSession;
        QVERIFY(m_session->Start(QString()));
        m_frame = m_session->frame;
    }
    // Qt Test calls this after a failed test as well, so a session does not outlive its test.
    // Deleting null does nothing, which covers the test that has already ended its session.
    void cleanup() {
        delete m_session;
        m_session = nullptr;
    }

    void startsOnTheSourceScreenInAFixedWindow() {
        QCOMPARE(m_frame->windowTitle(), QStringLiteral("VOXLIRO EDITOR"));
        // Equal minimum and maximum sizes are what make the window fixed; the missing maximize
        // button alone would still let its edges be dragged.
        QCOMPARE(m_frame->minimumSize(), m_frame->maximumSize());
        QVERIFY(!(m_frame->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(m_frame->findChildren<QMenuBar*>().isEmpty());
        // The navigation pane was fitted to its form: the frame lost what the pane had extra.
        const QSize form = Navigation()->FormSize();
        // Starts from 616 and takes off the spare width of the pane. If NavigationWidth were 10
        // pixels more than the form, the expected width would be 606.
        QCOMPARE(m_frame->width(), 616 - (CMainFrame::NavigationWidth - form.width()));
        // The form alone decides the height, with one border above it and one below.
        QCOMPARE(m_frame->height(), form.height() + 2 * CScreenSplitter::Border);
        // Screens in creation order with ids 1, 2, 3, each known to the frame.
        QCOMPARE(m_frame->ScreenId(0), 1);
        QCOMPARE(m_frame->ScreenId(1), 2);
        QCOMPARE(m_frame->ScreenId(2), 3);
        QCOMPARE(m_frame->Splitter()->View(1), m_frame->SourceView());
        QCOMPARE(m_frame->Splitter()->View(2), m_frame->EditorView());
        QCOMPARE(m_frame->Splitter()->View(3), m_frame->SavingView());
        QCOMPARE(Shown(), 1);
        QVERIFY(m_frame->SourceView()->isVisible());
        QVERIFY(!m_frame->EditorView()->isVisible());
        // Building the screens must not count as a change, or closing an untouched editor would
        // bring up the save question.
        QVERIFY(!m_session->doc->IsModified());
    }

    void navigationColumnIsWhiteWithFiveIconButtons() {
        const QStringList captions{"원본화면", "편집화면", "저장화면", "가사검색", "도움말"};
        for (int i = 0; i < CMyEditorView::ButtonCount; ++i) {
            CIconButton& button = Navigation()->Button(i);
            QCOMPARE(button.text(), captions[i]);
            QCOMPARE(button.HoverIconSize(), QSize(32, 32));
            QCOMPARE(button.Alignment(), int(CIconButton::IconAbove));
            QVERIFY(button.IsTransparent()); // the view has had the focus
        }
        // grab() paints the widget into a pixmap, so the colours checked are those really drawn
        // and not just the ones set in a palette.
        const QImage column = Navigation()->grab().toImage();
        QCOMPARE(column.pixel(column.width() / 2, column.height() - 5), qRgb(255, 255, 255));
        // A transparent button at rest shows the white form, not the grey face.
        const QImage button = Navigation()->Button(0).grab().toImage();
        QCOMPARE(button.pixel(2, 2), qRgb(255, 255, 255));
    }

    // Valid indexes are 0 to 2. The values 3 and -1 lie just outside on either side, and they are
    // tried while view 3 is up, so a fallback to the first screen would be noticed.
    void showScreenSwitchesOnlyForKnownScreens() {
        m_frame->ShowScreen(1);
        QCOMPARE(Shown(), 2);
        QVERIFY(m_frame->EditorView()->isVisible());
        QVERIFY(!m_frame->SourceView()->isVisible());
        m_frame->ShowScreen(2);
        QCOMPARE(Shown(), 3);
        m_frame->ShowScreen(3);
        m_frame->ShowScreen(-1);
        QCOMPARE(Shown(), 3);
        QVERIFY(m_frame->SavingView()->isVisible());
    }

    void splitterKeepsTheShownViewWhenAViewFails() {
        CScreenSplitter* splitter = m_frame->Splitter();
        // An empty window template cannot produce a form, so this makes the creation fail on
        // purpose. AddView() reports that with -1 and must leave the earlier view in place.
        const int failed = splitter->AddView(0, 1, [] { return new CFormView(CWindowTemplate{}); });
        QCOMPARE(failed, -1);
        QCOMPARE(Shown(), 1);
        QVERIFY(m_frame->SourceView()->isVisible());
        // Id 4 has not been handed out yet at this point; the failed attempt must not have left an
        // entry behind.
        QVERIFY(!splitter->ShowView(4));
        QVERIFY(!splitter->ShowView(-1));
        QCOMPARE(Shown(), 1);
        // The next view made still gets the next id.
        QCOMPARE(splitter->AddView(0, 1, [this] { return new CSavingView(*m_session->doc); }), 4);
        QCOMPARE(Shown(), 4);
    }

    void dividerCannotBeDragged() {
        CScreenSplitter* splitter = m_frame->Splitter();
        const QRect navigation = splitter->PaneRect(0, 0);
        const QRect screen = splitter->PaneRect(0, 1);
        // QRect::right() is the last pixel inside the pane, so adding 4 lands in the gap between
        // the two panes. The y value of 100 only has to fall within the height of the window.
        const QPoint divider(navigation.right() + 4, 100);
        // Confirms that the point belongs to the splitter itself. If a child lay there, the press
        // below would miss the divider and the test would pass without testing anything.
        QCOMPARE(splitter->childAt(divider), nullptr);
        QTest::mouseMove(splitter, divider);
        // A resize cursor here would promise the user a drag that the divider does not allow.
        QCOMPARE(splitter->cursor().shape(), Qt::ArrowCursor);
        QTest::mousePress(splitter, Qt::LeftButton, {}, divider);
        QTest::mouseMove(splitter, divider + QPoint(60, 0));
        QTest::mouseRelease(splitter, Qt::LeftButton, {}, divider + QPoint(60, 0));
        // The drag covered 60 pixels, so a divider that moved at all would change these
        // rectangles. The view's geometry is compared too, since it could shift while the pane
        // stays put.
        QCOMPARE(splitter->PaneRect(0, 0), navigation);
        QCOMPARE(splitter->PaneRect(0, 1), screen);
        QCOMPARE(m_frame->SourceView()->geometry(), screen);
    }

    void navigationButtonsSwitchScreensAndOpenPages() {
        ClickNavigation(1001);
        QCOMPARE(Shown(), 2);
        ClickNavigation(1002);
        QCOMPARE(Shown(), 3);
        ClickNavigation(1000);
        QCOMPARE(Shown(), 1);
        // The three screen buttons must stay inside the program; this also makes the count of two
        // below belong to the page buttons alone.
        QVERIFY(m_browser.pages.isEmpty());

        ClickNavigation(1003);
        ClickNavigation(1004);
        QCOMPARE(m_browser.pages.size(), 2);
        // No address is stored at this point because init() removed the settings file, so this is
        // the default search page.
        QCOMPARE(m_browser.pages[0].host(), QStringLiteral("duckduckgo.com"));
        // The help page ships with the program and opens from a local copy.
        QVERIFY(m_browser.pages[1].isLocalFile());
        QFile help(m_browser.pages[1].toLocalFile());
        // Opening the file shows that the address leads to a real copy on disk and not merely to a
        // well-formed path.
        QVERIFY(help.open(QIODevice::ReadOnly));
        QVERIFY(help.readAll().contains("VOXLIRO EDITOR"));
        // The page buttons leave the current screen alone.
        QCOMPARE(Shown(), 1);
    }

    void navigationStopsAndPreparesThePreviews() {
        StartOnTheSong();
        // Taken after StartOnTheSong(), because that call replaces the frame and its views.
        CSourceView* source = m_frame->SourceView();
        CEditorView* timing = m_frame->EditorView();
        m_session->Click(source, 1046); // 재생
        QCOMPARE(source->PreviewState(), int(CSourceView::Playing));
        // 편집화면: the source preview stops, the timing screen is ready at its start.
        ClickNavigation(1001);
        QCOMPARE(source->PreviewState(), int(CSourceView::NoPlayer));
        QCOMPARE(timing->PreviewState(), int(CEditorView::Paused));
        // 원본화면 and 저장화면 stop the timing preview.
        ClickNavigation(1000);
        QCOMPARE(timing->PreviewState(), int(CEditorView::NoPlayer));
        ClickNavigation(1001);
        ClickNavigation(1002);
        QCOMPARE(timing->PreviewState(), int(CEditorView::NoPlayer));
        // So does Ctrl+O, on the way to the open dialog (closed here without a choice).
        ClickNavigation(1001);
        m_session->Click(timing, 1019); // 재생
        QCOMPARE(timing->PreviewState(), int(CEditorView::Playing));
        // Queued before the key press because the open dialog runs its own event loop inside that
        // call. The timer fires in that loop and rejects the dialog; without it the test would
        // wait there for a user.
        QTimer::singleShot(0, this, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);
        // Ctrl+O moves to the source screen even though the dialog is then dismissed.
        QCOMPARE(Shown(), 1);
        QCOMPARE(timing->PreviewState(), int(CEditorView::NoPlayer));
        // So does the close prompt's Yes.
        ClickNavigation(1001);
        // Opening a song leaves the document unmodified, so the flag is set by hand; without it
        // close() would go through with no prompt.
        m_session->doc->SetModified(true);
        // Answers the prompt for as long as it lives, so it has to be created before close() and
        // stay in scope during it.
        MessageBoxAnswer keep(QMessageBox::Yes);
        QVERIFY(!m_frame->close());
        QCOMPARE(timing->PreviewState(), int(CEditorView::NoPlayer));
        QCOMPARE(Shown(), 3);
    }

    void pageAddressesComeFromTheSettings() {
        CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
        // The frame has been running since init(), so the clicks below pass only if new addresses
        // take effect without a restart.
        settings.SetValue("Settings", "LyricsSearchPage", "https://lyrics.example/search");
        settings.SetValue("Settings", "HelpPage", "https://help.example/editor");
        settings.Sync();
        ClickNavigation(1003);
        ClickNavigation(1004);
        QCOMPARE(m_browser.pages, (QList<QUrl>{QUrl("https://lyrics.example/search"),
                                               QUrl("https://help.example/editor")}));
        // An address nothing can open is ignored without a word.
        settings.SetValue("Settings", "LyricsSearchPage", "nosuchscheme:page");
        settings.Sync();
        // Would catch an error message if one came up; asked then has to stay false.
        MessageBoxAnswer answer(QMessageBox::Ok);
        ClickNavigation(1003);
        // Leaves the event loop 20 ms, so that a message posted after the click would still be
        // noticed.
        QTest::qWait(20);
        QVERIFY(!answer.asked);
        // Still the two pages from the first half: the unknown scheme has no handler in this test
        // and added nothing.
        QCOMPARE(m_browser.pages.size(), 2);
    }

    void keysWorkInsideTheScreens() {
        // A plain line edit inside the screen shows that the frame's key handling leaves ordinary
        // editing keys to the focused control. It has to be shown before it can take the focus.
        auto* box = new QLineEdit(m_frame->SourceView());
        box->show();
        box->setFocus();
        QTest::keyClicks(box, "abc");
        // Alt+Backspace acts as undo here. The three letters were typed in one run, so a single
        // undo empties the box; a plain Backspace would leave "ab".
        QTest::keyClick(box, Qt::Key_Backspace, Qt::AltModifier);
        QCOMPARE(box->text(), QString());
        // F6 goes to the navigation column and back into the screen.
        QTest::keyClick(box, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), &Navigation()->Button(0));
        // Shift+F6 walks the other way. The check accepts any control within the source screen and
        // does not demand the very box that was left.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        QVERIFY(m_frame->SourceView()->isAncestorOf(QApplication::focusWidget()));
        // Ctrl+S saves from wherever the user is, on the save screen.
        MessageBoxAnswer answer(QMessageBox::Ok);
        // Watching the action, and not only the screen, shows that the shortcut goes through it
        // and fires once. A second binding of the same keys would show up as a different count.
        QSignalSpy saves(m_frame->Action(CMainFrame::SaveSong), &QAction::triggered);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(Shown(), 3);
        QCOMPARE(saves.size(), 1);
        // No song is open, so the save attempt ends in a message box; the answer above keeps the
        // test from waiting on it.
        QVERIFY(answer.asked);
    }

    // Each command's keys and button trigger its one action, which runs it once.
    void buttonsAndKeysRunTheSameAction() {
        MessageBoxAnswer answer(QMessageBox::Ok);
        QSignalSpy saves(m_frame->Action(CMainFrame::SaveSong), &QAction::triggered);
        m_session->Click(m_frame->SavingView(), CSavingView::IdSave);
        QCOMPARE(saves.size(), 1);
        QVERIFY(answer.asked);
        QTimer::singleShot(0, this, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                dialog->reject();
            }
        });
        QSignalSpy opens(m_frame->Action(CMainFrame::OpenSong), &QAction::triggered);
        m_session->Click(m_frame->SourceView(), CSourceView::IdOpenMp3);
        QCOMPARE(opens.size(), 1);
        // The button takes its caption from the action, so changing the wording in one place and
        // not the other fails here.
        QCOMPARE(m_frame->ImportLrcButton()->text(),
                 m_frame->Action(CMainFrame::ImportLrc)->text());
        QCOMPARE(m_frame->Action(CMainFrame::ImportLrc)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_L));
    }

    void closingAsksOnlyWithUnsavedWork_data() {
        // Used as a flag: 1 leaves the document clean and 0 marks it as modified.
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("screen"); // shown after the question, when the window stays
        // The screen value 0 is a filler for rows in which the window closes, as the test reads
        // that column only when it stays open.
        QTest::newRow("saved: no question") << 1 << int(QMessageBox::Yes) << false << true << 0;
        QTest::newRow("unsaved, Yes: stays on the save screen")
            << 0 << int(QMessageBox::Yes) << true << false << 3;
        QTest::newRow("unsaved, No: closes") << 0 << int(QMessageBox::No) << true << true << 0;
        QTest::newRow("unsaved, Cancel: stays as it was")
            << 0 << int(QMessageBox::Cancel) << true << false << 1;
        // NoButton stands for leaving the box without pressing any button, and must end the same
        // way as Cancel.
        QTest::newRow("unsaved, Escape: stays as it was")
            << 0 << int(QMessageBox::NoButton) << true << false << 1;
    }
    void closingAsksOnlyWithUnsavedWork() {
        QFETCH(int, saved);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        QFETCH(int, screen);
        // Set after init() has started the session, so nothing at start-up can overwrite the state
        // this row asks for.
        m_session->doc->SetModified(saved == 0);
        // The column holds a plain int, so the button value is cast back here.
        MessageBoxAnswer box(static_cast<QMessageBox::StandardButton>(answer));
        // close() returns whether the window accepted the request, so a prompt that keeps it open
        // gives false.
        QCOMPARE(m_frame->close(), closed);
        QCOMPARE(box.asked, asked);
        QCOMPARE(m_frame->isVisible(), !closed);
        if (asked) {
            QCOMPARE(box.text, QStringLiteral("저장하고 종료 하시겠습니까?"));
            QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        }
        if (!closed) {
            QCOMPARE(Shown(), screen);
            QVERIFY(m_session->doc->IsModified()); // the work is still there to save
        }
    }

    // Opening another song with unsaved work asks first, by the close question's rule: Ctrl+O
    // and a dropped song alike.
    void openingAnotherSongAsksFirst_data() {
        QTest::addColumn<int>("saved");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("opens"); // goes on to open
        QTest::addColumn<int>("screen"); // shown after the question, when it does not open
        QTest::newRow("saved: no question") << 1 << int(QMessageBox::Yes) << false << true << 0;
        QTest::newRow("unsaved, Yes: the save screen")
            << 0 << int(QMessageBox::Yes) << true << false << 3;
        QTest::newRow("unsaved, No: opens") << 0 << int(QMessageBox::No) << true << true << 0;
        QTest::newRow("unsaved, Cancel: stays as it was")
            << 0 << int(QMessageBox::Cancel) << true << false << 2;
        QTest::newRow("unsaved, Escape: stays as it was")
            << 0 << int(QMessageBox::NoButton) << true << false << 2;
    }
    void openingAnotherSongAsksFirst() {
        QFETCH(int, saved);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, opens);
        QFETCH(int, screen);
        StartOnTheSong();
        const QByteArray first = m_session->doc->Mp3Path();
        QTemporaryDir folder;
        // A copy of the same song under another name: the contents are equal, so the document's
        // path alone tells which of the two is open.
        const QString other = folder.filePath(QStringLiteral("other.mp3"));
        QVERIFY(QFile::copy(SongPath(), other));
        // Each data row is run through both ways in, first the menu action with its dialog and
        // then the drop, and both must obey the same expectations.
        for (const bool drop : {false, true}) {
            // Puts both passes on the same footing: first song open, timing screen up, then the
            // modified flag. The flag comes last because opening a song leaves the document clean.
            QVERIFY(m_session->doc->OpenSong(first));
            ClickNavigation(1001);
            m_session->doc->SetModified(saved == 0);
            bool dialogShown = false;
            // Repeats every 5 ms, unlike a single shot, because the question box may come first
            // and a lone timer could fire while that is up. The cast skips any modal window that
            // is not a file dialog, and the timer ends with each pass.
            QTimer reject;
            connect(&reject, &QTimer::timeout, this, [&dialogShown] {
                if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                    dialogShown = true;
                    dialog->reject();
                }
            });
            reject.start(5);
            MessageBoxAnswer box(static_cast<QMessageBox::StandardButton>(answer));
            if (drop) {
                // The drag and drop events keep only a pointer to this object, so it has to
                // outlive both of them.
                QMimeData data;
                data.setUrls({QUrl::fromLocalFile(other)});
                CSourceView* source = m_frame->SourceView();
                // The enter event goes first, as in a real drag, where the widget decides there
                // whether it accepts the data. Sending events directly needs no mouse or window
                // system.
                QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                      Qt::NoModifier);
                QCoreApplication::sendEvent(source, &enter);
                QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton,
                                 Qt::NoModifier);
                QCoreApplication::sendEvent(source, &event);
                // One comparison covers both outcomes: the path must match the new file when the
                // row expects an opening, and must differ when it does not. encodeName() turns the
                // name into the bytes Mp3Path() uses.
                QCOMPARE(m_session->doc->Mp3Path() == QFile::encodeName(other), opens);
            } else {
                m_frame->Action(CMainFrame::OpenSong)->trigger();
                // The dialog is rejected, so its appearance alone counts as going on to open; no
                // new song gets loaded on this path.
                QCOMPARE(dialogShown, opens);
            }
            QCOMPARE(box.asked, asked);
            if (asked) {
                QCOMPARE(box.text, QStringLiteral("저장하고 다른 파일을 여시겠습니까?"));
                QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            }
            if (!opens) {
                QCOMPARE(Shown(), screen);
                QCOMPARE(m_session->doc->Mp3Path(), first);
                QVERIFY(m_session->doc->IsModified()); // the work is still there to save
            }
        }
    }

    // Any change of the work arms the close prompt, not only a stamp.
    void everyChangeOfTheWorkArmsTheClosePrompt_data() {
        // The text serves as both row name and selector. The last branch of the test takes
        // whatever matched none before it, so a new entry without its own branch would silently
        // run as "genre chosen".
        QTest::addColumn<QString>("change");
        for (const char* change :
             {"lines entered", "stamp", "stamp deleted", "line text changed", "tag field typed",
              "genre chosen", "source text typed", "source text pasted"}) {
            QTest::newRow(change) << QString::fromUtf8(change);
        }
    }
    void everyChangeOfTheWorkArmsTheClosePrompt() {
        QFETCH(QString, change);
        StartOnTheSong();
        CMyEditorDoc* doc = m_session->doc;
        CEditorView* timing = m_frame->EditorView();
        CSavingView* save = m_frame->SavingView();
        QVERIFY(!doc->IsModified()); // opening a song is no work of the user's
        // Two stamped rows and one without a stamp, so that there is something to stamp, delete
        // and edit.
        SetRows(doc, {{"0", "a"}, {"10", "b"}, {"", "c"}});
        ClickNavigation(1001);
        // Clears whatever the preparation set. From here on only the change under test can turn
        // the flag on.
        doc->SetModified(false);
        // Plays until row 1 is current. Advancing the clock by 1500 makes the display read 15,
        // which is past the stamp 10 of row 1, while row 2 has no stamp to reach. The QTRY checks
        // keep the event loop turning until the screen has caught up with the clock.
        const auto playToRowOne = [&] {
            m_session->Click(timing, 1019);
            AdvanceClock(1500);
            QTRY_COMPARE(timing->Control<CDigitDisplay>(1062)->Value(), 15);
            QTRY_COMPARE(timing->CurrentRow(), 1);
        };
        if (change == "lines entered") {
            m_frame->ShowScreen(CMainFrame::SourceScreen);
            m_frame->SourceView()->SetLyricsText(QStringLiteral("x\r\ny"));
            // The document already has rows, so an answer is ready in case entering new lines asks
            // about replacing them.
            MessageBoxAnswer replace(QMessageBox::Yes);
            m_session->Click(m_frame->SourceView(), 1009);
        } else if (change == "stamp") {
            playToRowOne();
            m_session->Click(timing, 1017);
        } else if (change == "stamp deleted") {
            playToRowOne();
            m_session->Click(timing, 1018);
        } else if (change == "line text changed") {
            // The row is selected before the text is set, so that the button applies the new text
            // to row 1.
            timing->Control<CTimingList>(1020)->SelectRow(1, true);
            timing->Control<CInsetTextEdit>(1026)->SetText(QStringLiteral("b, fixed"));
            m_session->Click(timing, 1027);
        } else if (change == "source text typed" || change == "source text pasted") {
            m_frame->ShowScreen(CMainFrame::SourceScreen);
            auto* box = m_frame->SourceView()->Control<CInsetTextEdit>(1006);
            box->setFocus();
            // Typing and pasting reach the box by different routes, so each has a row of its own.
            if (change == "source text typed") {
                QTest::keyClicks(box, "la la");
            } else {
                QApplication::clipboard()->setText(QStringLiteral("첫 줄\n둘째 줄"));
                box->paste();
            }
        } else if (change == "tag field typed") {
            ClickNavigation(1002);
            QTest::keyClicks(save->Control<QLineEdit>(CSavingView::IdTitle), "Title");
        } else {
            ClickNavigation(1002);
            // Setting the index from code emits currentIndexChanged but not activated, so the
            // screen has to follow the former for this row to pass. Index 3 must also differ from
            // the current one, or no signal is sent.
            save->Control<QComboBox>(CSavingView::IdGenre)->setCurrentIndex(3);
        }
        QVERIFY(doc->IsModified());
        // Yes keeps the window open for saving, so close() returns false and the session stays
        // usable for cleanup().
        MessageBoxAnswer keep(QMessageBox::Yes);
        QVERIFY(!m_frame->close());
        // Makes sure the box was the closing question and not some other message.
        QCOMPARE(keep.text, QStringLiteral("저장하고 종료 하시겠습니까?"));
    }

    // A screen reader can name every control, and the save screen's labels are tied to their
    // boxes (their mnemonic and caption).
    void everyControlHasAName() {
        for (CFormView* screen :
             {static_cast<CFormView*>(Navigation()), static_cast<CFormView*>(m_frame->SourceView()),
              static_cast<CFormView*>(m_frame->EditorView()),
              static_cast<CFormView*>(m_frame->SavingView())}) {
            for (QWidget* control : screen->findChildren<QWidget*>()) {
                // Skips what needs no name of its own: labels and group boxes, controls hidden by
                // the form, and inner pieces such as a combo box's parts, whose parent is not the
                // screen. isVisibleTo() ignores that the screen itself may be hidden, so the
                // screens not on show are checked too.
                const bool part =
                    qobject_cast<QLabel*>(control) || qobject_cast<QGroupBox*>(control) ||
                    !control->isVisibleTo(screen) || control->parentWidget() != screen;
                if (part) {
                    continue;
                }
                QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(control);
                // The class name goes into the failure message, since a control without a name
                // could hardly be identified otherwise.
                QVERIFY2(spoken && !spoken->text(QAccessible::Name).trimmed().isEmpty(),
                         qPrintable(control->metaObject()->className()));
            }
        }
        CSavingView* save = m_frame->SavingView();
        const QList<QPair<int, QString>> fields = {
            {CSavingView::IdArtist, "가수"},        {CSavingView::IdTitle, "제목"},
            {CSavingView::IdWebAddress, "웹 주소"}, {CSavingView::IdEditor, "편집자"},
            {CSavingView::IdAlbum, "앨범"},         {CSavingView::IdGenre, "장르"},
            {CSavingView::IdYear, "발매년도"},      {CSavingView::IdComment, "기타사항"}};
        for (const auto& [id, name] : fields) {
            // The spoken name must equal the bare caption, without a mnemonic mark. The buddy link
            // is checked separately because a name set by hand would not move the focus when the
            // label's mnemonic is pressed.
            QWidget* box = save->Control(id);
            QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), name);
            const QList<QLabel*> labels = save->findChildren<QLabel*>();
            QVERIFY2(std::any_of(labels.begin(), labels.end(),
                                 [box](QLabel* label) { return label->buddy() == box; }),
                     qPrintable(name));
        }
    }

    void answersACloseRequestByTitleAfterItsClosePath() {
        QVERIFY(CCloseRequestClient::FindWindow(QStringLiteral("VOXLIRO EDITOR")));
        QVERIFY(!CCloseRequestClient::FindWindow(QStringLiteral("VOXLIRO PLAYER")));
        // Sends from another thread, because the call blocks until the editor answers and the
        // editor lives on this thread. The generous limit of 10000 leaves time for the prompt.
        const auto request = [] {
            return std::async(std::launch::async, [] {
                return CCloseRequestClient::SendCloseRequest(QStringLiteral("VOXLIRO EDITOR"),
                                                             10000);
            });
        };
        // The request is answered only once the prompt has been dealt with.
        const auto wait = [](std::future<CCloseRequestClient::Answer>& answer) {
            // Polls without blocking and lets qWait() run the event loop in between. Calling get()
            // straight away would stop the very loop that has to show the prompt and send the
            // answer.
            while (answer.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                QTest::qWait(5);
            }
            return answer.get();
        };
        // Unsaved work: the user cancels the first time, keeps the window open for saving the
        // second, then lets it go.
        m_session->doc->SetModified(true);
        {
            // Each round has its own scope, so one prepared answer is gone before the next takes
            // its place. The modified flag is set once and survives the first two rounds, since
            // neither Cancel nor Yes saves or discards anything here.
            MessageBoxAnswer cancel(QMessageBox::Cancel);
            auto answer = request();
            QCOMPARE(wait(answer), CCloseRequestClient::StayedOpen);
            QVERIFY(cancel.asked);
            QVERIFY(m_frame->isVisible());
            QCOMPARE(Shown(), 1);
            QVERIFY(m_session->doc->IsModified());
        }
        {
            MessageBoxAnswer keep(QMessageBox::Yes);
            auto answer = request();
            QCOMPARE(wait(answer), CCloseRequestClient::StayedOpen);
            QVERIFY(keep.asked);
            QVERIFY(m_frame->isVisible());
            // Yes leads to the save screen just as it does when the user closes the window, yet
            // the sender is told that the window stayed open.
            QCOMPARE(Shown(), 3);
        }
        {
            MessageBoxAnswer discard(QMessageBox::No);
            auto answer = request();
            QCOMPARE(wait(answer), CCloseRequestClient::Closed);
            QVERIFY(discard.asked);
            QVERIFY(!m_frame->isVisible());
        }
        // Ends the session early to see how requests fare once the editor is gone. The pointer is
        // cleared so that cleanup() does not delete it again.
        delete m_session;
        m_session = nullptr;
        QVERIFY(!CCloseRequestClient::FindWindow(QStringLiteral("VOXLIRO EDITOR")));
        // Can be called on this thread: with no window to find, there is no answer that the event
        // loop would have to deliver.
        QCOMPARE(CCloseRequestClient::SendCloseRequest(QStringLiteral("VOXLIRO EDITOR"), 1000),
                 CCloseRequestClient::NoWindow);
    }
};

// Creates a QApplication first, which the widgets, the clipboard and the event loop used above all
// need.
QTEST_MAIN(TestMainFrame)
#include "test_mainframe.moc"

#pragma once
// What the editor's window tests share: the editor started on a real MP3 file, the manual test
// clock of the preview player, and answers to the message boxes the screens ask.

#include "editor/EditorView.h"
#include "editor/MainFrame.h"
#include "editor/MyEditorApp.h"
#include "editor/SourceView.h"
#include "lyrics/Mp3Tail.h"
#include "playback/PreviewPlayer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// Must run before the first player is made: time then moves only when a test advances it.
inline void UseTestClock() {
    qputenv("VOXLIRO_OUTPUT", "null");
    qputenv("VOXLIRO_CLOCK", "manual");
}

inline void AdvanceClock(long ms) {
    CPreviewPlayer::AdvanceTestClock(ms);
}

// A real song of 36 seconds without lyrics or tag: the audio part of the demo song, copied once
// per test program.
inline QString SongPath() {
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString demo = QFINDTESTDATA("../../resources/demo/demo.mp3");
        const std::string bytes = QFile::encodeName(demo).toStdString();
        const lyrics::CBlockReading block = lyrics::ReadBlock(bytes, lyrics::ReadTag(bytes).tagged);
        const qint64 audio = block.found ? block.audioLength : lyrics::ReadTag(bytes).audioLength;
        QFile source(demo);
        QFile copy(folder.filePath(QStringLiteral("song.mp3")));
        if (!source.open(QIODevice::ReadOnly) || !copy.open(QIODevice::WriteOnly) ||
            copy.write(source.read(audio)) != audio) {
            return QString();
        }
        return copy.fileName();
    }();
    return path;
}

// The editor as the user starts it, with the file as its only argument (none when empty).
struct EditorSession {
    std::unique_ptr<CMyEditorApp> app = std::make_unique<CMyEditorApp>();
    CMainFrame* frame = nullptr;
    CSourceView* source = nullptr;
    CEditorView* timing = nullptr;

    bool Start(const QString& mp3) {
        if (!app->InitInstance(mp3.isEmpty() ? QStringList() : QStringList{mp3})) {
            return false;
        }
        frame = app->MainFrame();
        frame->activateWindow();
        if (!QTest::qWaitForWindowActive(frame)) {
            return false;
        }
        source = frame->SourceView();
        timing = frame->EditorView();
        return source && timing;
    }
    QAbstractButton* Button(CFormView* view, int id) const {
        return view->Control<QAbstractButton>(id);
    }
    void Click(CFormView* view, int id) const { Button(view, id)->click(); }
};

// A test class whose every case runs in a fresh editor started on the song, with the test clock.
class EditorSessionTest : public QObject {
    Q_OBJECT
protected:
    std::unique_ptr<EditorSession> m_editor;

private slots:
    void initTestCase() { UseTestClock(); }
    void init() {
        m_editor = std::make_unique<EditorSession>();
        QVERIFY(m_editor->Start(SongPath()));
    }
    void cleanup() { m_editor.reset(); }
};

// Presses `answer` on the next message box that opens while the test waits in it, and keeps its
// text; `asked` stays false when none opens.
class MessageBoxAnswer : public QObject {
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton answer) : m_answer(answer) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                text = box->text();
                m_poll.stop();
                box->button(m_answer)->click();
            }
        });
        m_poll.start();
    }
    bool asked = false;
    QString text;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};

// Rows of the timing list as (start, text) pairs.
inline QList<QPair<QString, QString>> Rows(const CEditorView* timing) {
    QList<QPair<QString, QString>> rows;
    for (int i = 0; i < timing->LineCount(); ++i) {
        rows.append({timing->LineStart(i), timing->LineText(i)});
    }
    return rows;
}

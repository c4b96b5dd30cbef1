#pragma once
// What the editor's window tests share: the editor started on a real MP3 file, the manual test
// clock of the preview player, and answers to the message boxes the screens ask.

#include "editor/EditorView.h"
#include "editor/MainFrame.h"
#include "editor/MyEditorApp.h"
#include "editor/MyEditorDoc.h"
#include "editor/SourceView.h"
#include "lyrics/SongFile.h"
#include "playback/PreviewPlayer.h"

#include <QAbstractButton>
#include <QAccessible>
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
        const lyrics::CSongTail tail = lyrics::ReadSongTail(QFile::encodeName(demo).toStdString());
        const qint64 audio = tail.audioLength;
        QFile source(demo);
        QFile copy(folder.filePath(QStringLiteral("song.mp3")));
        if (!tail.Readable() || !source.open(QIODevice::ReadOnly) ||
            !copy.open(QIODevice::WriteOnly) || copy.write(source.read(audio)) != audio) {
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
    CMyEditorDoc* doc = nullptr;
    CSourceView* source = nullptr;
    CEditorView* timing = nullptr;

    bool Start(const QString& mp3) { return Start(QFile::encodeName(mp3)); }
    bool Start(const QByteArray& mp3) {
        if (!app->InitInstance(mp3.isEmpty() ? QByteArrayList() : QByteArrayList{mp3})) {
            return false;
        }
        frame = app->MainFrame();
        doc = app->Document();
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

// Presses `answer` on the next message box that opens while the test waits in it (NoButton:
// the Escape key), and keeps its text and buttons; `asked` stays false when none opens.
class MessageBoxAnswer : public QObject {
public:
    explicit MessageBoxAnswer(QMessageBox::StandardButton answer) : m_answer(answer) {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked = true;
                text = box->text();
                buttons = box->standardButtons();
                m_poll.stop();
                if (m_answer == QMessageBox::NoButton) {
                    QTest::keyClick(box, Qt::Key_Escape);
                } else if (QAbstractButton* button = box->button(m_answer)) {
                    button->click();
                } else {
                    box->done(QMessageBox::NoButton); // the box lacks the answer: the test fails
                }
            }
        });
        m_poll.start();
    }
    bool asked = false;
    QString text;
    QMessageBox::StandardButtons buttons;

private:
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};

// The document's lines as (start, text) pairs, starts as the list shows them.
using LinePairs = QList<QPair<QString, QString>>;

inline LinePairs Rows(const CMyEditorDoc* doc) {
    LinePairs rows;
    for (int i = 0; i < doc->Lines().Count(); ++i) {
        rows.append({doc->Lines().StartText(i), doc->Lines().Text(i)});
    }
    return rows;
}

// Replaces the document's lines by these, starts in tenths as the list shows them ("" untimed).
inline void SetRows(CMyEditorDoc* doc, const LinePairs& rows) {
    QList<CTimingListModel::Row> lines;
    for (const auto& [start, text] : rows) {
        lines.append({lyrics::ParseBlockStart(start.toStdString()), CStoredText(text)});
    }
    doc->Lines().RemoveAll();
    doc->Lines().Append(lines);
}

// The visible control of the window whose accessible name this is, as a screen reader finds it.
inline QAccessibleInterface* Spoken(QAccessibleInterface* root, const QString& name) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (!child || child->state().invisible) {
            continue;
        }
        if (child->text(QAccessible::Name) == name) {
            return child;
        }
        if (QAccessibleInterface* found = Spoken(child, name)) {
            return found;
        }
    }
    return nullptr;
}

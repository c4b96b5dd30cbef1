// LRC files in the editor: a song's lines from a .lrc beside it, import into the timing list and
// export of it, from the timing screen's buttons and keys.

#include "EditorTestSupport.h"

#include "editor/SavingView.h"
#include "editor/ScreenSplitter.h"
#include "lyrics/CodePage.h"
#include "lyrics/Lrc.h"
#include "lyrics/tests/AddressSpaceLimit.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QByteArray Bytes(const std::string& s) {
    return QByteArray::fromStdString(s);
}

// Opening with Truncate lets one name be written again for each data row. The result is true only
// when the file opened and took the full byte count. The file closes on return, so the code under
// test reads the complete content.
bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

class TestLrcFiles : public EditorSessionTest {
    Q_OBJECT
    QTemporaryDir m_folder;

    QString InFolder(const QString& name) const { return m_folder.filePath(name); }

private slots:
    void aSongWithoutLyricsOpensWithTheLinesOfItsLrcFile() {
        const QString song = InFolder(QStringLiteral("노래.mp3"));
        QVERIFY(QFile::copy(SongPath(), song));
        // This checks two things at once: the suffix is in upper case and the bytes are CP949
        // rather than UTF-8. The [ti:] line has no time stamp and must not turn into a row.
        QVERIFY(
            WriteBytes(InFolder(QStringLiteral("노래.LRC")),
                       Bytes(*lyrics::Utf8ToCp949("[ti:제목]\n[00:01.50]하나\n[00:03.00]둘\n"))));
        QVERIFY(m_editor->doc->OpenSong(QFile::encodeName(song)));
        QCOMPARE(m_editor->doc->LinesSource(), lyrics::LyricsSource::Lrc);
        // Row times are tenths of a second: [00:01.50] becomes "15" and [00:03.00] becomes "30".
        QCOMPARE(Rows(m_editor->doc), (LinePairs{{"15", "하나"}, {"30", "둘"}}));
        QVERIFY(!m_editor->doc->IsModified());
    }

    // The same file gives the same lines opened with the song or imported, text CP949 lacks
    // included (it is named when the work is saved).
    void anLrcFileGivesTheSameLinesEitherWay() {
        const QString song = InFolder(QStringLiteral("either.mp3"));
        QVERIFY(QFile::copy(SongPath(), song));
        const QByteArray lrc("[00:01.00]caf\xC3\xA9 \xF0\x9F\x8E\xA4\n[00:02.50]\xEB\x91\x98\n");
        QVERIFY(WriteBytes(InFolder(QStringLiteral("either.lrc")), lrc));
        QVERIFY(m_editor->doc->OpenSong(QFile::encodeName(song)));
        const LinePairs opened = Rows(m_editor->doc);
        QCOMPARE(opened, (LinePairs{{"10", QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x8E\xA4")},
                                    {"25", QString::fromUtf8("\xEB\x91\x98")}}));
        QCOMPARE(m_editor->doc->ImportLrc(lrc), 2);
        QCOMPARE(Rows(m_editor->doc), opened);
    }

    void importReplacesTheLinesAndExportReadsBack_data() {
        QTest::addColumn<QByteArray>("lrc");
        const std::string text =
            "\xEF\xBB\xBF[ar:가수]\r\n[00:05.00]셋\r\n[00:01.00][00:03.00]후렴\r\n";
        QTest::newRow("UTF-8 with BOM") << Bytes(text);
        QTest::newRow("CP949") << Bytes(*lyrics::Utf8ToCp949(text.substr(3)));
        QByteArray utf16("\xFF\xFE", 2);
        for (const QChar c : QString::fromStdString(text.substr(3))) {
            utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        }
        QTest::newRow("UTF-16 LE") << utf16;
    }
    void importReplacesTheLinesAndExportReadsBack() {
        QFETCH(QByteArray, lrc);
        CMyEditorDoc* doc = m_editor->doc;
        doc->EnterLines({QStringLiteral("old one"), QStringLiteral("old two")});
        doc->SetModified(false);
        QSignalSpy reset(&doc->Lines(), &QAbstractItemModel::modelReset);
        const QString path = InFolder(QStringLiteral("in.lrc"));
        QVERIFY(WriteBytes(path, lrc));
        QVERIFY(m_editor->frame->ImportLrcFile(QFile::encodeName(path)));
        // The same replacement as "가사 입력": one reset, work to save, the timing screen shown.
        QCOMPARE(reset.count(), 1);
        const LinePairs imported{{"10", "후렴"}, {"30", "후렴"}, {"50", "셋"}};
        QCOMPARE(Rows(doc), imported);
        QVERIFY(doc->IsModified());
        // [ar:] fills the empty artist.
        QCOMPARE(doc->FieldText(CMyEditorDoc::Artist), QStringLiteral("가수"));
        // One step of the undo history: undone, the old lines are back; the artist the file
        // gave stays, work to save.
        doc->Lines().History().undo();
        QCOMPARE(Rows(doc), (LinePairs{{"0", "old one"}, {"", "old two"}}));
        QVERIFY(doc->IsModified());
        doc->Lines().History().redo();
        QCOMPARE(Rows(doc), imported);
        QCOMPARE(m_editor->frame->Splitter()->ShownId(0, 1),
                 m_editor->frame->ScreenId(CMainFrame::TimingScreen));

        // Exported (UTF-8, through the checked writer) and imported again: the same lines.
        doc->SetFieldText(CMyEditorDoc::Title, QStringLiteral("제목"));
        const QString out = InFolder(QStringLiteral("out.lrc"));
        {
            MessageBoxAnswer done(QMessageBox::Ok);
            QVERIFY(m_editor->frame->ExportLrcFile(QFile::encodeName(out)));
            QVERIFY(done.asked);
        }
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(written.readAll()),
                 QStringLiteral("[ar:가수]\n[ti:제목]\n[00:01.00]후렴\n[00:03.00]후렴\n"
                                "[00:05.00]셋\n"));
        doc->EnterLines({QStringLiteral("x")});
        QVERIFY(m_editor->frame->ImportLrcFile(QFile::encodeName(out)));
        QCOMPARE(Rows(doc), imported);
    }

    // The file's titles fill only the fields the song lacks, and the save screen shows them.
    void importFillsOnlyEmptyFields() {
        CMyEditorDoc* doc = m_editor->doc;
        doc->SetFieldText(CMyEditorDoc::Title, QStringLiteral("있는 제목"));
        const QString path = InFolder(QStringLiteral("titles.lrc"));
        QVERIFY(WriteBytes(path, "[ti:다른 제목]\n[al:Café]\n[by:편집자]\n[00:01.00]하나\n"));
        QVERIFY(m_editor->frame->ImportLrcFile(QFile::encodeName(path)));
        QCOMPARE(doc->FieldText(CMyEditorDoc::Title), QStringLiteral("있는 제목"));
        QCOMPARE(doc->FieldText(CMyEditorDoc::Album), QStringLiteral("Café"));
        QCOMPARE(doc->FieldText(CMyEditorDoc::Editor), QStringLiteral("편집자"));
        QCOMPARE(m_editor->frame->SavingView()->Control<QLineEdit>(CSavingView::IdAlbum)->text(),
                 QStringLiteral("Café"));
    }

    // 2,000 stamps on one text of 990 KB, imported with Ctrl+L's own call, in a child process
    // whose memory may grow by 256 MiB: the texts are bounded in all, not copied per stamp.
    void aLongTextOnManyStampsIsImportedInBoundedMemory() {
        QByteArray lrc("[00:01.00]first\n");
        for (int i = 0; i < 2000; ++i)
            lrc += "[00:" + QByteArray::number(10 + i % 50) + ".00]";
        lrc += QByteArray(990000, 'x') + "\n";
        const QString path = InFolder(QStringLiteral("long.lrc"));
        QVERIFY(WriteBytes(path, lrc));
        QVERIFY(testlimits::WithinAddressSpace(std::size_t{256} << 20, [&] {
            if (!m_editor->frame->ImportLrcFile(QFile::encodeName(path)))
                return false;
            const CTimingListModel& lines = m_editor->doc->Lines();
            qsizetype text = 0;
            for (int i = 0; i < lines.Count(); ++i)
                text += lines.Text(i).size();
            return lines.Count() > 1 && lines.Text(0) == QStringLiteral("first") &&
                   std::size_t(text) <= lyrics::kMaxLrcText;
        }));
    }

    void importAndExportFailuresChangeNothing() {
        CMyEditorDoc* doc = m_editor->doc;
        doc->EnterLines({QStringLiteral("keep")});
        const LinePairs before = Rows(doc);
        const QString untimed = InFolder(QStringLiteral("untimed.lrc"));
        QVERIFY(WriteBytes(untimed, "[ti:only a title]\nno stamps here\n"));
        // The two paths fail differently: one file can be read but has no time stamp, the other
        // does not exist. A new answer object in each round makes asked start afresh.
        for (const QString& path : {untimed, InFolder(QStringLiteral("missing.lrc"))}) {
            MessageBoxAnswer warned(QMessageBox::Ok);
            QVERIFY(!m_editor->frame->ImportLrcFile(QFile::encodeName(path)));
            QVERIFY(warned.asked);
            QVERIFY2(warned.text.contains(QStringLiteral("LRC")), qPrintable(warned.text));
            QCOMPARE(Rows(doc), before);
        }
        // A folder in the file's place is left alone and reported.
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("taken.lrc")));
        MessageBoxAnswer warned(QMessageBox::Ok);
        QVERIFY(!m_editor->frame->ExportLrcFile(
            QFile::encodeName(InFolder(QStringLiteral("taken.lrc")))));
        QVERIFY(warned.text.startsWith(QStringLiteral("LRC 파일을 저장하지 못했습니다.")));
        QVERIFY(QFileInfo(InFolder(QStringLiteral("taken.lrc"))).isDir());
    }

    void buttonsAndKeysOnTheTimingScreen() {
        CMainFrame* frame = m_editor->frame;
        QPushButton* import = frame->ImportLrcButton();
        QPushButton* exportButton = frame->ExportLrcButton();
        QCOMPARE(import->text(), QStringLiteral("LRC 가져오기"));
        QCOMPARE(exportButton->text(), QStringLiteral("LRC 내보내기"));
        QVERIFY(!import->toolTip().isEmpty() && !exportButton->toolTip().isEmpty());
        QVERIFY(!import->isVisible());
        frame->ShowTimingScreen();
        QVERIFY(import->isVisible() && exportButton->isVisible());
        // The key opens the import dialog, next to the song; Escape leaves everything as it was.
        const LinePairs before = Rows(m_editor->doc);
        bool asked = false;
        // The timer is started before the key press because keyClick does not return while the
        // modal dialog runs. It fires inside the dialog's own event loop, notes the title and
        // rejects the dialog.
        QTimer::singleShot(50, [&asked] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                asked = dialog->windowTitle() == QStringLiteral("LRC 가져오기");
                dialog->reject();
            }
        });
        QTest::keyClick(frame, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(asked);
        QCOMPARE(Rows(m_editor->doc), before);
        frame->ShowScreen(CMainFrame::SaveScreen);
        QVERIFY(!import->isVisible());
    }
};

QTEST_MAIN(TestLrcFiles)
#include "test_lrcfiles.moc"

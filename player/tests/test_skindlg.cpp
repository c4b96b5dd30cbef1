// The skin list: what a rescan lists and skips, applying by button and double-click, nothing
// without a selection, "basic.htm" applied at start.
#include "SkinsFixture.h"
#include "player/windows/SkinDlg.h"
#include "widgets/IconButton.h"

#include <QListWidget>
#include <QMap>
#include <QTemporaryDir>

// Runs the skin list dialog against a Skins folder on disk and checks which skins it lists, which
// it applies and which it marks. Each test fills the folder through the fixture first, because the
// dialog is expected to have its rows and to have applied "basic.htm" as soon as it is
// constructed. Applied paths and hide requests are read back from the counting operations object,
// rows and paths from the dialog itself. Rows follow the file system's order, so tests find them
// by title or path, not by a fixed index.
class SkinDlgTest : public QObject {
    Q_OBJECT
private slots:
    // Qt needs this call when resources are linked in from a static library, where they may not
    // register themselves.
    void initTestCase() { Q_INIT_RESOURCE(player); }

    void listsTemplates() {
        CSkinsFixture skins;
        for (const char* name : {"MAIN.HTM", "Page.htm", "night.htm", "notes.txt", "old.html"}) {
            skins.Write(name, "VOXLIRO");
        }
        // A directory with a template's name is expected in the list too: entries go by name, not
        // by being regular files.
        QVERIFY(QDir().mkpath(skins.SkinPath("folder.htm")));
        // Where file names are case-sensitive, this leaves MAIN.HTM alone, so its absence from the
        // titles shows that upper case does not get it listed.
        QFile::remove(skins.SkinPath("main.htm"));
        CountingOperations operations;
        CSkinDlg list(operations, QDir::currentPath() + "/Skins", nullptr);
        QCOMPARE(list.size(), QSize(171, 252));
        // Exactly one entry: construction applies the start skin once, with no row selected.
        QCOMPARE(operations.applied, QStringList{skins.SkinPath("basic.htm")});

        // In the file system's order: compare as sets, and each title with its own path.
        QStringList titles;
        for (int i = 0; i < list.TitleList()->count(); ++i) {
            titles << list.TitleList()->item(i)->text();
            // Title plus ".htm" gives the path only because no template here has a title of its
            // own; value() yields an empty string for a missing path, so a short list fails the
            // comparison.
            QCOMPARE(list.Paths().value(i), skins.SkinPath(qPrintable(titles.last() + ".htm")));
        }
        QCOMPARE(list.Paths().size(), titles.size());
        titles.sort();
        QCOMPARE(titles, (QStringList{"basic", "folder", "night"}));
        QCOMPARE(list.TitleList()->selectedItems().size(), 0);

        // A template added meanwhile shows at the next rescan; the selection is gone.
        list.TitleList()->setCurrentRow(0);
        skins.Write("quiet.htm", "VOXLIRO");
        list.RefreshSkinList();
        QCOMPARE(list.TitleList()->count(), 4);
        QCOMPARE(list.TitleList()->selectedItems().size(), 0);
    }

    void appliesSelection() {
        CSkinsFixture skins;
        skins.Write("night.htm", "VOXLIRO");
        CountingOperations operations;
        CSkinDlg list(operations, QDir::currentPath() + "/Skins", nullptr);
        QListWidget* titles = list.TitleList();

        // Nothing selected: neither the button nor a double-click changes anything.
        list.ApplyButton()->click();
        // The signal carries a valid item while nothing is selected, so the handler has to go by
        // the selection, not by the item it is given.
        emit titles->itemDoubleClicked(titles->item(0));
        QCOMPARE(operations.applied, QStringList{skins.SkinPath("basic.htm")});

        const auto row = [titles](const char* title) {
            const auto found = titles->findItems(QLatin1String(title), Qt::MatchExactly);
            return found.isEmpty() ? nullptr : found.first();
        };
        QVERIFY(row("night") && row("basic"));
        titles->setCurrentItem(row("night"));
        list.ApplyButton()->click();
        QCOMPARE(operations.applied.last(), skins.SkinPath("night.htm"));
        titles->setCurrentItem(row("basic"));
        emit titles->itemDoubleClicked(titles->currentItem());
        QCOMPARE(operations.applied.last(), skins.SkinPath("basic.htm"));
        // Three in all: basic at start, night by the button, basic by the double-click.
        QCOMPARE(operations.applied.size(), 3);

        list.CloseButton()->click();
        QCOMPARE(operations.hideSkinList, 1);
    }

    // Each template under its own title (its <title>, whitespace folded; else its file name,
    // also for a link that leads out of the Skins folder), the one in force marked.
    void titlesAndTheSkinInForce() {
        CSkinsFixture skins;
        skins.Write("night.htm", "<HTML><HEAD><TITLE> \xb9\xe3 \r\n \xc7\xcf\xb4\xc3 </TITLE>"
                                 "</HEAD><BODY>VOXLIRO</BODY></HTML>");
        skins.Write("empty.htm", "<title> </title>VOXLIRO");
        QTemporaryDir outside;
        QFile title(outside.filePath("away.htm"));
        QVERIFY(title.open(QIODevice::WriteOnly));
        title.write("<title>away</title>");
        title.close();
        // The target's title is "away", yet the row must read "link".
        QVERIFY(QFile::link(title.fileName(), skins.SkinPath("link.htm")));
        CountingOperations operations;
        CSkinDlg list(operations, QDir::currentPath() + "/Skins", nullptr);
        QMap<QString, QString> shown; // path -> title
        for (int i = 0; i < list.TitleList()->count(); ++i) {
            shown[list.Paths()[i]] = list.TitleList()->item(i)->text();
        }
        QCOMPARE(shown.value(skins.SkinPath("night.htm")), QStringLiteral("밤 하늘"));
        QCOMPARE(shown.value(skins.SkinPath("empty.htm")), QStringLiteral("empty"));
        QCOMPARE(shown.value(skins.SkinPath("link.htm")), QStringLiteral("link"));
        QCOMPARE(shown.value(skins.SkinPath("basic.htm")), QStringLiteral("basic"));

        // If no row is in force and the index is -1, value() gives an empty path and the
        // comparison fails without an out-of-range access.
        const auto inForce = [&list] { return list.Paths().value(list.RowInForce()); };
        QCOMPARE(inForce(), skins.SkinPath("basic.htm"));
        const int night = list.Paths().indexOf(skins.SkinPath("night.htm"));
        list.TitleList()->setCurrentRow(night);
        list.ApplySelectedSkin();
        QCOMPARE(inForce(), skins.SkinPath("night.htm"));
        QVERIFY(list.TitleList()->item(night)->font().bold());
        QVERIFY(!list.TitleList()
                     ->item(list.Paths().indexOf(skins.SkinPath("basic.htm")))
                     ->font()
                     .bold());
        list.RefreshSkinList(); // the mark stays over a rescan
        QCOMPARE(inForce(), skins.SkinPath("night.htm"));
        // The row is looked up again, as a rescan may renumber the rows.
        QVERIFY(list.TitleList()->item(list.RowInForce())->font().bold());
    }

    void noSkinsFolder() {
        CSkinsFixture skins;
        QVERIFY(QDir(skins.Skins()).removeRecursively());
        CountingOperations operations;
        CSkinDlg list(operations, QDir::currentPath() + "/Skins", nullptr);
        QCOMPARE(list.TitleList()->count(), 0);
        list.ApplySelectedSkin();
        // The start skin is passed on even though its file is gone, and applying from an empty
        // list adds nothing.
        QCOMPARE(operations.applied, QStringList{skins.SkinPath("basic.htm")});
    }
};

QTEST_MAIN(SkinDlgTest)
#include "test_skindlg.moc"

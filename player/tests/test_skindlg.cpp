// The skin list: what a rescan lists and skips, applying by button and double-click, nothing
// without a selection, "basic.htm" applied at start.
#include "SkinsFixture.h"
#include "player/windows/SkinDlg.h"
#include "widgets/IconButton.h"

#include <QListWidget>

class SkinDlgTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(player); }

    void listsTemplates() {
        CSkinsFixture skins;
        for (const char* name : {"MAIN.HTM", "Page.htm", "night.htm", "notes.txt", "old.html"}) {
            skins.Write(name, "VOXLIRO");
        }
        QVERIFY(QDir().mkpath(skins.SkinPath("folder.htm")));
        QFile::remove(skins.SkinPath("main.htm"));
        CountingOperations operations;
        CSkinDlg list(operations, QDir::currentPath() + "/Skins", nullptr);
        QCOMPARE(list.size(), QSize(171, 252));
        QCOMPARE(operations.applied, QStringList{skins.SkinPath("basic.htm")});

        // In the file system's order: compare as sets, and each title with its own path.
        QStringList titles;
        for (int i = 0; i < list.TitleList()->count(); ++i) {
            titles << list.TitleList()->item(i)->text();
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
        QCOMPARE(operations.applied.size(), 3);

        list.CloseButton()->click();
        QCOMPARE(operations.hideSkinList, 1);
    }

    void noSkinsFolder() {
        CSkinsFixture skins;
        QVERIFY(QDir(skins.Skins()).removeRecursively());
        CountingOperations operations;
        CSkinDlg list(operations, QDir::currentPath() + "/Skins", nullptr);
        QCOMPARE(list.TitleList()->count(), 0);
        list.ApplySelectedSkin();
        QCOMPARE(operations.applied, QStringList{skins.SkinPath("basic.htm")});
    }
};

QTEST_MAIN(SkinDlgTest)
#include "test_skindlg.moc"

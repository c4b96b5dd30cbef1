#include "player/windows/SkinDlg.h"

#include "player/windows/ListLook.h"
#include "player/windows/PlayerOperations.h"
#include "widgets/IconButton.h"

#include <QBitmap>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>

namespace {

// Image 0 of the list: bitmap 137 with white as the transparent colour.
QIcon RowIcon() {
    QPixmap pixmap(QStringLiteral(":/player/bitmap/137"));
    pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    return QIcon(pixmap);
}

QListWidget* MakeTitleList(QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("1117"));
    list->setGeometry(8, 24, 155, 192);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setIconSize(QSize(16, 16));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SetListLook(list);
    // Track selection: the row under a resting pointer becomes selected.
    list->setMouseTracking(true);
    QObject::connect(list, &QListWidget::itemEntered, list,
                     [list](QListWidgetItem* item) { list->setCurrentItem(item); });
    return list;
}

} // namespace

CSkinDlg::CSkinDlg(CPlayerOperations& player, const QString& skinsFolder, QWidget* owner)
    : CCompanionWindow({234, QSize(171, 252), 1116, QPoint(158, 3)}, owner,
                       [&player] { player.HideSkinList(); }),
      m_player(player), m_skinsFolder(skinsFolder), m_titles(MakeTitleList(this)) {
    m_apply = AddButton(1071, QRect(6, 227, 55, 18), 238, 239, QStringLiteral("스킨 적용"));
    connect(m_apply, &CIconButton::clicked, this, [this] { ApplySelectedSkin(); });
    connect(m_titles, &QListWidget::itemDoubleClicked, this, [this] { ApplySelectedSkin(); });
    RefreshSkinList();
    m_player.ApplySkin(m_skinsFolder + QStringLiteral("/basic.htm"));
}

void CSkinDlg::RefreshSkinList() {
    m_titles->clear();
    m_paths.clear();
    const QString& folder = m_skinsFolder;
    const QIcon icon = RowIcon();
    // Entries as the file system lists them; their kind is not looked at.
    QDirIterator entries(folder, {QStringLiteral("*.htm")},
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString title = entry.completeBaseName();
        if (title.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0 ||
            title.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        m_titles->addItem(new QListWidgetItem(icon, title));
        m_paths.append(folder + QLatin1Char('/') + entry.fileName());
    }
}

void CSkinDlg::ApplySelectedSkin() {
    const int row = m_titles->currentRow();
    if (row < 0 || !m_titles->currentItem()->isSelected()) {
        return;
    }
    m_player.ApplySkin(m_paths.value(row));
}

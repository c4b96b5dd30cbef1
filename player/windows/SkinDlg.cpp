/*
 * Lists the skin templates of a folder by title and puts the chosen one into force through
 * CPlayerOperations. RefreshSkinList fills the rows and, in step with them, m_paths, so a row
 * number finds its file. The button and a double click both go through ApplySelectedSkin to Apply,
 * which records the path, tells the player and has MarkInForce highlight the row. Construction
 * ends by applying basic.htm, so the player must be able to take ApplySkin by then.
 */
#include "player/windows/SkinDlg.h"

#include "platform/CheckedFile.h"
#include "platform/CodePage.h"
#include "player/windows/ListLook.h"
#include "player/windows/PlayerBitmap.h"
#include "player/windows/PlayerOperations.h"
#include "widgets/IconButton.h"

#include <QBitmap>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>

namespace {

// Image 0 of the list: bitmap 137 with white as the transparent colour.
QIcon RowIcon() {
    QPixmap pixmap = PlayerBitmap(137, 1.0);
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
    // Qt emits itemEntered without a pressed button only while mouse tracking is on, hence the
    // call above.
    QObject::connect(list, &QListWidget::itemEntered, list,
                     [list](QListWidgetItem* item) { list->setCurrentItem(item); });
    return list;
}

// A title is read from the head of the file; a skin is a few KB.
constexpr qint64 MaxTitleRead = 64 * 1024;

// What a template calls itself: the text of its <title> (CP949, whitespace folded), else its
// file name. Only a regular file inside the Skins folder is read, as the pane reads templates.
QString TemplateTitle(const QFileInfo& entry, const QString& folder) {
    QString fallback = entry.completeBaseName();
    // Canonical paths have their symbolic links resolved, so a link leading out of the folder
    // fails the test and shows its file name. The closing slash matters: without it a sibling
    // "Skins2" would pass as being inside "Skins".
    const QString inside = QFileInfo(folder).canonicalFilePath() + QLatin1Char('/');
    if (!entry.canonicalFilePath().startsWith(inside)) {
        return fallback;
    }
    const std::optional<QByteArray> bytes =
        ReadRegularFile(QFile::encodeName(entry.filePath()), MaxTitleRead);
    if (!bytes) {
        return fallback;
    }
    // The search runs on a lower-case copy so that <TITLE> matches as well. Lowering changes no
    // lengths, so the positions found also hold in the original bytes, from which the title is
    // cut.
    const QByteArray lower = bytes->toLower();
    const qsizetype open = lower.indexOf("<title");
    const qsizetype start = open < 0 ? -1 : lower.indexOf('>', open);
    // In "<TITLE>My  Skin</TITLE>" the tag closes at 6 and the end tag starts at 15, so 8 bytes
    // are taken from 7 and folded to "My Skin". Looking for '>' separately allows attributes in
    // the tag. A missing piece carries -1 down to the fallback.
    const qsizetype end = start < 0 ? -1 : lower.indexOf("</title", start);
    if (end < 0) {
        return fallback;
    }
    const QString title =
        FromAnsi(bytes->mid(start + 1, end - start - 1).toStdString()).simplified();
    return title.isEmpty() ? fallback : title;
}

} // namespace

CSkinDlg::CSkinDlg(CPlayerOperations& player, const QString& skinsFolder, QWidget* owner)
    : CCompanionWindow({234, QSize(171, 252), 1116, QPoint(158, 3), "VOXLIRO 스킨 목록"}, owner,
                       [&player] { player.HideSkinList(); }),
      m_player(player), m_skinsFolder(skinsFolder), m_titles(MakeTitleList(this)) {
    m_apply = AddButton(1071, QRect(6, 227, 55, 18), 238, 239, QStringLiteral("스킨 적용"));
    connect(m_apply, &CIconButton::clicked, this, [this] { ApplySelectedSkin(); });
    connect(m_titles, &QListWidget::itemDoubleClicked, this, [this] { ApplySelectedSkin(); });
    // The rows must exist before Apply, whose MarkInForce goes through them to highlight the
    // default skin.
    RefreshSkinList();
    Apply(m_skinsFolder + QStringLiteral("/basic.htm"));
}

void CSkinDlg::Apply(const QString& path) {
    m_inForce = path;
    m_player.ApplySkin(path);
    MarkInForce();
}

void CSkinDlg::MarkInForce() {
    const int inForce = RowInForce();
    for (int row = 0; row < m_titles->count(); ++row) {
        QListWidgetItem* item = m_titles->item(row);
        QFont font = item->font();
        font.setBold(row == inForce);
        item->setFont(font);
        // The empty brush clears the row's own colour, so a row that was in force before looks
        // like the others again.
        item->setForeground(row == inForce ? QBrush(Qt::black) : QBrush());
        item->setData(Qt::AccessibleDescriptionRole,
                      row == inForce ? QStringLiteral("사용 중") : QString());
    }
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
        const QString name = entry.completeBaseName();
        // Templates named page or main, in any case, are left out before either append, which
        // keeps m_titles and m_paths the same length.
        if (name.compare(QLatin1String("page"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("main"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        m_titles->addItem(new QListWidgetItem(icon, TemplateTitle(entry, folder)));
        m_paths.append(folder + QLatin1Char('/') + entry.fileName());
    }
    MarkInForce();
}

void CSkinDlg::ApplySelectedSkin() {
    const int row = m_titles->currentRow();
    // A current row need not be selected, so both are checked. The row test comes first because
    // currentItem() is null when there is no current row.
    if (row < 0 || !m_titles->currentItem()->isSelected()) {
        return;
    }
    Apply(m_paths.value(row));
}

/*
 * Builds the licence page from a window template, fills in the agreement text from the program's
 * resources and shows where the suite will go. The constructor starts with the default folder;
 * OnChange swaps in a folder made by FolderFor. The label and m_installFolder are set together, so
 * the folder shown is the one InstallFolder() returns.
 */
#include "installer/LicenseDlg.h"

#include "platform/SpecialFolders.h"
#include "platform/SuiteLayout.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QTextEdit>

using namespace ControlStyle;

CLicenseDlg::CLicenseDlg(QWidget* parent) : QDialog(parent), m_controls(this) {
    // Must run before the ":/" path below is opened: resources linked in from a static library do
    // not register themselves.
    Q_INIT_RESOURCE(installer);
    setWindowTitle(QStringLiteral("사용권 계약"));
    m_controls.Build(Template());
    setFixedSize(m_controls.Template().PixelSize());
    QFile agreement(QStringLiteral(":/installer/license.txt"));
    agreement.open(QIODevice::ReadOnly);
    m_controls.Control<QTextEdit>(IdAgreement)
        ->setPlainText(QString::fromUtf8(agreement.readAll()));
    m_installFolder = CSpecialFolders::DefaultInstallFolder();
    m_controls.Control<QLabel>(IdFolder)->setText(m_installFolder);
    m_controls.OnClicked(IdChange, this, &CLicenseDlg::OnChange);
    // Ids 1 and 2 are the agree and cancel buttons in Template().
    connect(m_controls.Control<QAbstractButton>(1), &QAbstractButton::clicked, this,
            &QDialog::accept);
    connect(m_controls.Control<QAbstractButton>(2), &QAbstractButton::clicked, this,
            &QDialog::reject);
}

CWindowTemplate CLicenseDlg::Template() {
    CWindowTemplate t;
    t.id = 129;
    t.size = QSize(280, 236);
    t.controls = {
        {IdAgreement, ControlKind::Edit, QString(), QRect(7, 7, 266, 148),
         Multiline | ReadOnly | VScroll | Border},
        {-1, ControlKind::GroupBox, QStringLiteral("설치디렉토리"), QRect(7, 160, 266, 38), None},
        {IdFolder, ControlKind::Static, QString(), QRect(14, 175, 200, 14), Sunken},
        {IdChange, ControlKind::Button, QStringLiteral("변경"), QRect(220, 175, 46, 14), None},
        {1, ControlKind::Button, QStringLiteral("사용권 계약서에 동의하며 설치를 시작합니다."),
         QRect(7, 208, 200, 20), DefaultButton},
        {2, ControlKind::Button, QStringLiteral("취소"), QRect(213, 208, 60, 20), None},
    };
    return t;
}

QString CLicenseDlg::FolderFor(const QString& chosen) {
    QString folder = QDir::cleanPath(chosen);
    // cleanPath drops a trailing slash except on the root, so "/home/u/Apps/" needs one added
    // while "/" would become "//voxliro".
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + SuiteLayout::FolderName;
}

void CLicenseDlg::OnChange() {
    const QString chosen =
        QFileDialog::getExistingDirectory(this, QStringLiteral("설치할 폴더를 선택하세요."),
                                          QDir::homePath(), QFileDialog::ShowDirsOnly);
    // The chooser was cancelled: the earlier folder stays.
    if (chosen.isEmpty())
        return;
    m_installFolder = FolderFor(chosen);
    m_controls.Control<QLabel>(IdFolder)->setText(m_installFolder);
}

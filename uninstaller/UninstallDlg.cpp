/*
 * Either asks for confirmation and hands over to a copy of the program in the stage folder, or,
 * when already working there, removes what the list names and reports the outcome. The working
 * folder alone decides which half runs, so one program serves both stages. Questions and results
 * appear as message boxes over the small window, while the file work is left to CUninstallation.
 */
#include "uninstaller/UninstallDlg.h"

#include "platform/SpecialFolders.h"
#include "uninstaller/Uninstallation.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>

using namespace ControlStyle;

namespace {
const QString Title = QStringLiteral("VOXLIRO_UNINSTALL");
} // namespace

CUninstallDlg::CUninstallDlg() : QDialog(nullptr), m_controls(this) {
    // Must come before the icon is loaded: resources linked in from a static library are not
    // registered by themselves.
    Q_INIT_RESOURCE(uninstaller);
    setWindowTitle(Title);
    setWindowIcon(QIcon(QStringLiteral(":/uninstaller/128.png")));
    m_controls.Build(Template());
    setFixedSize(m_controls.Template().PixelSize());
}

CWindowTemplate CUninstallDlg::Template() {
    CWindowTemplate t;
    t.id = 102;
    t.size = QSize(160, 44);
    t.controls = {
        {-1, ControlKind::Label, QStringLiteral("VOXLIRO Uninstall!"), QRect(10, 16, 140, 10),
         Center},
        {1, ControlKind::Button, QStringLiteral("확인"), QRect(20, 30, 50, 12), Hidden},
        {2, ControlKind::Button, QStringLiteral("취소"), QRect(90, 30, 50, 12), Hidden},
    };
    return t;
}

void CUninstallDlg::Run() {
    // Runs in both stages and ahead of the question, so the programs are asked to close even if
    // the answer is then No.
    CUninstallation::CloseRunningPrograms();
    const QString stage = CSpecialFolders::UninstallStage();
    // The program's own folder is the installation folder; the second stage runs in the stage
    // folder.
    if (CUninstallation::IsSecondStage(QDir::currentPath(), stage))
        RemoveAndReport(stage);
    else
        AskAndStartSecondStage(QCoreApplication::applicationDirPath(), stage);
    close();
}

void CUninstallDlg::AskAndStartSecondStage(const QString& installFolder, const QString& stage) {
    if (QMessageBox::question(this, Title,
                              QStringLiteral("VOXLIRO를 시스템에서 제거 하시겠습니까?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // The order matters: the stage folder must hold the program and the list before the copy is
    // started, and a failed write starts nothing.
    if (!CUninstallation::WriteRemovalList(installFolder, stage) ||
        !CUninstallation::StartSecondStage(stage)) {
        QMessageBox::warning(this, Title,
                             QStringLiteral("제거 목록을 %1 폴더에 쓰지 못해 제거할 수 "
                                            "없습니다.")
                                 .arg(stage));
    }
}

void CUninstallDlg::RemoveAndReport(const QString& stage) {
    const CUninstallation::Result result = CUninstallation::RemoveListed(stage);
    if (!result.listFound)
        return; // a copy left in the stage folder by an earlier run ends silently
    // The removal is reported as done only when the list named something and all of it went.
    const bool removed = result.entries > 0 && result.failed.isEmpty();
    QString text = removed ? QStringLiteral("VOXLIRO를 제거 했습니다.")
                           : QStringLiteral("VOXLIRO를 모두 제거하지 못했습니다.");
    // Also reached when the list exists but cannot be read, since RemoveListed() then parses an
    // empty text and counts 0 entries.
    if (result.entries == 0)
        text += QStringLiteral("\n\n제거 목록에 지울 항목이 없어 아무것도 지우지 않았습니다.");
    if (!result.failed.isEmpty())
        text += QStringLiteral("\n\n지우지 못한 항목:\n") + result.failed.join('\n');
    // Holds overlong lines turned down by the parser as well as entries turned down by
    // CInstalledPlaces::Refusal().
    if (!result.refused.isEmpty()) {
        text += QStringLiteral("\n\n제거 목록에서 설치 프로그램이 만들지 않은 "
                               "항목은 지우지 않았습니다:\n") +
                result.refused.join('\n');
    }
    QMessageBox box(removed ? QMessageBox::Information : QMessageBox::Warning, Title, text,
                    QMessageBox::Ok, this);
    box.exec();
}

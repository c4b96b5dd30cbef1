/*
 * Shows one installation from the licence page to its result and owns the thread that does the
 * work. Start passes the chosen folder to StartWorker, and the worker's signals come back to
 * SetStatus and SetFinished on the window's thread. The Cancel button (id 2) doubles as state:
 * reject closes the window while it is enabled, and SetFinished disables it in favour of OK (id
 * 1). Both reject and the destructor wait for the worker, so the thread does not outlive the
 * window.
 */
#include "installer/InstallDlg.h"

#include "installer/LicenseDlg.h"
#include "installer/SetupThread.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>

using namespace ControlStyle;

CInstallDlg::CInstallDlg() : QDialog(nullptr), m_controls(this) {
    // Registers the resource before the icon and picture paths below are looked up; one linked in
    // from a static library is not found otherwise.
    Q_INIT_RESOURCE(installer);
    // A title bar without text and without system menu, minimise or close boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(QString());
    setWindowIcon(QIcon(QStringLiteral(":/installer/128.png")));
    auto* picture = new QLabel;
    picture->setPixmap(QPixmap(QStringLiteral(":/installer/132.png")));
    m_controls.Bind(IdPicture, picture);
    m_controls.Build(Template());
    setFixedSize(m_controls.Template().PixelSize());
    // The picture keeps its own size in pixels whatever the font's base units are.
    picture->setGeometry(0, 0, 300, 120);
    connect(m_controls.Control<QAbstractButton>(1), &QAbstractButton::clicked, this,
            &QDialog::accept);
    connect(m_controls.Control<QAbstractButton>(2), &QAbstractButton::clicked, this,
            &QDialog::reject);
    m_controls.Control(1)->setEnabled(false);
}

CInstallDlg::~CInstallDlg() {
    if (m_worker) {
        m_worker->requestInterruption();
        m_worker->wait();
    }
}

CWindowTemplate CInstallDlg::Template() {
    CWindowTemplate t;
    t.id = 102;
    t.size = QSize(172, 108);
    // The status label has to stay inside the group box: x 10 to 118 within 4 to 122, y 85 to 97
    // within 72 to 103.
    t.controls = {
        {IdPicture, ControlKind::Label, QString(), QRect(0, 0, 172, 69), None},
        {-1, ControlKind::GroupBox, QStringLiteral("설치정보"), QRect(4, 72, 118, 31), None},
        {IdStatus, ControlKind::Label, QString(), QRect(10, 85, 108, 12), None},
        {1, ControlKind::Button, QStringLiteral("확인"), QRect(126, 75, 42, 13), DefaultButton},
        {2, ControlKind::Button, QStringLiteral("취소"), QRect(126, 90, 42, 13), None},
    };
    return t;
}

bool CInstallDlg::Start() {
    CLicenseDlg license(this);
    if (license.exec() != QDialog::Accepted)
        return false;
    // Set before the worker starts, so that its queued texts replace this one.
    SetStatus(QStringLiteral("설치준비중..."));
    StartWorker(license.InstallFolder());
    return true;
}

void CInstallDlg::StartWorker(const QString& installFolder) {
    if (m_worker)
        return; // only one worker is ever started
    m_worker = std::make_unique<CSetupThread>(installFolder);
    connect(m_worker.get(), &CSetupThread::StatusChanged, this, &CInstallDlg::SetStatus,
            Qt::QueuedConnection);
    connect(m_worker.get(), &CSetupThread::Done, this, &CInstallDlg::SetFinished,
            Qt::QueuedConnection);
    m_worker->start();
    // A worker that has already ended counts as finished, so neither state means the thread did
    // not start. Without it reject closes at once.
    if (!m_worker->isRunning() && !m_worker->isFinished()) {
        m_worker.reset();
        QMessageBox::critical(this, windowTitle(),
                              QStringLiteral("Thread could not be created.\n"));
    }
}

QString CInstallDlg::Status() const {
    return m_controls.Control<QLabel>(IdStatus)->text();
}

void CInstallDlg::SetStatus(const QString& text) {
    m_controls.Control<QLabel>(IdStatus)->setText(text);
}

void CInstallDlg::SetFinished(const QStringList& failures, bool installed) {
    m_controls.Control(2)->setEnabled(false);
    m_controls.Control(1)->setEnabled(true);
    // A disabled button cannot take the focus, so this follows the enabling.
    m_controls.Control(1)->setFocus();
    if (installed && failures.isEmpty()) {
        SetStatus(QStringLiteral("VOXLIRO를 설치하였습니다."));
        return;
    }
    QString text;
    if (installed) {
        SetStatus(QStringLiteral("설치 중 %1개 단계가 실패했습니다.").arg(failures.size()));
        text = QStringLiteral("VOXLIRO를 설치했지만 %1개 단계가 실패했습니다. "
                              "이 단계의 파일은 설치되지 않았습니다.")
                   .arg(failures.size());
    } else {
        SetStatus(QStringLiteral("VOXLIRO를 설치하지 못했습니다."));
        text = QStringLiteral("VOXLIRO를 설치하지 못했습니다. 프로그램을 설치 폴더에 놓을 수 "
                              "없어 이번 설치에서 만든 파일과 폴더를 지웠습니다.");
    }
    // open() returns at once, so the box lives on the heap and deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("VOXLIRO_INSTALL"), text,
                                QMessageBox::Ok, this);
    box->setDetailedText(failures.join('\n'));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CInstallDlg::reject() {
    // Once the installation has ended only OK closes the window.
    if (!m_controls.Control(2)->isEnabled())
        return;
    if (m_worker) {
        // The worker stops at its next file or while a desktop tool runs, and takes back what
        // this run made.
        m_worker->requestInterruption();
        // Blocks the window's thread until the worker has undone its work; the worker can still
        // end, as its queued signals wait for no reply.
        m_worker->wait();
    }
    QDialog::reject();
}

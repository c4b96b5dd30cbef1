/*
 * Measures how late a user taps to a click sound. Start copies the sound out of the resources,
 * opens a player on it and starts a 20 ms poll; Tap hands the player's position to m_meter; Poll
 * calls Finish once the sound has ended, which drops the player and shows the lag. Outside Start,
 * m_player is set only during a run, and the other methods test it to know whether one is going
 * on.
 */
#include "editor/ReactionDialog.h"

#include "playback/PreviewPlayer.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CReactionDialog::CReactionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("박자 맞추기"));
    auto* layout = new QVBoxLayout(this);
    auto* help = new QLabel(QStringLiteral(
        "'시작'을 누르면 딸깍 소리가 여덟 번 납니다.\n소리가 들릴 때마다 Space 키나 '탭' 단추를 "
        "누르세요.\n누른 때가 소리보다 늦은 만큼을 반응 보정으로 씁니다."));
    layout->addWidget(help);
    m_status = new QLabel(QStringLiteral("아직 재지 않았습니다."));
    m_status->setAccessibleName(QStringLiteral("측정 결과"));
    layout->addWidget(m_status);
    m_start = new QPushButton(QStringLiteral("시작"));
    m_tap = new QPushButton(QStringLiteral("탭"));
    m_tap->setEnabled(false);
    m_tap->setMinimumHeight(48);
    layout->addWidget(m_start);
    layout->addWidget(m_tap);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_accept = buttons->button(QDialogButtonBox::Ok);
    m_accept->setText(QStringLiteral("적용"));
    // Stays off until a run yields a lag, so the dialog can't be accepted without a value.
    m_accept->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_start, &QPushButton::clicked, this, &CReactionDialog::Start);
    // Takes pressed because clicked comes on release and would add the time the button is held to
    // the lag.
    connect(m_tap, &QPushButton::pressed, this, &CReactionDialog::Tap);
    m_poll.setInterval(20);
    connect(&m_poll, &QTimer::timeout, this, &CReactionDialog::Poll);
    m_start->setFocus();
}

CReactionDialog::~CReactionDialog() {
    // Closing the dialog during a run skips Finish, so the player may still be open here.
    if (m_player) {
        m_player->Close();
    }
}

void CReactionDialog::Start() {
    const QString path = m_folder.filePath(QStringLiteral("clicks.mp3"));
    // The player takes a file path, so the resource is written to the temporary folder; a repeated
    // run finds it there and skips the copy.
    if (!QFile::exists(path) && !QFile::copy(QStringLiteral(":/editor/sound/clicks"), path)) {
        m_status->setText(QStringLiteral("소리를 준비하지 못했습니다."));
        return;
    }
    // The previous run's lags must go first, because a click that already has a lag ignores new
    // taps.
    m_meter.Reset();
    m_accept->setEnabled(false);
    m_player = std::make_unique<CPreviewPlayer>(QFile::encodeName(path).toStdString());
    if (m_player->GetLength() <= 0) {
        m_status->setText(QStringLiteral("소리를 재생하지 못했습니다."));
        m_player.reset();
        return;
    }
    m_player->SeekAndPlay(0);
    m_status->setText(QStringLiteral("소리에 맞춰 누르세요…"));
    m_start->setEnabled(false);
    m_tap->setEnabled(true);
    m_tap->setFocus();
    m_poll.start();
}

void CReactionDialog::Tap() {
    if (!m_player) {
        return;
    }
    m_meter.Tap(m_player->GetPosition());
    m_status->setText(QStringLiteral("%1번 눌렀습니다…").arg(m_meter.Taps()));
}

void CReactionDialog::Poll() {
    if (m_player && m_player->GetPosition() >= m_player->GetLength()) {
        Finish();
    }
}

void CReactionDialog::Finish() {
    m_poll.stop();
    m_player->Close();
    m_player.reset();
    m_start->setEnabled(true);
    m_start->setText(QStringLiteral("다시 하기"));
    m_tap->setEnabled(false);
    if (const std::optional<int> lag = m_meter.Lag()) {
        m_status->setText(QStringLiteral("반응 지연: %1 ms (%2번 맞춤). '적용'을 누르면 씁니다.")
                              .arg(*lag)
                              .arg(m_meter.Taps()));
        m_accept->setEnabled(true);
        m_accept->setFocus();
    } else {
        m_status->setText(
            QStringLiteral("소리에 맞춘 탭이 %1번뿐입니다. 다시 해 보세요.").arg(m_meter.Taps()));
        m_start->setFocus();
    }
}

void CReactionDialog::keyPressEvent(QKeyEvent* event) {
    // Space taps wherever the focus is while the clicks play.
    if (event->key() == Qt::Key_Space && m_player) {
        // A held Space key repeats; the repeats are swallowed so that one press counts as one tap.
        if (!event->isAutoRepeat()) {
            Tap();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

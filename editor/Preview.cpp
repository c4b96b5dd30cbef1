/*
 * Keeps one preview player, its polling timer and a position slider together for a screen. Open
 * measures the song and sets the slider's range; during play Poll refreshes position, and TakeTime
 * then derives currentTime and lastStart from it, so the order matters. Stop undoes all of this.
 * Starting the timer and acting on a seek are left to the owner.
 */
#include "editor/Preview.h"

#include "lyrics/LyricsDocument.h"
#include "playback/PreviewPlayer.h"

#include <QSlider>

CPreview::CPreview() {
    timer.setInterval(100);
    timer.setTimerType(Qt::PreciseTimer);
}

CPreview::~CPreview() {
    Close();
}

void CPreview::SetSlider(QSlider* slider, QObject* receiver, std::function<void()> onSeek) {
    m_slider = slider;
    const auto seek = [this, onSeek = std::move(onSeek)] {
        drag = false;
        onSeek();
    };
    QObject::connect(slider, &QSlider::sliderMoved, receiver, [this] { drag = true; });
    QObject::connect(slider, &QSlider::sliderReleased, receiver, seek);
    // Clicks on the channel, keys and the wheel; a drag ends with the release.
    QObject::connect(slider, &QSlider::actionTriggered, receiver, [slider, seek](int action) {
        // While the thumb is held, its moves also arrive here as SliderMove and are skipped, so a
        // drag seeks once, on release.
        if (action != QAbstractSlider::SliderMove || !slider->isSliderDown()) {
            seek();
        }
    });
}

void CPreview::Open(const QByteArray& path) {
    Close();
    m_player = std::make_unique<CPreviewPlayer>(path.toStdString());
    length = m_player->GetLength();
    lengthTenths = lyrics::StampAt(length).value_or(lyrics::CTime()).Tenths();
    position = 0;
    m_slider->setRange(0, int(lengthTenths));
    // A click beside the thumb moves it by a fifth of the song.
    m_slider->setPageStep(std::max(1, int(lengthTenths / 5)));
    m_slider->setValue(0);
}

void CPreview::Close() {
    if (m_player) {
        m_player->Close();
        m_player.reset();
    }
}

bool CPreview::Stop() {
    if (!m_player) {
        return false;
    }
    Close();
    timer.stop();
    ResetTimes();
    m_slider->setValue(0);
    return true;
}

void CPreview::ResetTimes() {
    position = 0;
    length = 0;
    currentTime = 0;
    lengthTenths = 0;
}

// Needs an open player, and compares with the length that Open took.
bool CPreview::Poll() {
    position = m_player->GetPosition();
    return position == length;
}

void CPreview::TakeTime() {
    currentTime = lyrics::StampAt(position).value_or(lyrics::CTime()).Tenths();
    // The subtraction stops at 0: position 150 with an offset of 200 gives 0, not -50.
    lastStart = lyrics::StampAt(std::max<qint64>(0, position - reactionOffset));
}

void CPreview::TakeTimeNow() {
    if (m_player) {
        position = m_player->GetPosition();
    }
    TakeTime();
}

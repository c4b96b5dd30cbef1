#pragma once
// "박자 맞추기": plays eight clicks and has the user tap Space (or the tap button) on each; the
// median lag measured is offered as the reaction offset, which the dialog's OK takes.

#include "editor/ReactionMeter.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <optional>

class CPreviewPlayer;
class QLabel;
class QPushButton;

class CReactionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CReactionDialog(QWidget* parent = nullptr);
    ~CReactionDialog() override;

    // The lag measured, once the clicks have played and enough taps came.
    std::optional<int> Lag() const { return m_meter.Lag(); }
    QPushButton* TapButton() const { return m_tap; }
    QPushButton* StartButton() const { return m_start; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Start();
    void Tap();
    void Poll();
    void Finish();

    CReactionMeter m_meter;
    QTemporaryDir m_folder; // the clicks as a file the engine can open
    std::unique_ptr<CPreviewPlayer> m_player;
    QTimer m_poll;
    QLabel* m_status = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_tap = nullptr;
    QPushButton* m_accept = nullptr;
};

#pragma once
// The source screen: choose the MP3 file, listen to it, paste the raw lyrics and hand them to the
// timing screen.

#include "editor/FormView.h"
#include "editor/InsetTextEdit.h"
#include "editor/Preview.h"
#include "lyrics/SongFile.h"
#include "widgets/TexturedButton.h"

#include <array>
#include <functional>

class CMyEditorDoc;
class QLineEdit;
class QSlider;

class CSourceView : public CFormView {
    Q_OBJECT
public:
    // Preview states.
    enum { NoPlayer = 0, Playing = 1, Paused = 2 };
    enum { IdOpenMp3 = 1044 };

    explicit CSourceView(CMyEditorDoc& document);
    void OnInitialUpdate() override;

    void StopPreview();
    // The raw lyrics box's text (line breaks CR LF).
    void SetLyricsText(const QString& text);
    QString LyricsText() const;
    // Puts the instructions into the raw lyrics box.
    void ShowHelpText();

    // Makes the document's lines one per non-empty line of the text; the timing screen then
    // comes, ready to play (LinesEntered).
    void LoadLines(const QString& text);
    // The file-choice rule of "MP3 열기" and dropped files: a path ending in mp3, mp2, mp1 or mpg
    // (any case) becomes the song the document works on. False when it does not qualify or
    // cannot be read (the user is told, and the work stays).
    bool TakeMp3File(const QByteArray& path);

    int PreviewState() const { return m_state; }
    // Asked before dropped files open another song; false leaves the work as it is.
    void SetOpenGuard(std::function<bool()> mayOpen) { m_mayOpen = std::move(mayOpen); }
    // "MP3 열기": a song chosen in a dialog becomes the document's (TakeMp3File).
    void OnOpenMp3();

    static const QString HelpText;

signals:
    // "가사 입력" made new lines: on to the timing screen.
    void LinesEntered();

protected:
    void DoDataExchange() override;
    void ConnectMessages() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnLoadLines();
    void OnPlay();
    void OnStop();
    void OnPause();
    void OnTimer();
    void OnSliderOther();
    void OnSongOpened();
    void OnSongNotOpened(const QByteArray& path, lyrics::SaveFailure failure);
    void DropFiles(const QList<QUrl>& urls);

    CMyEditorDoc& m_document;
    CInsetTextEdit m_lyricsBox;
    std::array<CTexturedButton, 5> m_buttons;
    // Kept apart from the box: its events still arrive while the box is being destroyed.
    QWidget* m_lyricsViewport = nullptr;
    QSlider* m_slider = nullptr;
    QLineEdit* m_pathBox = nullptr;

    bool m_fillingBox = false; // the screen itself is changing the lyrics box
    std::function<bool()> m_mayOpen;

    int m_state = NoPlayer;
    CPreview m_preview;
};

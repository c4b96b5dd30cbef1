#pragma once
// The source screen: choose the MP3 file, listen to it, paste the raw lyrics and hand them to the
// timing screen.

#include "editor/FormView.h"

class CSourceView : public CFormView {
    Q_OBJECT
public:
    CSourceView();
    void OnInitialUpdate() override;

    void SetMp3Path(const QString& path);
    QString Mp3Path() const;
    void StopPreview();
    void SetLyricsText(const QString& text);
    void ShowHelpText();

private:
    QString m_mp3Path;
};

#pragma once
// The save screen: the song's tag fields, and the button that writes the timed lyrics and the
// tag into the MP3 file.

#include "editor/FormView.h"

class CSavingView : public CFormView {
    Q_OBJECT
public:
    CSavingView();
    void OnInitialUpdate() override;

    void SetMp3Path(const QString& path);
    QString Mp3Path() const;
    void LoadFromFile();
    void OnSave();

private:
    QString m_mp3Path;
};

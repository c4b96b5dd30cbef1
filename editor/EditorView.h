#pragma once
// The timing screen: plays the song and stamps each lyric line with the moment it starts.

#include "editor/FormView.h"

#include <utility>
#include <vector>

class CEditorView : public CFormView {
    Q_OBJECT
public:
    CEditorView();
    void OnInitialUpdate() override;

    void SetMp3Path(const QString& path);
    QString Mp3Path() const;
    void PrepareTiming();
    void StopPreview();

    // The timing list: start time (tenths of a second, or empty) and lyric text per line.
    int LineCount() const;
    QString LineStart(int i) const;
    QString LineText(int i) const;
    void RemoveAllLines();
    void AppendLine(const QString& start, const QString& text);

private:
    QString m_mp3Path;
    std::vector<std::pair<QString, QString>> m_lines;
};

#pragma once
// The save screen (dialog 132): the song's tag fields, filled from the MP3 file when it is
// opened; "저 장" writes the timed lyrics and an ID3v1 tag into the file and can put a copy of
// it in the Soribada client's shared folder.

#include "editor/FormView.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class CTexturedButton;
namespace lyrics {
struct CLyricsDocument;
}
struct CTailReading;

class CSavingView : public CFormView {
    Q_OBJECT
public:
    enum ControlId {
        IdArtist = 1050,
        IdTitle = 1051,
        IdEditor = 1052,
        IdShare = 1053,
        IdSave = 1054,
        IdWebAddress = 1055,
        IdDiagnostic = 1056,
        IdAlbum = 1058,
        IdComment = 1059,
        IdYear = 1060,
        IdGenre = 1061,
    };
    static constexpr int FieldLimit = 100;   // bytes of the one-line boxes
    static constexpr int CommentLimit = 200; // bytes of the comment box

    CSavingView();

    // Dialog 132.
    static CWindowTemplate Template();

    void SetMp3Path(const QString& path) { m_mp3Path = path; }
    QString Mp3Path() const { return m_mp3Path; }

    // Fills the form, the timing list and the source screen's lyrics box from the MP3 file.
    void LoadFromFile();
    // The save button: writes the lyrics block and the tag into the MP3 file.
    void OnSave();
    // Looks up the Soribada client's shared folder (the first of its list).
    bool FindSoribadaFolder();
    QString SoribadaFolder() const { return m_soribadaFolder; }

    void OnInitialUpdate() override;

protected:
    void DoDataExchange() override;
    void ConnectMessages() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearForm();
    // Shows a reading of the file's tail in the hidden diagnostic box.
    void ShowDiagnostic(const CTailReading& reading);
    // The form and the timing list as a document of CP949 texts. Nothing when the list has no
    // timed line (*problem stays empty) or when a text has a character CP949 lacks (*problem
    // names where it is).
    bool CollectDocument(lyrics::CLyricsDocument& document, QString* problem) const;
    void ShareWithSoribada();
    void Message(const QString& text);

    QLineEdit* m_artist;
    QLineEdit* m_title;
    QLineEdit* m_webAddress;
    QLineEdit* m_editor;
    QLineEdit* m_album;
    QComboBox* m_genre;
    QComboBox* m_year;
    QTextEdit* m_comment;
    CTexturedButton* m_save;
    QCheckBox* m_share;
    QPlainTextEdit* m_diagnostic;

    QString m_diagnosticText; // tag summary, CR LF, block text of the last reading
    QString m_mp3Path;
    QString m_soribadaFolder;
};

#pragma once
// The save screen (dialog 132): the song's header fields, shown from the document when a song is
// opened and edited into it; "저 장" writes the document's timed lyrics and an ID3v1 tag into the
// song and can put a copy of it in the Soribada client's shared folder.

#include "editor/FormView.h"
#include "editor/MyEditorDoc.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QTextEdit;
class CTexturedButton;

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

    explicit CSavingView(CMyEditorDoc& document);

    // Dialog 132.
    static CWindowTemplate Template();

    // The save button: writes the document's lyrics block and tag into its song.
    void OnSave();
    // Looks up the Soribada client's shared folder (the first of its list).
    bool FindSoribadaFolder();
    QString SoribadaFolder() const { return m_soribadaFolder; }

    // What the user is told when a save failed: the operation's text, and for a text the file's
    // format cannot hold the field or line where it is.
    static QString FailureMessage(const lyrics::CSaveOutcome& outcome);

    void OnInitialUpdate() override;

protected:
    void DoDataExchange() override;
    void ConnectMessages() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the document's fields after a song was opened.
    void OnSongOpened();
    // Shows the document's fields in the boxes.
    void ShowFields();
    // Puts what a box holds into the document, unless the box is being filled from it.
    void TakeField(CMyEditorDoc::Field field, const QString& text);
    // Shows a reading of the song's end in the hidden diagnostic box.
    void ShowDiagnostic(const lyrics::CSongTail& tail);
    void ShareWithSoribada();
    void Message(const QString& text);

    CMyEditorDoc& m_document;
    bool m_showing = false; // the boxes are being filled from the document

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
    QString m_soribadaFolder;
};

#pragma once
// The navigation column: a white form with five big icon buttons that ask for the screens and
// open the lyrics-search and help pages.

#include "editor/FormView.h"
#include "widgets/IconButton.h"

#include <QUrl>
#include <array>

class CMyEditorView : public CFormView {
    Q_OBJECT
public:
    enum { FirstButton = 1000, ButtonCount = 5 };

    CMyEditorView();
    void OnInitialUpdate() override;

    // The frame made this the active view: the keyboard focus comes here.
    void OnSetFocus();

    CIconButton& Button(int index) { return m_buttons[static_cast<size_t>(index)]; }

    // The page addresses, from the settings store ("Settings", "LyricsSearchPage"/"HelpPage").
    static QUrl LyricsSearchPage();
    static QUrl HelpPage();

signals:
    // "원본화면", "편집화면" or "저장화면": the screen (0, 1, 2) the user asked for.
    void ScreenChosen(int screen);

protected:
    void DoDataExchange() override;
    void ConnectMessages() override;

private:
    void OnLyricsSearch();
    void OnHelp();

    std::array<CIconButton, ButtonCount> m_buttons;
    int m_firstFocus = 1;
};

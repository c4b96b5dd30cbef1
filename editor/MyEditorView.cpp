/*
 * Builds a column of five icon buttons from a dialog template and turns their clicks into
 * requests. The first three emit ScreenChosen with their index, which the receiver answers by
 * changing screens; the other two open a page through CShellActions. Template ids, Icons and
 * m_buttons are matched purely by position, so they must keep one common order. Page addresses are
 * looked up at the click, not kept in the view.
 */
#include "editor/MyEditorView.h"

#include "editor/MyEditorApp.h"
#include "platform/SettingsStore.h"
#include "platform/ShellActions.h"

namespace {

// Ids 1000 to 1004 must stay consecutive: DoDataExchange binds FirstButton + i to button i, and
// ConnectMessages names 1003 and 1004 directly.
CWindowTemplate Dialog101() {
    using CS = CTemplateControl;
    const auto button = [](int id, const char* text, int top, int height) {
        return CS{id, ControlKind::Button, QString::fromUtf8(text), QRect(5, top, 50, height),
                  ControlStyle::None};
    };
    return CWindowTemplate{101,
                           QSize(59, 342),
                           QStringLiteral("굴림"),
                           9,
                           {button(1000, "원본화면", 9, 40), button(1001, "편집화면", 56, 39),
                            button(1002, "저장화면", 102, 40), button(1003, "가사검색", 149, 40),
                            button(1004, "도움말", 196, 40)}};
}

// Entry i belongs to the control with id FirstButton + i, so 139 at index 2 goes to button 1002.
constexpr int Icons[CMyEditorView::ButtonCount] = {141, 140, 139, 163, 164};

QUrl PageSetting(const QString& name, const QUrl& fallback) {
    const CSettingsStore settings(CMyEditorApp::RegistryKey, CMyEditorApp::AppName);
    const QString value = settings.Value(QStringLiteral("Settings"), name).toString().trimmed();
    // The value was trimmed, so a setting of blanks counts as unset and gives the fallback.
    // fromUserInput also accepts an address typed without a scheme.
    return value.isEmpty() ? fallback : QUrl::fromUserInput(value);
}

} // namespace

CMyEditorView::CMyEditorView() : CFormView(Dialog101()) {
    // The form's own background is white; the buttons draw themselves.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // A child widget fills its own background only with this on; the palette alone would not paint
    // the white.
    setAutoFillBackground(true);
}

void CMyEditorView::DoDataExchange() {
    for (int i = 0; i < ButtonCount; ++i) {
        m_controls.Bind(FirstButton + i, &m_buttons[static_cast<size_t>(i)]);
    }
}

void CMyEditorView::ConnectMessages() {
    // The index is captured by value, so every connection keeps its own screen number.
    for (int screen = 0; screen < 3; ++screen) {
        connect(&m_buttons[static_cast<size_t>(screen)], &QAbstractButton::clicked, this,
                [this, screen] { emit ScreenChosen(screen); });
    }
    m_controls.OnClicked(1003, this, &CMyEditorView::OnLyricsSearch);
    m_controls.OnClicked(1004, this, &CMyEditorView::OnHelp);
}

void CMyEditorView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    for (int i = 0; i < ButtonCount; ++i) {
        CIconButton& button = m_buttons[static_cast<size_t>(i)];
        button.SetIcons(Icons[i], 0);
        button.SetAlign(CIconButton::IconAbove, true);
    }
}

void CMyEditorView::OnSetFocus() {
    FocusFirstControl();
    // At the first focus the buttons start showing the white form behind them.
    if (m_firstFocus == 1) {
        m_firstFocus = 0;
        for (CIconButton& button : m_buttons) {
            button.SetTransparent(true);
        }
    }
}

QUrl CMyEditorView::LyricsSearchPage() {
    // A web search for "노래 가사" (song lyrics) unless the user set another address.
    return PageSetting(
        QStringLiteral("LyricsSearchPage"),
        QUrl(QStringLiteral("https://duckduckgo.com/?q=%EB%85%B8%EB%9E%98+%EA%B0%80%EC%82%AC")));
}

QUrl CMyEditorView::HelpPage() {
    // The empty fallback tells OnHelp to open the bundled page instead.
    return PageSetting(QStringLiteral("HelpPage"), QUrl());
}

void CMyEditorView::OnLyricsSearch() {
    CShellActions::OpenPage(LyricsSearchPage());
}

void CMyEditorView::OnHelp() {
    const QUrl page = HelpPage();
    CShellActions::OpenPage(page.isEmpty() ? CShellActions::BundledPage(
                                                 QStringLiteral(":/editor/help/editor-help.html"),
                                                 QStringLiteral("editor-help.html"))
                                           : page);
}

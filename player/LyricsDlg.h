#pragma once
// The player's lyrics window above the main window, docked to it. While a song with lyrics plays
// it shows the line being sung as a page in its browser pane: the line poured into the chosen
// skin template, written as the Skins folder's page.htm and loaded. Its skin button shows or
// hides the skin list window.

#include "lyrics/LyricsDocument.h"
#include "player/CompanionWindow.h"
#include "player/LineFollower.h"

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

class CPlayerModel;
class CPlayerOperations;
class CWebBrowser2;

class CLyricsDlg : public CCompanionWindow {
public:
    // The settings value that moves lines earlier than the reported position, in tenths of a
    // second ("[Lyrics] LeadTenths", 0 when not set).
    static const QString SettingsKey;
    static const QString SettingsApplication;

    // The Skins folder is the one in the working folder at this moment.
    CLyricsDlg(CPlayerOperations& player, CPlayerModel& model, QWidget* owner);

    CIconButton* SkinButton() const { return m_skin; }
    CWebBrowser2* Browser() const { return m_browser; }

    // Reads the song's timed lyrics and shows the first line; true when it has them. The song's
    // header (the tag's fields, replaced by the lyrics block's) goes to the model either way.
    // Called for every file before the engine opens it.
    bool LoadLyrics(const QByteArray& path);
    // The play position in tenths of a second, for every report, shown or not.
    void OnPlayPosition(uint32_t position);
    // The page shown while nothing with lyrics plays.
    void ShowIdlePage();

    // The template for the lines from the next line change on.
    void SetSkinTemplate(const QString& path) { m_templatePath = path; }
    // The same, and the current line again at once when lyrics are loaded.
    void ApplySkin(const QString& path);

    bool IsLoaded() const { return m_loaded; }
    // The status word of the last position report, and the current line's text (CP949).
    QString Status() const { return m_status; }
    const std::string& CurrentText() const { return m_currentText; }
    std::size_t CurrentIndex() const { return m_follower.Index(); }
    QString SkinTemplate() const { return m_templatePath; }
    QString IdlePagePath() const { return m_idlePage; }
    QString PagePath() const { return m_pagePath; }
    // Where the page goes when the Skins folder cannot be written.
    QString FallbackPagePath() const { return m_fallbackPage; }

private:
    void ShowLine(std::size_t k);
    void RenderLine(const std::string& text);

    CPlayerModel& m_model;
    CIconButton* m_skin;
    CWebBrowser2* m_browser;
    QString m_skinsFolder;
    QString m_idlePage;
    QString m_pagePath;
    QString m_fallbackPage;
    QString m_templatePath;
    std::uint32_t m_lead;
    std::vector<lyrics::CSyncLine> m_lines;
    CLineFollower m_follower;
    bool m_loaded = false;
    std::string m_currentText;
    QString m_status;
};

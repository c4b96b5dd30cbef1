/*
 * Shows the current lyrics line of a song as a web page made from a skin's template. LoadLyrics
 * reads the lines from the song file and sets up m_follower with their start times. OnPlayPosition
 * then asks the follower whether another line is due, and ShowLine passes its text to RenderLine,
 * which fills the template, writes the page and opens it. ApplySkin sets the template and, with
 * lyrics loaded, redraws the current line.
 */
#include "player/LyricsDlg.h"

#include "lyrics/SongFile.h"
#include "platform/SettingsStore.h"
#include "player/PlayerModel.h"
#include "player/PlayerOperations.h"
#include "player/lyricspane/PageFile.h"
#include "player/lyricspane/PageTemplate.h"
#include "player/lyricspane/SkinAccess.h"
#include "player/lyricspane/WebBrowser2.h"
#include "widgets/IconButton.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

const QString CLyricsDlg::SettingsKey = QStringLiteral("Local AppWizard-Generated Applications");
const QString CLyricsDlg::SettingsApplication = QStringLiteral("VOXLIRO PLAYER");

namespace {

const QString NoLyrics = QStringLiteral("NOLIRO");

// A stored value that is no unsigned number, such as abc, counts as no lead.
std::uint32_t LeadFromSettings() {
    const CSettingsStore settings(CLyricsDlg::SettingsKey, CLyricsDlg::SettingsApplication);
    bool ok = false;
    const uint lead =
        settings.Value(QStringLiteral("Lyrics"), QStringLiteral("LeadTenths"), 0).toUInt(&ok);
    return ok ? lead : 0;
}

// Keeps the order and count of the lines, so an index into the start times is also an index into
// m_lines.
std::vector<std::uint32_t> StartsOf(const std::vector<lyrics::CSyncLine>& lines) {
    std::vector<std::uint32_t> starts;
    starts.reserve(lines.size());
    for (const lyrics::CSyncLine& line : lines) {
        // Read as a number the way start times are, then taken as unsigned 32 bits.
        starts.push_back(static_cast<std::uint32_t>(lyrics::StartTimeValue(line.start)));
    }
    return starts;
}

} // namespace

CLyricsDlg::CLyricsDlg(CPlayerOperations& player, CPlayerModel& model, QWidget* owner)
    : CCompanionWindow({207, QSize(341, 252), 1113, QPoint(327, 3)}, owner,
                       [&player] { player.HideLyrics(); }),
      m_model(model), m_lead(LeadFromSettings()) {
    m_skin = AddButton(1071, QRect(6, 20, 55, 18), 240, 237);
    connect(m_skin, &CIconButton::clicked, this, [&player] { player.ToggleSkinList(); });

    // Taken from the working directory once; a later change of directory does not alter these
    // paths.
    m_skinsFolder = QDir::currentPath() + QStringLiteral("/Skins");
    m_idlePage = m_skinsFolder + QStringLiteral("/main.htm");
    m_pagePath = m_skinsFolder + QStringLiteral("/page.htm");
    m_fallbackPage = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/voxliro/page.htm");
    m_browser = new CWebBrowser2(m_skinsFolder, this);
    m_browser->setObjectName(QStringLiteral("1109"));
    ShowIdlePage();
}

bool CLyricsDlg::LoadLyrics(const QByteArray& path) {
    // The previous song's data goes first, so a file without a lyrics block leaves no old lines or
    // start times in these members.
    m_currentText.clear();
    m_lines.clear();
    m_follower = CLineFollower();
    const lyrics::CSongTail tail = lyrics::ReadSongTail(path.toStdString());
    if (!tail.hasBlock) {
        m_model.SetLyrics({tail.TagHeader(), {}});
        m_loaded = false;
        return false;
    }
    lyrics::CLyricsDocument document = tail.Document();
    // Copied before the document is moved into the model.
    m_lines = document.lines;
    m_model.SetLyrics(std::move(document));
    m_follower = CLineFollower(StartsOf(m_lines), m_lead);
    // The first line at once, before the song reaches it.
    ShowLine(0);
    m_loaded = true;
    return true;
}

void CLyricsDlg::OnPlayPosition(uint32_t position) {
    if (!m_loaded) {
        m_status = NoLyrics;
        return;
    }
    const CLineFollower::Decision decision = m_follower.OnPlayPosition(position);
    m_status =
        QString::fromLatin1(decision.status.data(), static_cast<qsizetype>(decision.status.size()));
    if (decision.show) {
        ShowLine(*decision.show);
    }
}

void CLyricsDlg::ShowLine(std::size_t k) {
    m_follower.MoveTo(k);
    // A lyrics block with no lines arrives here with k = 0 and size 0, and gives an empty text.
    m_currentText = k < m_lines.size() ? m_lines[k].text : std::string();
    RenderLine(m_currentText);
}

void CLyricsDlg::RenderLine(const std::string& text) {
    const std::optional<std::string> page =
        FillTemplate(QFile::encodeName(m_templatePath).toStdString(), text);
    if (!page) {
        return; // no template: the pane keeps its page
    }
    QString shown = m_pagePath;
    if (!WritePageReplacing(QFile::encodeName(m_pagePath), *page)) {
        // A Skins folder the user may not write: the page goes to the cache folder, its links
        // still resolved in the Skins folder.
        const std::string base = "<base href=\"" +
                                 CSkinAccess::UrlOf(m_skinsFolder).toEncoded().toStdString() +
                                 "/\">\r\n";
        QDir().mkpath(QFileInfo(m_fallbackPage).path());
        if (WritePageReplacing(QFile::encodeName(m_fallbackPage), base + *page)) {
            // The cache folder is not the Skins folder given to the browser, so the page is
            // allowed by name before it is opened.
            m_browser->AllowFile(m_fallbackPage);
            shown = m_fallbackPage;
        }
    }
    // If neither write succeeded, this still opens the path in the Skins folder.
    m_browser->Navigate(shown);
}

void CLyricsDlg::ShowIdlePage() {
    m_browser->setGeometry(4, 45, 333, 202);
    m_browser->Navigate2(m_idlePage);
}

void CLyricsDlg::ApplySkin(const QString& path) {
    m_templatePath = path;
    // Redraws the current line, so a new skin appears without waiting for the next one.
    if (m_loaded) {
        RenderLine(m_currentText);
    }
}

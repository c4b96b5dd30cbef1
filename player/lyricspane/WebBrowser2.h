#pragma once
// The lyrics window's HTML pane: loads a local page of the Skins folder again and again, through
// the two navigation operations the lyrics window uses, and draws it in the player's own process.
// Pages are laid out and drawn once when they arrive (and again when the pane is resized); a
// repaint only shows the finished picture. Nothing in a page runs, nothing is fetched, and no
// file outside the Skins folder is read.

#include "player/lyricspane/PageContainer.h"
#include "player/lyricspane/SkinAccess.h"

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CWebBrowser2 : public QWidget {
public:
    CWebBrowser2(const QString& skinsFolder, QWidget* parent);
    ~CWebBrowser2() override;

    // Both load a local file by its full path; the optional arguments of the originals (flags,
    // target frame, post data, headers) have no use here. A file the pane may not read, or
    // cannot, leaves it with an empty page.
    void Navigate(const QString& path);
    void Navigate2(const QString& path) { Navigate(path); }
    // Shows a page whose bytes are at hand, as though loaded from path (its relative links
    // resolve beside it): the page just written is drawn without being read back.
    void ShowPage(const QString& path, std::string_view page);

    // The path of the page shown (empty when it could not be read), its title and its text.
    QString ShownPath() const { return m_shown; }
    QString Title() const { return m_container.Caption(); }
    QString PageText() const;
    // The page as drawn, at the pane's size.
    const QImage& Picture() const { return m_picture; }
    // Whether the page shown was too costly to lay out and is drawn as its plain text.
    bool ShownAsText() const { return m_asText; }

    // A page whose units sweep, after ShowPage: `sungPage` (CP949, from memory) is the page
    // laid out the same in the skin's sung style, and shows through where units are sung. The
    // units are the shown page's elements with a "data-unit" attribute, numbered from 0; their
    // places are taken once, here. Nothing (or a page without units, or one drawn as text) ends
    // the sweep.
    void SetSungPage(const std::string* sungPage);
    bool Sweeps() const { return !m_unitBoxes.empty(); }
    // Units 0 up to `units` are drawn sung, the last one in part (2.5: half of unit 2), by its
    // share of the width its text takes; only the pane's drawing changes.
    void SetSungUnits(double units);
    // What the last drawing showed sung, in units.
    double DrawnSungUnits() const { return m_drawnSung; }
    // The least number of units sung, above `units`, at which the drawing changes (by a pixel);
    // -1 when it changes no more.
    double NextChange(double units) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load(const QString& path, std::string_view page);
    void Draw();
    // The sung copy laid out and drawn and its units' places taken.
    void DrawSung();
    void DrawDocument(litehtml::document* document, QImage& picture);
    void FindUnits();
    QRegion SungRegion(double units) const;

    CSkinAccess m_access;
    CPageContainer m_container;
    std::shared_ptr<litehtml::document> m_document;
    QString m_shown;
    QImage m_picture;
    bool m_asText = false;
    std::shared_ptr<litehtml::document> m_sungDocument;
    QImage m_sungPicture;
    std::vector<std::vector<QRect>> m_unitBoxes; // per unit, in reading order
    double m_sung = 0;
    QRegion m_sungRegion; // where the sung copy shows, for m_sung
    double m_drawnSung = 0;
};

#pragma once
// The HTML renderer's side of the lyrics pane: fonts, text, pictures, backgrounds and borders
// drawn with a QPainter, and the only way a page reaches a file. Pictures and style sheets come
// from the Skins folder (or an allowed page) and nowhere else; addresses with any other scheme
// are refused outright, links never navigate, and there is no script engine to run anything.

#include "player/lyricspane/PictureCache.h"
#include "player/lyricspane/SkinAccess.h"

#include <QFont>
#include <QFontMetrics>
#include <QSize>
#include <litehtml.h>
#include <map>
#include <memory>
#include <tuple>

class QPainter;

class CPageContainer : public litehtml::document_container {
public:
    explicit CPageContainer(const CSkinAccess& access);

    // The folder the next page's relative links resolve in (its own folder), and its size.
    void StartPage(const QString& folder);
    void SetClientSize(QSize size) { m_size = size; }
    // The painter a drawing goes to, for the renderer's clips (which name no painter); nullptr
    // once the drawing is done.
    void SetPainter(QPainter* painter) {
        m_painter = painter;
        m_clips = 0;
    }
    QString Caption() const { return m_caption; }
    // The canonical path of what a link names, when the pane may read it; empty otherwise.
    QString Resolve(const QString& link, const QString& baseFile) const;

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                    bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& draw_pos, bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc,
              const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius,
                  bool valid_x, bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t* tag_name, const litehtml::string_map& attributes,
                   const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

    // Largest style sheet a page may import.
    static constexpr qint64 MaxStyleBytes = qint64{1} << 20;

private:
    struct CFontEntry {
        QFont font;
        QFontMetrics metrics;
        int uses = 0;
    };
    using FontKey = std::tuple<std::string, int, int, bool, unsigned>;

    QImage PictureOf(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl);

    const CSkinAccess& m_access;
    CPictureCache m_pictures;
    // Fonts outlive pages: the same skin asks for the same few at every line.
    std::map<FontKey, std::unique_ptr<CFontEntry>> m_fonts;
    QString m_folder;
    QString m_caption;
    QSize m_size;
    QPainter* m_painter = nullptr;
    int m_clips = 0;
};

#pragma once
// A numbered window template: the window's size and font and a table of its controls, with
// positions in dialog units. Windows are built from these tables by CTemplateControls.

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

// What a template row creates.
enum class ControlKind {
    Button,   // push button
    CheckBox, // check box
    GroupBox, // frame with an optional title, drawn behind the other controls
    Label,    // static text
    Static,   // static text box (with ControlStyle::Sunken a sunken field)
    Edit,     // edit box, one line or (ControlStyle::Multiline) several
    ComboBox, // drop-down list
    ListView, // report-style list with columns
    Slider,   // horizontal trackbar
};

// Style bits of a template row; only the ones that change how a control is made or looks.
namespace ControlStyle {
enum : unsigned {
    None = 0,
    Multiline = 1u << 0,            // edit: several lines
    VScroll = 1u << 1,              // vertical scroll bar always shown
    AutoHScroll = 1u << 2,          // edit: scrolls sideways instead of wrapping
    Border = 1u << 3,               // edit, list: thin sunken border
    WantReturn = 1u << 4,           // multi-line edit: Enter makes a new line
    ReadOnly = 1u << 5,             // edit: read-only
    Center = 1u << 6,               // edit, label: centred text
    Right = 1u << 7,                // label: right-aligned text
    Sunken = 1u << 8,               // static: sunken edge
    StaticEdge = 1u << 9,           // button: thin sunken edge round the button
    Hidden = 1u << 10,              // created hidden
    Disabled = 1u << 11,            // created disabled
    Sorted = 1u << 12,              // combo box: items kept in alphabetical order
    NoTicks = 1u << 13,             // slider: no tick marks
    SingleSelection = 1u << 14,     // list: one row at a time
    ShowSelectionAlways = 1u << 15, // list: selection visible without focus
    NoSortHeader = 1u << 16,        // list: header does not sort
    DefaultButton = 1u << 17,       // button: the default push button
};
}

// One row of a template. Controls the code never addresses have the id -1.
struct CTemplateControl {
    int id = -1;
    ControlKind kind = ControlKind::Label;
    QString text;
    QRect rect; // dialog units: left, top, width, height
    unsigned style = ControlStyle::None;
};

struct CWindowTemplate {
    int id = 0;
    QSize size;                                // dialog units
    QString fontFace = QStringLiteral("굴림"); // the suite's dialog face
    int pointSize = 9;
    std::vector<CTemplateControl> controls;
    // Base units to use instead of the font's: for skinned windows whose bitmaps fix where the
    // controls must land, whatever font the desktop resolves the face to.
    QSize fixedBaseUnits = QSize();

    // The template's font, sized as at 96 dots per inch (9 pt = 12 pixels).
    QFont Font() const;
    // Dialog base units of that font (average width of the Latin letters and the font height),
    // or the fixed ones when set.
    QSize BaseUnits() const;
    // Dialog units to pixels: x * baseX / 4 and y * baseY / 8, rounded to nearest.
    QRect ToPixels(const QRect& units) const;
    QSize PixelSize() const;
};

// Base units of any font, computed as the window system this layout was drawn for does.
QSize DialogBaseUnits(const QFont& font);

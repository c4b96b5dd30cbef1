/*
 * Supplies the default CSS that gives plain HTML elements their look, as one constant string with
 * nothing computed at run time. The rules go from hidden elements to blocks, text, lists, tables
 * and pictures, and the cascade makes order matter: between selectors of equal weight the later
 * rule wins. Moving a general rule below a special one can therefore change how pages look.
 */
#include "player/lyricspane/MasterStyle.h"

// The returned pointer is to a string literal, so it stays valid for the whole run and must not be
// freed. The css delimiter lets the sheet hold quotes and brackets freely; only a closing bracket
// followed by css and a quote ends it. Lengths in em follow the element's own font size: with a 16
// pixel base, h1 gets 32 pixel text and margins of about 21 pixels. A table with border="0"
// matches both table[border] and table[border="0"], which weigh the same, so the second must stay
// after the first to take the frame away.
const char* MasterStyleSheet() {
    // Elements that show nothing here: the head and its parts, and everything that would be
    // another program's job (frames, plug-ins, sound, video, scripts).
    return R"css(
head, title, meta, link, base, style, script, noscript, template, param, source, track,
iframe, frame, frameset, noframes, object, embed, applet, audio, video, canvas, map, area,
datalist, dialog { display: none; }

html, body, div, p, address, blockquote, center, dl, dt, dd, figure, figcaption, form,
fieldset, legend, h1, h2, h3, h4, h5, h6, header, footer, main, nav, section, article, aside,
hgroup, ol, ul, menu, dir, pre, hr, details, summary { display: block; }

/* A line break is a block of its own: the renderer ends the line there. A break right after
   another holds the blank line between them (an empty block would take no room). */
br { display: block; }
br + br { height: 1.5em; }

/* The renderer passes vertical-align down to children; only cells and their rows and groups
   take it, as elsewhere. */
* { vertical-align: baseline; }

body { margin: 8px; }
p, dl, blockquote, figure, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
address, cite, dfn, em, i, var { font-style: italic; }
b, strong, th { font-weight: bold; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
a { color: #0000ee; text-decoration: underline; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; }
nobr { white-space: nowrap; }
hr { margin: 0.5em auto; border: 1px solid #999999; }

h1 { font-size: 2em; margin: 0.67em 0; font-weight: bold; }
h2 { font-size: 1.5em; margin: 0.83em 0; font-weight: bold; }
h3 { font-size: 1.17em; margin: 1em 0; font-weight: bold; }
h4 { font-size: 1em; margin: 1.33em 0; font-weight: bold; }
h5 { font-size: 0.83em; margin: 1.67em 0; font-weight: bold; }
h6 { font-size: 0.67em; margin: 2.33em 0; font-weight: bold; }

ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
li { display: list-item; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: middle; }
td, th { display: table-cell; padding: 1px; vertical-align: middle; }
/* A table's border attribute: its width given by the attribute, cells framed by one pixel. */
table[border] { border-style: outset; border-color: #808080; }
table[border="0"] { border-style: none; }
table[border] > tr > td, table[border] > tr > th, table[border] > tbody > tr > td,
table[border] > tbody > tr > th, table[border] > thead > tr > th,
table[border] > thead > tr > td, table[border] > tfoot > tr > td {
  border: 1px inset #808080;
}
table[border="0"] td, table[border="0"] th { border-style: none; }
th { text-align: center; }

/* Pictures are laid out as boxes of their own size: the renderer sizes only such boxes. */
img { display: inline-block; }

)css";
}

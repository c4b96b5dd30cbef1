/*
 * Checks how LineText turns one lyric line with HTML markup into plain text, with CP949 bytes
 * going in and coming out. A table pairs inputs with exact results for tags, comments, references,
 * white space and breaks. A second test feeds oversized lines and ties the results to the header's
 * two limits, one on the text returned and one on the input read.
 */
#include "lyrics/LineText.h"
#include "lyrics/CodePage.h"

#include <gtest/gtest.h>

using namespace lyrics;

namespace {

// CP949 bytes of a UTF-8 literal.
std::string Cp(const char* utf8) {
    // The result is not checked, so the literal must be text CP949 can hold.
    return *Utf8ToCp949(utf8);
}

} // namespace

TEST(LineText, StripsMarkupAndDecodesReferences) {
    struct Case {
        const char* name;
        std::string html;
        std::string text;
    };
    // The second byte of a CP949 character can be an ASCII letter, so the text has to be walked by
    // characters. Runs of breaks shrink to one, and a no-break space becomes a space that does not
    // collapse.
    const Case cases[] = {
        {"plain Korean", Cp("하나 둘 셋"), Cp("하나 둘 셋")},
        {"tags, nested", Cp("<b><i>굵게</i></b> 글"), Cp("굵게 글")},
        {"trail bytes that are letters", Cp("<b>똠</b>"), Cp("똠")},
        {"a stylesheet link is no text", "<link rel=stylesheet href=/dev/zero>la", "la"},
        {"an import is no text", "<style>@import \"/dev/zero\"; b{}</style>la", "la"},
        {"script contents go, tags inside included",
         "<SCRIPT type=x>w('</b><p>')</script >y<style>p{}</STYLE>z", "yz"},
        {"comment", "a<!-- <b>x</b> -->b", "ab"},
        {"unclosed comment", "a<!-- b", "a"},
        {"declaration", "<!DOCTYPE html><?xml x?>a", "a"},
        {"quoted > inside a tag", "<img alt=\"a>b\" src='>'>c", "c"},
        {"unclosed tag", "a<img src=x", "a"},
        {"a < that starts no tag", "1 < 2, a<3, </ x", "1 < 2, a<3, </ x"},
        {"named references", "&lt;a&gt; &amp; &quot;q&quot; &apos;", "<a> & \"q\" '"},
        {"unknown references stay", "&copy; & x &amp", "&copy; & x &amp"},
        {"numeric references", "&#65;&#x42;&#X43&#44032;", "ABC" + Cp("가")},
        {"characters CP949 lacks", "&#x1F3B5;&#xD800;&#99999999999999;&#0;", "???"},
        {"no-break spaces keep", "a&nbsp;&nbsp;b", "a  b"},
        {"white space collapses and trims", "  a \t\r\n  b&#10; ", "a b"},
        {"breaks", "a<br>b<BR/>c <br> <br> d<p>e</p><p>f</p>", "a\nb\nc\nd\ne\nf"},
        {"no break at the ends", "<br><p>a</p><br>", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LineText(c.html), c.text) << c.name;
    }
}

// Hostile lines: any depth of nesting, and no more text or reading than the limits allow.
TEST(LineText, HostileLinesStayBounded) {
    // The text starts after 150000 bytes of tags, so the input limit must stay above that.
    std::string nested;
    for (int i = 0; i < 50000; ++i)
        nested += "<b>";
    nested += Cp("가사");
    for (int i = 0; i < 50000; ++i)
        nested += "</b>";
    EXPECT_EQ(LineText(nested), Cp("가사"));

    EXPECT_EQ(LineText(std::string(kLineTextLimit + 10, 'a')), std::string(kLineTextLimit, 'a'));
    // An odd start puts a double-byte character across the limit: it goes whole.
    const std::string cut = LineText("a" + std::string(kLineTextLimit, '\xB0'));
    // With a limit of 10, "a" and four pairs make 9 bytes; a fifth pair would make 11. This
    // expectation needs an even limit.
    EXPECT_EQ(cut, "a" + std::string(kLineTextLimit - 2, '\xB0'));
    // Text past the part of the line that is read is not looked for.
    EXPECT_EQ(LineText("<!--" + std::string(kLineTextInputLimit, '-') + "-->tail"), "");
    // The input limit falls between the character's two bytes, and the half that is read must
    // yield nothing.
    EXPECT_EQ(LineText(std::string(kLineTextInputLimit - 1, ' ') + Cp("가")), "");
}

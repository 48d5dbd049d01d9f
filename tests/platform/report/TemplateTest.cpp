/*
 * Feeds small template texts to the report parser and checks what comes back: a page with its
 * bands and their elements, or an exception. The first test compares one accepted text field by
 * field, the second runs a table of texts that are each wrong in one way, and the last looks at
 * the line number in the message. The tests share no state and need no files, as the templates are
 * literals in the code.
 */
#include "report/Template.h"
#include "base/Errors.h"

#include <gtest/gtest.h>

namespace {

using report::Band;
using report::Element;

// An element belongs to the last band line above it: the text and the line go to bands[0], the
// picture to bands[1]. The comment line adds nothing to the result.
TEST(TemplateTest, ReadsPageBandsAndElements) {
    const report::Template t = report::ParseTemplate(QStringLiteral(
        "# a comment\n"
        "page width=297 height=210 left=5 top=6 right=7 bottom=8\n"
        "band kind=masterdata dataset=\"Comptes (détails)\" height=6\n"
        "text x=1 y=2 w=30 h=5 text=\"[Comptes (détails).Libellé] \\\"x\\\"\" size=11 bold=1 align=right "
        "mask=\"0.00\"\n"
        "line x=0 y=6 w=190 h=0\n"
        "band kind=groupheader key=Classeur height=4\n"
        "picture x=0 y=0 w=10 h=10 file=logo.png\n"));
    EXPECT_EQ(t.pageSize, QSizeF(297, 210));
    EXPECT_EQ(t.left, 5);
    EXPECT_EQ(t.bottom, 8);
    // The checks below index the list, so a wrong count has to end the test here.
    ASSERT_EQ(t.bands.size(), 2);
    const Band& data = t.bands[0];
    EXPECT_EQ(data.kind, Band::Kind::MasterData);
    EXPECT_EQ(data.dataset, QStringLiteral("Comptes (détails)"));
    ASSERT_EQ(data.elements.size(), 2);
    const Element& text = data.elements[0];
    // The C++ literal holds \"x\" with its backslashes, and the parser turns that into plain "x".
    // The bracketed field stays as written, since parsing has no data to put in its place.
    EXPECT_EQ(text.text, QStringLiteral("[Comptes (détails).Libellé] \"x\""));
    EXPECT_EQ(text.size, 11);
    EXPECT_TRUE(text.bold);
    EXPECT_EQ(text.align, Qt::AlignRight);
    EXPECT_EQ(text.mask, QStringLiteral("0.00"));
    EXPECT_EQ(data.elements[1].kind, Element::Kind::Line);
    EXPECT_EQ(t.bands[1].key, QStringLiteral("Classeur"));
    EXPECT_EQ(t.bands[1].elements[0].file, QStringLiteral("logo.png"));
}

TEST(TemplateTest, RefusesWhatItDoesNotKnow) {
    // Where the fault is in an element, a valid band comes first, so that the refusal can't come
    // from a missing band. The margins case sits on the limit: 20 - 10 - 10 leaves a width of 0,
    // and that is refused too.
    const char* cases[] = {
        "script code=\"x\"",                                                  // unknown word
        "band kind=title height=5 onprint=\"x\"",                             // unknown key
        "band kind=macro height=5",                                           // unknown band kind
        "band height=5",                                                      // band without kind
        "band kind=masterdata height=5",                                      // data band without dataset
        "band kind=groupheader height=5",                                     // group without key
        "text x=1 y=1 w=1 h=1 text=a",                                        // element outside a band
        "band kind=title height=5\ntext x=a y=1 w=1 h=1",                     // not a number
        "band kind=title height=5\ntext x=1 text=\"open",                     // unclosed quote
        "band kind=title height=5\ntext bold=yes",                            // bad flag
        "band kind=title height=5\nline text=a",                              // text key on a line
        "band kind=title height=5\npicture file=../x.png",                    // not a bare name
        "band kind=title height=5\npicture file=/etc/x.png",                  // a full path
        "band kind=title height=5\npicture x=1",                              // picture without a file
        "page width=20 left=10 right=10",                                     // margins larger than the page
        "band kind=title height",                                             // key without "="
        "band kind=detaildata dataset=Ops key=Cpte height=5",                 // detail without masterkey
        "band kind=title height=5\ncrosstab dataset=Ops column=Mois value=M", // no row
        "band kind=title height=5\ncrosstab dataset=Ops row=C column=M",      // sum of nothing
        "band kind=title height=5\ncrosstab dataset=Ops row=C column=M function=avg", // unknown function
        "band kind=title height=5\ncrosstab dataset=Ops row=C column=M function=count\n"
        "crosstab dataset=Ops row=C column=M function=count", // two cross-tabs in a band
        "band kind=title height=5\nline row=C",               // cross-tab key on a line
    };
    // The template is added to the failure message, which would otherwise not tell which case was
    // accepted.
    for (const char* text : cases)
        EXPECT_THROW(report::ParseTemplate(QString::fromUtf8(text)), base::Exception) << text;
}

TEST(TemplateTest, ErrorNamesTheLine) {
    try {
        report::ParseTemplate(QStringLiteral("band kind=title height=5\n\nframe x=1 colour=red\n"));
        // Reached when nothing was thrown; without it the test would pass in silence.
        FAIL();
    } catch (const base::Exception& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ligne 3 :"))) << e.what();
    }
}

} // namespace

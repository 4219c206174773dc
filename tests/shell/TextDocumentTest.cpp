// Laying text documents out row by row.
#include "shell/kit/TextDocument.h"
#include "tests/shell/KitFixture.h"

using namespace platform;

namespace {

class TextDocumentTest : public KitTest {
  protected:
    const Color white = Color::rgba(255, 255, 255);
};

}  // namespace

// A row returns the y where the next one starts, so three gaps from 10 end at 10 + 3 * 15 = 55.
// The middle row also has text and a dot, and isSep wins over both.
TEST_F(TextDocumentTest, GapsAdvanceFifteenAndDrawNothing) {
    TextDocument doc{.rows = {{.isSep = true},
                              {.txt = "ignored", .isSep = true, .hasDot = true},
                              {.isSep = true}}};
    auto g = Utils::GetTextDisplayNoScroller(doc, 290, white);
    EXPECT_EQ(g->numChildren(), 0);
    Group scratch;
    double y = 10;
    for (const auto& row : doc.rows) y = Utils::handleTextRow(row, scratch, y, 290, white);
    EXPECT_DOUBLE_EQ(y, 55);
    EXPECT_EQ(scratch.numChildren(), 0);
}

TEST_F(TextDocumentTest, IndentsBulletsAndColours) {
    struct Case {
        const char* name;
        TextRow row;
        // Left edge expected for the text: a dot or a pad takes 12 and the row's own x is added,
        // so a dot with x 5 gives 17.
        double textX;
        bool bullet;
        Color colour;
    };
    const Color doc = Color::rgba(10, 20, 30, 255);
    const Case cases[] = {
        {"plain", {.txt = "plain"}, 0, false, doc},
        {"a dot", {.txt = "dot", .hasDot = true}, 12, true, doc},
        {"a dot and x 5", {.txt = "dot", .hasDot = true, .x = 5}, 17, true, doc},
        {"a pad", {.txt = "pad", .hasPad = true}, 12, false, doc},
        {"a comment at x 49", {.txt = "comment", .x = 49}, 49, false, doc},
        {"a heading", {.txt = "Rules", .isHeader = true}, 0, false, Utils::TextHeaderColor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Group g;
        double next = Utils::handleTextRow(c.row, g, 100, 290, doc);
        auto texts = textsOf(g);
        ASSERT_EQ(texts.size(), 1u);
        auto t = texts[0];
        EXPECT_DOUBLE_EQ(t->x, c.textX);
        EXPECT_DOUBLE_EQ(t->y, 100);
        // The indent comes off the wrap width, which keeps the right edge at 290: text at 17 may
        // be 273 wide.
        EXPECT_DOUBLE_EQ(t->wrapWidth(), 290 - c.textX);
        EXPECT_EQ(t->font(), TextFont);
        EXPECT_EQ(t->fill, c.colour);
        EXPECT_DOUBLE_EQ(next, 100 + t->height() + 5);
        EXPECT_EQ(g.numChildren(), c.bullet ? 2 : 1);
        if (c.bullet) {
            // Children count from 1, so the dot was added before its text. It stays at x 0 even in
            // the case with x 5, and its 8 units leave a gap of 4 before text at 12.
            auto dot = g.child(1);
            EXPECT_EQ(dot->kind(), Kind::Rect);
            EXPECT_DOUBLE_EQ(dot->x, 0);
            EXPECT_DOUBLE_EQ(dot->y, 104);
            EXPECT_DOUBLE_EQ(dot->width(), 8);
            EXPECT_DOUBLE_EQ(dot->height(), 8);
            EXPECT_EQ(dot->fill, Color::rgba(28, 167, 18, 255));
        }
    }
}

TEST_F(TextDocumentTest, ALongCommentWrapsWithinTheWidthLeftOfItsIndent) {
    Group g;
    std::string comment;
    for (int i = 0; i < 30; ++i) comment += "word ";
    Utils::handleTextRow({.txt = comment, .size = 12, .x = 49}, g, 0, 290, white);
    auto t = textsOf(g).front();
    EXPECT_GT(t->lines().size(), 1u);
    // The room right of the indent is 290 - 49 = 241. This tests the width the lines really take,
    // where the table above tests the wrap width set on the text.
    EXPECT_LE(t->width(), 290 - 49);
}

TEST_F(TextDocumentTest, AUrlRowOpensItsLinkOnATapAndKeepsTheDocumentColour) {
    auto g = newGroup(nullptr);
    Utils::handleTextRow({.txt = "Terms", .size = 18, .url = "https://example.org/terms"}, *g, 0,
                         290, white);
    EXPECT_TRUE(consoleHas("Found URL: https://example.org/terms"));
    auto t = textsOf(*g).front();
    EXPECT_EQ(t->fill, white);
    EXPECT_TRUE(runtime.tap(t));
    EXPECT_EQ(runtime.nativeUI().openedURLs(),
              std::vector<std::string>{"https://example.org/terms"});
}

TEST_F(TextDocumentTest, OnlyHeadingsTellOnHeaderClickOfATouch) {
    auto g = newGroup(nullptr);
    int touches = 0;
    auto onHeader = [&touches](TouchEvent&) { return ++touches, true; };
    double y =
        Utils::handleTextRow({.txt = "Question", .isHeader = true}, *g, 0, 290, white, onHeader);
    Utils::handleTextRow({.txt = "Answer"}, *g, y, 290, white, onHeader);
    auto texts = textsOf(*g);
    ASSERT_EQ(texts.size(), 2u);
    // The answer is tapped first, while the count is still 0. Its tap returns true too, so that
    // result alone does not show that onHeader ran.
    EXPECT_TRUE(runtime.tap(texts[1]));
    EXPECT_EQ(touches, 0);
    EXPECT_TRUE(runtime.tap(texts[0]));
    EXPECT_EQ(touches, 2);  // its press and its release
}

TEST_F(TextDocumentTest, RowsFollowEachOtherUnderTheHeaderRoom) {
    for (std::optional<double> headerH : {std::optional<double>(), std::optional<double>(40)}) {
        SCOPED_TRACE(headerH ? "headerH 40" : "no headerH");
        TextDocument doc{
            .header = "About",
            .headerH = headerH,
            .rows = {{.txt = "first", .size = 18}, {.isSep = true}, {.txt = "second", .size = 18}}};
        auto g = Utils::GetTextDisplayNoScroller(doc, 290, white);
        EXPECT_DOUBLE_EQ(g->x, 0);
        EXPECT_DOUBLE_EQ(g->y, 0);
        auto texts = textsOf(*g);
        ASSERT_EQ(texts.size(), 2u);  // the header is not drawn
        // Without headerH the header room is 20, so the first row starts at 10 + 20 = 30; with 40
        // it starts at 50.
        EXPECT_DOUBLE_EQ(texts[0]->y, 10 + headerH.value_or(20));
        EXPECT_DOUBLE_EQ(texts[1]->y, texts[0]->y + texts[0]->height() + 5 + 15);
    }
}

TEST_F(TextDocumentTest, ATallDocumentScrollsVerticallyOnly) {
    TextDocument doc;
    // The 5 units after each of 40 rows already come to 200, so with the height of the text the
    // content is taller than the 205 of the view and has something to scroll.
    for (int i = 0; i < 40; ++i)
        doc.rows.push_back({.txt = "Paragraph " + std::to_string(i), .size = 13});
    auto view = Utils::GetTextDisplay(doc, 290, 205, "AddQ");
    EXPECT_EQ(view->maskPicture(), "Images/Settings/SettingTxtMaskAddQ.png");
    EXPECT_DOUBLE_EQ(view->viewWidth(), 290);
    EXPECT_DOUBLE_EQ(view->viewHeight(), 205);
    EXPECT_TRUE(view->content().horizontalScrollDisabled);
    auto texts = textsOf(*view);
    ASSERT_EQ(texts.size(), 40u);
    EXPECT_EQ(texts[0]->fill, Color::rgba(0, 0, 0, 255));
    auto plain = Utils::GetTextDisplay(doc, 290, 205);
    EXPECT_EQ(plain->maskPicture(), "Images/Settings/SettingTxtMask.png");
    // The second view was made just to read its mask name. It goes before the drag, so that it
    // cannot take the touches meant for the first.
    plain->removeSelf();
    // The drag moves on both axes, so an x still at 0 shows that the sideways part is dropped. The
    // time advanced afterwards lets the scrolling settle before the position is read.
    runtime.drag(150, 150, 100, 60, 300, 10);
    runtime.advance(2000);
    EXPECT_LT(view->getContentPosition().y, 0);
    EXPECT_DOUBLE_EQ(view->getContentPosition().x, 0);
}

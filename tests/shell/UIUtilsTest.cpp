#include "shell/UIUtils.h"
#include "tests/shell/ShellFixture.h"

namespace {

using UIUtilsTest = ShellTest;

TEST_F(UIUtilsTest, TheNumberBubbleShowsTheShortCountCentredOnIt) {
    const std::pair<double, const char*> cases[] = {
        {3, "3"}, {999, "999"}, {1234, "1K"}, {2500000, "2M"}};
    for (auto [count, shown] : cases) {
        auto bubble = UIUtils::getRectangleWithNumber(count);
        ASSERT_EQ(bubble->numChildren(), 2);
        auto pic = std::dynamic_pointer_cast<platform::ImageObject>(bubble->child(1));
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->name, "Images/Dashboard/notificationBubble.png");
        EXPECT_EQ(pic->width(), 17);
        EXPECT_EQ(pic->height(), 16);
        EXPECT_EQ(pic->x, 0);
        auto text = std::dynamic_pointer_cast<platform::TextObject>(bubble->child(2));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), shown);
        EXPECT_EQ(text->font(), TextFont);
        EXPECT_EQ(text->fontSize(), 11);
        EXPECT_EQ(text->fill, platform::Color::rgba(255, 255, 255, 255));
        // Centred, one unit low on a device that is not Android.
        platform::Rect2 b = text->contentBounds();
        platform::Rect2 p = pic->contentBounds();
        EXPECT_DOUBLE_EQ(b.x + b.w / 2, p.x + 8.5) << shown;
        EXPECT_DOUBLE_EQ(b.y + b.h / 2, p.y + 9) << shown;
    }
}

}  // namespace

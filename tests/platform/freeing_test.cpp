// Freeing removed objects: a large removed subtree goes over a few frames, everything else at the
// end of the frame that removed it, and nothing of it can be seen either way.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Timer.h"
#include "tests/support/TestRuntime.h"

using namespace platform;
using testing_support::TestRuntime;

namespace {

using Weak = std::weak_ptr<DisplayObject>;

size_t alive(const std::vector<Weak>& objects) {
    size_t n = 0;
    for (auto& w : objects) n += !w.expired();
    return n;
}

// A list as a screen builds one: each row a group of shapes with an inner group of shapes, its
// last shape owning a timer and an enterFrame listener that count when they run.
struct List {
    GroupPtr group;
    std::vector<Weak> objects;  // all but the list's own group
    std::vector<Connection> listeners;
    int timerRuns = 0, listenerRuns = 0;

    List(Group* parent, int rows, int shapesPerGroup) : group(newGroup(parent)) {
        for (int r = 0; r < rows; ++r) {
            auto row = newGroup(group.get());
            auto inner = newGroup(row.get());
            objects.push_back(row);
            objects.push_back(inner);
            ObjPtr last;
            for (Group* g : {row.get(), inner.get()})
                for (int s = 0; s < shapesPerGroup; ++s) {
                    last = newRect(g, s, r, 1, 1);
                    objects.push_back(last);
                }
            timer::performWithDelay(
                100, [this] { ++timerRuns; }, 0, last);
            listeners.push_back(rt().addEnterFrame([this] { ++listenerRuns; }, last));
        }
    }
    void remove() {
        group->removeSelf();
        group.reset();
    }
    // Every object not yet freed is removed, has no parent and runs nothing.
    void expectInert() const {
        EXPECT_EQ(timerRuns, 0);
        EXPECT_EQ(listenerRuns, 0);
        for (auto& w : objects)
            if (auto o = w.lock()) {
                ASSERT_TRUE(o->isRemoved());
                ASSERT_EQ(o->parent(), nullptr);
                ASSERT_FALSE(o->isOnStage());
            }
    }
};

constexpr int LargeRows = 200, LargeShapes = 9;  // 4,000 objects, as a long games list
constexpr size_t LargeCount = LargeRows * (2 + 2 * LargeShapes);

}  // namespace

TEST(Freeing, ALargeRemovedGroupIsFreedOverABoundedNumberOfFrames) {
    TestRuntime t;
    List list(nullptr, LargeRows, LargeShapes);
    ASSERT_EQ(list.objects.size(), LargeCount);
    t.frame();
    list.timerRuns = list.listenerRuns = 0;
    ObjPtr kept = list.objects[5].lock();  // a shape the game still holds
    list.remove();
    list.expectInert();

    int frames = 0;
    size_t before = alive(list.objects);
    while (before > 1 && frames < 100) {
        t.frame();
        ++frames;
        size_t now = alive(list.objects);
        EXPECT_LE(before - now, LargeCount / 4) << "frame " << frames << " freed too much at once";
        list.expectInert();
        before = now;
    }
    EXPECT_GT(frames, 1) << "freed over several frames, not all in one";
    EXPECT_LE(frames, 16);
    EXPECT_EQ(alive(list.objects), 1u) << "everything freed at last, but what the game holds";
    EXPECT_TRUE(kept->isRemoved());
    EXPECT_EQ(kept->parent(), nullptr);
    EXPECT_EQ(t.rt().enterFrameCount(), 0u);
    t.advance(300);
    list.expectInert();
}

TEST(Freeing, SmallRemovalsAreFreedAtTheEndOfTheirFrame) {
    struct Case {
        const char* name;
        bool largeOneGoing;  // a large removal is still being freed meanwhile
    };
    for (const Case& c : {Case{"alone", false}, Case{"while a large one is freed", true}}) {
        SCOPED_TRACE(c.name);
        TestRuntime t;
        std::optional<List> large;
        if (c.largeOneGoing) {
            large.emplace(nullptr, LargeRows, LargeShapes);
            large->remove();
            t.frame();
            ASSERT_GT(alive(large->objects), 0u);
        }
        List small(nullptr, 3, 4);
        auto leaf = newRect(nullptr, 0, 0, 1, 1);
        Weak leafGone = leaf;
        small.remove();
        leaf->removeSelf();
        leaf.reset();
        EXPECT_EQ(alive(small.objects), small.objects.size()) << "kept until the frame ends";
        t.frame();
        EXPECT_EQ(alive(small.objects), 0u);
        EXPECT_TRUE(leafGone.expired());
        if (large) {
            EXPECT_GT(alive(large->objects), 0u) << "the large one still going";
        }
    }
}

TEST(Freeing, TheRuntimeFreesWhatIsLeftWhenItGoes) {
    for (int framesRun : {0, 1, 3}) {
        SCOPED_TRACE(framesRun);
        std::vector<Weak> objects;
        {
            TestRuntime t;
            List list(nullptr, LargeRows, LargeShapes);
            objects = list.objects;
            list.remove();
            for (int i = 0; i < framesRun; ++i) t.frame();
            if (framesRun > 0) {
                ASSERT_GT(alive(objects), 0u);
            }
        }
        EXPECT_EQ(alive(objects), 0u);
    }
}

TEST(Freeing, AGroupStillInUseIsFreedWholeWhenItsHolderGoes) {
    // A removed object's hook holds a group that was never removed: its children are not inert
    // (their owned work runs until they are freed), so they go with it, however many.
    TestRuntime t;
    auto held = std::make_shared<Group>();
    std::vector<Weak> children;
    int timerRuns = 0;
    for (int i = 0; i < 2000; ++i) {
        auto r = newRect(held.get(), 0, 0, 1, 1);
        children.push_back(r);
        timer::performWithDelay(
            100, [&timerRuns] { ++timerRuns; }, 0, r);
    }
    auto holder = newRect(nullptr, 0, 0, 1, 1);
    holder->Close = [held] {};
    held.reset();
    holder->removeSelf();
    holder.reset();
    t.frame();
    EXPECT_EQ(alive(children), 0u);
    t.advance(300);
    EXPECT_EQ(timerRuns, 0);
}

// The scroll view's drag threshold: where a touch stops being a tap and starts moving the
// content, for the default and for a view given its own threshold.
#include "render/ScrollView.h"

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestWorld.h"
#include "core/Director.h"
#include "core/Scene.h"

using namespace eng;

namespace {

class ScrollViewTest : public rendertest::RenderWorld {};

TEST_F(ScrollViewTest, ATouchBecomesADragAtTheThreshold) {
    struct Case {
        float threshold;  // < 0: the view keeps the one it starts with
        float move;       // points, straight up
        bool drag;
    };
    for (const Case& c : std::vector<Case>{{-1, 6, false},
                                           {-1, 7, true},
                                           {6, 5, false},
                                           {6, 6, true},
                                           {0, 1, true},
                                           {-3, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "threshold " << c.threshold << ", move " << c.move);
        Scene* scene = Scene::create();
        ScrollView* view = ScrollView::create(Size(720, 500));
        view->setContainerSize(Size(720, 2000));
        view->setDirection(ScrollView::Direction::VERTICAL);
        view->setPosition(0, 100);
        view->setContentOffset(Vec2(0, -1000));
        if (c.threshold != -1) view->setDragThreshold(c.threshold);
        scene->addChild(view);
        Director::getInstance()->runWithScene(scene);
        app_->stepFrames(1);
        EXPECT_FLOAT_EQ(view->getDragThreshold(), c.threshold == -1 ? ScrollView::kDragThreshold
                                                  : c.threshold < 0   ? 0.0f
                                                                      : c.threshold);

        app_->press(360, 300);
        app_->move(360, 300 + c.move);
        EXPECT_EQ(view->isTouchMoved(), c.drag);
        // The content follows the finger from where the drag began, without a jump.
        app_->move(360, 340 + c.move);
        EXPECT_FLOAT_EQ(view->getContentOffset().y, c.drag ? -1000.0f + 40.0f : -1000.0f);
        app_->release(360, 340 + c.move);
        app_->step(1.0f);
    }
}

}  // namespace

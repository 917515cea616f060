// Nothing overlaps on the settings screen and the calibration screen, in every shipped language,
// on the portrait phone canvas, a tall phone's and a landscape window's: inside each settings row
// the icon, title, switch, slider, values and arrow stand apart and on the row's plate (the icon
// left of it), the rows stand apart, and the calibration's texts, ring and buttons stand apart in
// each of its phases.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Director.h"
#include "data/LanguageType.h"
#include "data/MultiLanguageManagerClass.h"
#include "render/Label.h"
#include "render/ScrollView.h"
#include "ui/CalibrationLayerClass.h"
#include "ui/SettingLayerClass.h"
#include "ui/StagedUiWorld.h"

namespace {

struct Box {
    std::string name;
    eng::Rect rect;
};

// A node's box in world points.
eng::Rect worldBox(const eng::Node* n) {
    const eng::Size s = n->getContentSize();
    eng::Vec2 lo(1e9f, 1e9f), hi(-1e9f, -1e9f);
    for (const eng::Vec2& c : {eng::Vec2(0, 0), eng::Vec2(s.width, 0), eng::Vec2(0, s.height), eng::Vec2(s.width, s.height)}) {
        const eng::Vec2 w = n->convertToWorldSpace(c);
        lo = eng::Vec2(std::min(lo.x, w.x), std::min(lo.y, w.y));
        hi = eng::Vec2(std::max(hi.x, w.x), std::max(hi.y, w.y));
    }
    return eng::Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
}

// A label's box is its text's, not its layout box (a wrapped label is as wide as its box).
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    constexpr float kTouch = 0.5f;  // edges that meet do not overlap
    return a.getMinX() + kTouch < b.getMaxX() && b.getMinX() + kTouch < a.getMaxX() && a.getMinY() + kTouch < b.getMaxY() &&
           b.getMinY() + kTouch < a.getMaxY();
}

std::string describe(const Box& b) {
    return b.name + " (" + std::to_string(int(b.rect.getMinX())) + "," + std::to_string(int(b.rect.getMinY())) + " " +
           std::to_string(int(b.rect.size.width)) + "x" + std::to_string(int(b.rect.size.height)) + ")";
}

void expectApart(const std::vector<Box>& boxes, const std::string& where) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(boxes[i].rect, boxes[j].rect)) << where << ": " << describe(boxes[i]) << " overlaps " << describe(boxes[j]);
}

// The visible children of node that draw something (labels with text, pictures), by name.
std::vector<Box> shownParts(const eng::Node* node, const std::vector<std::string>& skip = {}) {
    std::vector<Box> out;
    for (const eng::Node* c : node->getChildren()) {
        if (!c->isVisible() || std::find(skip.begin(), skip.end(), c->getName()) != skip.end()) continue;
        if (const auto* label = dynamic_cast<const eng::Label*>(c); label != nullptr && label->getString().empty()) continue;
        if (c->getContentSize().width <= 0 && c->getChildrenCount() == 0) continue;
        if (c->getContentSize().width <= 0) {
            for (const Box& b : shownParts(c)) out.push_back({c->getName() + "/" + b.name, b.rect});
            continue;
        }
        out.push_back({c->getName(), worldBox(c)});
    }
    return out;
}

struct Canvas {
    const char* name;
    eng::Size frame, design;
};

TEST(SettingsLayout, NothingOverlapsInAnyLanguageOnAnyCanvas) {
    const std::vector<Canvas> canvases = {{"720x1280", {720, 1280}, {720, 1280}},
                                          {"1080x2340", {1080, 2340}, {720, 1560}},
                                          {"landscape 1280x720", {1280, 720}, {1280 * 1280.0f / 720, 1280}}};
    const std::vector<std::pair<const char*, int>> languages = {
        {"english", kLanguageEnglish}, {"chinese", kLanguageChinese}, {"spanish", kLanguageSpanish},
        {"french", kLanguageFrench},   {"german", kLanguageGerman},   {"japanese", kLanguageJapanese},
        {"russian", kLanguageRussian}};
    uitest::StagedUiWorld world;
    for (const Canvas& canvas : canvases) {
        eng::Director::getInstance()->setFrameSize(canvas.frame.width, canvas.frame.height);
        eng::Director::getInstance()->setDesignResolutionSize(canvas.design.width, canvas.design.height,
                                                               eng::ResolutionPolicy::SHOW_ALL);
        for (const auto& [folder, language] : languages) {
            const std::string where = std::string(canvas.name) + ", " + folder;
            SCOPED_TRACE(where);
            MultiLanguageManagerClass::getInstance()->loadLanguage_fuc(language, false);
            SettingLayerClass* settings = SettingLayerClass::create();
            world.scene()->addChild(settings, 89);
            world.app().step(1.0f);
            std::vector<Box> rows;
            for (eng::Node* row : settings->getRowContainer()->getChildren()) {
                const eng::Rect plate = worldBox(row);
                rows.push_back({row->getName(), plate});
                const std::vector<Box> parts = shownParts(row);
                expectApart(parts, where + ", " + row->getName());
                for (const Box& part : parts) {
                    if (part.name == "icon") continue;  // left of the plate by design
                    EXPECT_TRUE(plate.getMinX() <= part.rect.getMinX() && part.rect.getMaxX() <= plate.getMaxX() &&
                                plate.getMinY() <= part.rect.getMinY() && part.rect.getMaxY() <= plate.getMaxY())
                        << row->getName() << ": " << describe(part) << " leaves the plate";
                }
            }
            expectApart(rows, where + ", the rows");
            // The list keeps clear of the close button.
            eng::ScrollView* list = settings->getRowList();
            EXPECT_FALSE(overlap(list->getViewRect(), worldBox(settings->getChildByName("close"))));

            // The calibration in its phases: listening, a result, the check.
            CalibrationLayerClass* calibration = CalibrationLayerClass::create();
            world.scene()->addChild(calibration, 1000);
            world.app().stepFrames(1);
            // The beat's dot sits inside the ring.
            expectApart(shownParts(calibration, {"mBgLayer", "beat"}), where + ", listening");
            const auto& beats = calibration->getMeasure().getBeats();
            for (int k = 0; k < 20; ++k) {
                std::string error;
                ASSERT_TRUE(world.app().advanceToMusic(beats[size_t(k)] + 0.1234, &error)) << error;
                world.app().tap(20, canvas.design.height / 2);
            }
            ASSERT_EQ(calibration->getPhase(), CalibrationLayerClass::Phase::Result);
            expectApart(shownParts(calibration, {"mBgLayer"}), where + ", result");
            world.tapOn(calibration->getChildByName("check"));
            world.app().step(0.5f);
            ASSERT_EQ(calibration->getPhase(), CalibrationLayerClass::Phase::Checking);
            expectApart(shownParts(calibration, {"mBgLayer", "tile", "line"}), where + ", check");
            calibration->removeFromParent();
            settings->removeFromParent();
        }
    }
}

}  // namespace

/*
 * Shows a modal rating panel and turns the tapped star into one of two endings. The first entry to
 * the stage builds the view; after that, star taps write rating_, and the rate button reads it to
 * choose between the store page and a thank-you panel. The handlers find the panels, the rate
 * button, the heading and the stars again by name or tag, so those strings and numbers must match
 * between building and handling. The two quit buttons, the Back key and the five-star path all end
 * in close().
 */
#include "ui/EvaluationDialog.h"

#include <string>

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "data/MultiLangLabelTTF.h"
#include "kit/MySprite.h"
#include "kit/create_9scale_mask.h"
#include "kit/tukBackKeyHandler.h"
#include "kit/tukUIKit.h"
#include "platform/CPlatformDelegateClass.h"
#include "render/Scale9Sprite.h"
#include "state/GameDataClass.h"
#include "ui/HomeDialogKit.h"

namespace {

constexpr int kLabelZ = 10;
const eng::Color3B kHeadingGrey(108, 108, 108);
const eng::Color3B kHintGrey(136, 136, 136);
const eng::Color3B kActiveGreen(18, 160, 129);
// The rate button's label wears this while the button is disabled; onGetFiveStarCallback changes
// it to kActiveGreen by hand when it enables the button.
const eng::Color3B kInactiveGreen(124, 205, 185);
const eng::Color3B kLowRating(255, 60, 95);
const eng::Color3B kGoodRating(46, 173, 138);

// A button that shows only its text: the plate is drawn at opacity 0 and the touch area is the
// label's size plus 25 points on every side, so the small word is easy to hit.
MySprite* addTextButton(eng::Node* parent, const eng::Vec2& pos, const std::string& key,
                        const eng::Color3B& colour, MySprite::ClickCallback callback,
                        const std::string& labelName) {
    MySprite* button = tuk_CreateMySprite("zhUi/hp_anniu.png", std::move(callback), kClickEffectScale);
    if (button == nullptr) return nullptr;
    button->setOpacity(0);
    button->setPosition(pos);
    MultiLangLabelTTF* label = MultiLangLabelTTF::create(key, 27, colour);
    label->setPosition(perVec_fuc(0.5f, 0.5f, button));
    button->addChild(label, kLabelZ, labelName);
    const eng::Size text = label->getContentSize();
    button->setTouchAreaSize(eng::Size(text.width + 50, text.height + 50));
    parent->addChild(button, kLabelZ);
    return button;
}

// The heading grey reads only on a light ground (4.5 : 1 wants one near white), so the grey
// words get a light bed of their own on the dark panel; it goes with the label.
void addLightBed(eng::Node* label) {
    eng::Scale9Sprite* bed = eng::Scale9Sprite::create("zhUi/hp_zi_di.png", eng::Rect(24, 24, 2, 2));
    const eng::Size text = label->getContentSize();
    bed->setPreferredSize(eng::Size(text.width + 48, text.height + 20));
    // A child's position counts from the label's lower left corner, so half the text size centres
    // the bed. The bed is 24 points wider on each side and 10 taller above and below: a 200 x 30
    // text gets a 248 x 50 bed. Its z of -1 puts it behind the words.
    bed->setPosition(eng::Vec2(text.width / 2, text.height / 2));
    label->addChild(bed, -1, std::string("bed"));
}

// Used for both the rating panel and the thanks panel. The name matters: layoutForCanvas_fuc and
// the button handlers look the panel up by it.
eng::Scale9Sprite* addPanel(eng::Node* parent, const eng::Size& size, const eng::Vec2& pos,
                            const std::string& name) {
    eng::Scale9Sprite* panel = eng::Scale9Sprite::create("zhUi/hp_di.png", eng::Rect(24, 24, 2, 2));
    panel->setPreferredSize(size);
    panel->setPosition(pos);
    parent->addChild(panel, 0, name);
    homeDialogPopIn(panel);
    return panel;
}

}  // namespace

EvaluationDialog* EvaluationDialog::create() {
    auto* d = new EvaluationDialog();
    d->autorelease();
    return d;
}

void EvaluationDialog::setAnchorPoint(const eng::Vec2& /*anchor*/) {
    // An anchor of (0.5, 0.5) at (0, 0) would move the whole dialog half a window down and left.
    eng::Layer::setAnchorPoint(eng::Vec2(0, 0));
}

void EvaluationDialog::onEnter() {
    eng::Layer::onEnter();
    // The dialog can enter the stage more than once; without this guard a second entry would add
    // another mask, panel and Back handler.
    if (built_) return;
    built_ = true;
    initView_fuc();
}

void EvaluationDialog::layoutForCanvas_fuc(const eng::Size& canvas) {
    for (const char* panel : {"bg1", "bg4"})
        tuk_FollowPlace_fuc(getChildByName(panel), tuk_CanvasCentre_fuc(canvas_), tuk_CanvasCentre_fuc(canvas));
    // Overwritten last, because the loop above needs the old canvas to know which centre the
    // panels were placed around.
    canvas_ = canvas;
}

void EvaluationDialog::initView_fuc() {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    canvas_ = win;
    eng::Scale9Sprite* mask = create_9scale_mask(this);
    mask->setName("mBgLayer");
    eng::Director::getInstance()->getEventDispatcher()->addTouchBlocker(mask);
    // Back leaves the rating as its close and determine buttons do: nothing is stored.
    tuk_AddBackKeyHandler_fuc(this, [this]() {
        close();
        return true;
    });

    eng::Scale9Sprite* panel =
        addPanel(this, eng::Size(624, 428), eng::Vec2(win.width / 2, win.height / 2 + 30), "bg1");
    // Everything on the panel is placed in the panel's own coordinates, from its lower left
    // corner, so these sizes and not the window's are used below.
    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;

    MultiLangLabelTTF* heading = MultiLangLabelTTF::create("thank_for_title", 27, kHeadingGrey);
    // Hung by its top edge, 45 points under the panel's top. The text that replaces it after a tap
    // uses the same anchor and place, so both start at the same height whatever their font size.
    heading->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    heading->setPosition(eng::Vec2(w / 2, h - 45));
    addLightBed(heading);
    panel->addChild(heading, kLabelZ, "psLabel");

    MultiLangLabelTTF* hint = MultiLangLabelTTF::create(
        "rate_tip", 22, eng::Size::ZERO, eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    hint->setColor(kHintGrey);
    hint->setPosition(eng::Vec2(w / 2, h / 2 - 70));
    panel->addChild(hint, kLabelZ);

    for (int i = 1; i <= 5; ++i) {
        MySprite* star = tuk_CreateMySprite(
            "zhUi/wjx1.png", [this](MySprite* s) { onGetFiveStarCallback(s); }, kClickEffectScale);
        if (star == nullptr) continue;
        // Five stars 105 points apart, centred on the panel: with w = 624 they stand at x = 102,
        // 207, 312, 417 and 522.
        star->setPosition(eng::Vec2(w / 2 - 210 + 105 * (i - 1), h / 2 + 35));
        // The tag is the star's value: the tap handler reads the rating from it and finds the
        // stars to repaint by it.
        star->setTag(i);
        panel->addChild(star, kLabelZ);
    }

    addTextButton(
        panel, eng::Vec2(w / 2 + 100, h / 2 - 160), "close_button", kActiveGreen,
        [this](MySprite* s) { onQuitCallback(s); }, "mCloseBtnLabel");
    MySprite* rate = addTextButton(
        panel, eng::Vec2(w / 2 + 230, h / 2 - 160), "rate_button", kInactiveGreen,
        [this](MySprite* s) { onEvaluationCallback(s); }, "mEvaluationBtnLabel");
    if (rate != nullptr) {
        // The name lets the star handler find this button and enable it on the first tap.
        rate->setName("mEvaluationBtn");
        rate->setEnabled(false);
    }
}

void EvaluationDialog::onGetFiveStarCallback(MySprite* star) {
    auto* panel = getChildByName("bg1");
    if (star == nullptr || panel == nullptr) return;
    const int k = star->getTag();
    if (k < 1 || k > 5) return;
    // Only the first choice has to enable the rate button; later taps just change the rating.
    if (rating_ == 0) {
        if (auto* rate = dynamic_cast<MySprite*>(panel->getChildByName("mEvaluationBtn"))) {
            rate->setEnabled(true);
            if (auto* label = rate->getChildByName("mEvaluationBtnLabel")) label->setColor(kActiveGreen);
        }
    }
    rating_ = k;

    const float w = panel->getContentSize().width;
    const float h = panel->getContentSize().height;
    // The first tap removes the heading together with its bed, later taps the previous rating
    // text. Removing before adding keeps a single child called "psLabel".
    panel->removeChildByName("psLabel");
    const std::string key = "rate_text_" + std::to_string(k);
    MultiLangLabelTTF* text = MultiLangLabelTTF::create(key, 46, eng::Size::ZERO, eng::TextHAlignment::CENTER,
                                                        eng::TextVAlignment::CENTER);
    text->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    text->setPosition(eng::Vec2(w / 2, h - 45));
    text->setColor(k < 3 ? kLowRating : kGoodRating);
    panel->addChild(text, kLabelZ, "psLabel");

    const std::string lit = k < 3 ? "zhUi/wjx2.png" : "zhUi/wjx3.png";
    // All five stars are repainted, not just those up to k, so a rating can also go down: after 4
    // then 2, stars 1 and 2 show wjx2 and stars 3 and 4 go back to wjx1.
    for (int i = 1; i <= 5; ++i) {
        auto* s = dynamic_cast<eng::Sprite*>(panel->getChildByTag(i));
        if (s == nullptr) continue;
        // The conditional yields a temporary string; binding it to a const reference keeps it
        // alive until the end of this pass.
        const std::string& picture = i <= k ? lit : std::string("zhUi/wjx1.png");
        if (eng::SpriteFrame* frame = tuk_GetSpriteFrame_fuc(picture)) s->setSpriteFrame(frame);
        s->setName(picture);
    }
}

void EvaluationDialog::onEvaluationCallback(MySprite* /*sender*/) {
    // The button is disabled until a star is chosen; a call from elsewhere must not rate 0 stars.
    if (rating_ == 0) return;
    // Hidden rather than removed, so the thanks panel can take its place while the dialog stays
    // open.
    if (auto* panel = getChildByName("bg1")) panel->setVisible(false);
    if (rating_ == 5) {
        GameDataClass::getInstance()->setIsRate(true);
        CPlatformDelegateClass::getInstance()->doRate();
        close();
        return;
    }
    // A repeated call must not stack a second thanks panel on the first.
    if (getChildByName("bg4") != nullptr) return;
    // Placed from canvas_, not from the window size read at build time, since the canvas may have
    // changed while the rating panel was open.
    eng::Scale9Sprite* thanks =
        addPanel(this, eng::Size(624, 386), tuk_CanvasCentre_fuc(canvas_) + eng::Vec2(0, 10), "bg4");
    const eng::Vec2 centre = perVec_fuc(0.5f, 0.5f, thanks);
    MultiLangLabelTTF* text = MultiLangLabelTTF::create("thanks_for_feedback", 31, kHeadingGrey);
    text->setPosition(centre + eng::Vec2(0, 10));
    addLightBed(text);
    thanks->addChild(text, kLabelZ);
    addTextButton(
        thanks, centre + eng::Vec2(230, -140), "determine_button", kActiveGreen,
        [this](MySprite* s) { onQuitCallback(s); }, "mDetermineBtnLabel");
}

void EvaluationDialog::onQuitCallback(MySprite* /*sender*/) { close(); }

void EvaluationDialog::close() {
    // Several paths lead here and a second tap can arrive after the first; the flag lets only the
    // first call reach homeDialogClose, so the finish callback is not handed over twice.
    if (closed_) return;
    closed_ = true;
    homeDialogClose(this, {finish_}, nullptr);
}

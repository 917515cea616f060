/*
 * Ties a scene to the event dispatcher for as long as it is on the stage. Entering builds a
 * keyboard listener and, depending on two switches, up to two touch listeners; their callbacks
 * forward to virtual methods, so a subclass reacts by overriding those. Leaving removes and
 * releases them, and a later entry builds new ones. The switches are read in onEnter, so a
 * subclass has to set them before it chains to the base. The background colour layer is
 * independent of this cycle and stays until it is removed.
 */
#include "kit/CSceneExClass.h"

#include <climits>

#include "core/Director.h"
#include "core/LayerColor.h"

bool CSceneExClass::m_isEnableBgColor_n = false;

CSceneExClass* CSceneExClass::create() {
    auto* scene = new CSceneExClass();
    scene->autorelease();
    return scene;
}

CSceneExClass::CSceneExClass() {
    if (m_isEnableBgColor_n) setSceneBgColor_fuc(eng::Color4B::WHITE);
}

// Leaving the stage already removed the listeners; a scene is never freed while on stage.
CSceneExClass::~CSceneExClass() = default;

void CSceneExClass::setEnableBgColor_fuc(bool enable) { m_isEnableBgColor_n = enable; }
bool CSceneExClass::isEnableBgColor_fuc() { return m_isEnableBgColor_n; }

void CSceneExClass::setSceneBgColor_fuc(const eng::Color4B& c) {
    if (m_bgColorLayer != nullptr) {
        // An existing layer takes over just the RGB; its alpha stays as created. After WHITE, a
        // colour with alpha 100 still shows at WHITE's alpha.
        m_bgColorLayer->setColor(eng::Color3B(c.r, c.g, c.b));
        return;
    }
    m_bgColorLayer = eng::LayerColor::create(c);
    // At -2 the layer is drawn behind children at the default order 0, yet above the touch node at
    // INT_MIN.
    addChild(m_bgColorLayer, -2);
}

void CSceneExClass::removeBgColor_fuc() {
    if (m_bgColorLayer == nullptr) return;
    m_bgColorLayer->removeFromParent();
    // The removal may free the layer, so the pointer must not outlive it; null also makes the next
    // setSceneBgColor_fuc() create a new one.
    m_bgColorLayer = nullptr;
}

void CSceneExClass::onEnter() {
    eng::Scene::onEnter();
    m_isActive = true;
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();

    m_keyboardListener = eng::EventListenerKeyboard::create();
    // The callbacks hold a bare this, which is valid because onExit removes the listener before
    // the scene can be freed.
    m_keyboardListener->onKeyPressed = [this](eng::KeyCode key, eng::Event* event) { onKeyPressed(key, event); };
    m_keyboardListener->onKeyReleased = [this](eng::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
    // This reference is the scene's own and is given back in removeListeners(); it keeps the
    // pointer valid until then.
    m_keyboardListener->retain();
    dispatcher->addEventListenerWithSceneGraphPriority(m_keyboardListener, this);

    if (m_isSceneTouch) {
        m_sceneTouchListener = eng::EventListenerTouchOneByOne::create();
        // Swallowing takes effect for a touch that TouchBegin claims; while it returns false,
        // touches pass on.
        m_sceneTouchListener->setSwallowTouches(true);
        m_sceneTouchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return TouchBegin(t, e); };
        m_sceneTouchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { TouchMoved(t, e); };
        m_sceneTouchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { TouchEnded(t, e); };
        m_sceneTouchListener->retain();
        dispatcher->addEventListenerWithSceneGraphPriority(m_sceneTouchListener, this);
    }
    if (m_isTopTouch) {
        // Bottom-most in drawing order, so it only sees touches that nothing above claimed.
        if (m_topTouchNode == nullptr) {
            // The node stays a child across exits, so it is made once, while its listener is new
            // on each entry.
            m_topTouchNode = eng::Node::create();
            addChild(m_topTouchNode, INT_MIN);
        }
        m_topTouchListener = eng::EventListenerTouchOneByOne::create();
        m_topTouchListener->setSwallowTouches(true);
        m_topTouchListener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return top_touchBegin(t, e); };
        m_topTouchListener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { top_touchMoved(t, e); };
        m_topTouchListener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { top_touchEnded(t, e); };
        m_topTouchListener->retain();
        dispatcher->addEventListenerWithSceneGraphPriority(m_topTouchListener, m_topTouchNode);
    }
}

void CSceneExClass::onExit() {
    removeListeners();
    eng::Scene::onExit();
    // Cleared last, so the flag is still set while the listeners go and the base class leaves.
    m_isActive = false;
}

void CSceneExClass::removeListeners() {
    // The pointer is taken by reference so that the null lands in the member itself. Listeners
    // whose switch was off are null and are skipped, and a second call does nothing.
    auto drop = [](auto*& listener) {
        if (listener == nullptr) return;
        eng::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        listener->release();
        listener = nullptr;
    };
    drop(m_keyboardListener);
    drop(m_sceneTouchListener);
    drop(m_topTouchListener);
}

void CSceneExClass::onKeyPressed(eng::KeyCode, eng::Event*) {}

void CSceneExClass::onKeyReleased(eng::KeyCode key, eng::Event*) {
    if (key == eng::KeyCode::KEY_BACK) {
        onkeyBack();
    } else if (key == eng::KeyCode::KEY_MENU) {
        onKeyMenu();
    }
}

bool CSceneExClass::TouchBegin(eng::Touch*, eng::Event*) { return false; }
void CSceneExClass::TouchMoved(eng::Touch*, eng::Event*) {}
void CSceneExClass::TouchEnded(eng::Touch*, eng::Event*) {}
bool CSceneExClass::top_touchBegin(eng::Touch*, eng::Event*) { return false; }
void CSceneExClass::top_touchMoved(eng::Touch*, eng::Event*) {}
void CSceneExClass::top_touchEnded(eng::Touch*, eng::Event*) {}
void CSceneExClass::initUI() {}
const std::vector<std::string>& CSceneExClass::getResources() const { return m_resources; }
void CSceneExClass::end() { eng::Director::getInstance()->end(); }
bool CSceneExClass::getIsActive() const { return m_isActive; }
void CSceneExClass::setIsActive(bool active) { m_isActive = active; }
void CSceneExClass::onkeyBack() {}
void CSceneExClass::onKeyMenu() {}

#pragma once
// The application object's callbacks: what runs when the engine has created the application,
// when the app goes to the background and when it comes back.

class AppDelegate {
public:
    /// Colour, depth and stencil bits and multisampling asked for the drawing context.
    struct GLContextAttrs {
        int redBits = 8;
        int greenBits = 8;
        int blueBits = 8;
        int alphaBits = 8;
        int depthBits = 24;
        int stencilBits = 8;
        int multisamplingCount = 0;
    };

    /// Attributes for the drawing context, asked before the window's view is created.
    static GLContextAttrs initGLContextAttrs();

    /// Launch: installs the picture descrambling, sets the frame interval (1/60 s), hides the
    /// banner at the bottom, fixes the 720 x 1280 reference canvas and adapts the screen to the
    /// Director's frame size (set by the host beforehand), and runs the first scene.
    /// Always true.
    bool applicationDidFinishLaunching();
    /// Background: stops the frame loop, pauses music and effects, checkpoints the settings.
    void applicationDidEnterBackground();
    /// Foreground: restarts the frame loop, resumes music and effects, then posts
    /// "stopGame_fuc" so a running game stops instead of resuming by itself.
    void applicationWillEnterForeground();

    /// The window took a new size (the Director already has it): the screen adaptation runs
    /// again (GameConfigClass::readaptToFrame_fuc), and "stopGame_fuc" stops a running game, as
    /// a player dragging the window's border is not playing; the run stays where it was.
    void applicationDidChangeFrameSize();

    /// False between applicationDidEnterBackground and applicationWillEnterForeground: the
    /// loop that drives Director::step must run no frames then.
    bool isFrameLoopRunning() const;
};

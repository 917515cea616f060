#pragma once
// The full-screen song download screen: falling tiles, a swinging gun and two blinking figures
// while the song's audio is fetched (HttpDownLoadingHelperClass), a bar with "Loading...N%",
// and "network_error" with a close button when the download fails or is still going after 15 s.
// It swallows every touch. When the file is in place it preloads it and either calls the finish
// callback or starts the song itself, then removes itself. Main thread only.
#include <functional>
#include <string>

#include "core/Layer.h"
#include "kit/tukCanvasLayout.h"

namespace eng {
class EventListenerTouchOneByOne;
class Label;
}  // namespace eng
class MultiLangLabelTTF;
class MySprite;
class tukUIProgressBarClass;

class DownLoadLayerClass : public eng::Layer, public tukCanvasLayout {
  public:
    using Callback = std::function<void(DownLoadLayerClass*)>;
    /// Seconds of downloading after which the slow-network notice and the close button show.
    static constexpr float kSlowNoticeSeconds = 15.0f;

    /// A new autoreleased screen; never null. It builds itself and starts the download when it
    /// enters the stage.
    static DownLoadLayerClass* create();
    /// The audio file to fetch ("%d.mp3" of the song id).
    const std::string& getSongStr() const { return song_; }
    void setSongStr(const std::string& name) { song_ = name; }
    /// The song started on success when no finish callback is set; -1 = none.
    int getSongID() const { return id_; }
    void setSongID(int id) { id_ = id; }
    /// Called with this screen once the file is in place (instead of starting the song).
    void setFinishCallback_fuc(Callback fn) { finish_ = std::move(fn); }
    /// Called with this screen when it is closed (its close button, or Back while that shows)
    /// without a song starting, just before it leaves.
    void setCloseCallback_fuc(Callback fn) { close_ = std::move(fn); }

    void onEnter() override;
    /// Empties the downloader's callbacks (the download itself goes on).
    void onExit() override;
    /// Everything placed as fractions of canvas (the bar and its label 40 points above its
    /// bottom); the falling tiles and the sliding gun run their loops anew between the canvas's
    /// places. The download and what the screen shows of it go on as they were.
    void layoutForCanvas_fuc(const eng::Size& canvas) override;

    /// A progress report in percent: shown only when above the bar's percentage.
    void updateDownLoad_fuc(float percent);
    /// The download's outcome: true finishes (see above), false shows the first "network_error"
    /// label and the close button.
    void updataDownLoadSuccess_fuc(bool ok);
    /// Adds dt (seconds) to the time shown; past kSlowNoticeSeconds shows the second
    /// "network_error" label and the close button.
    void updateLoadTime_fuc(float dt);

    /// Seconds the screen has been up.
    float getLoadTime_fuc() const { return loadTime_; }
    /// The parts of the screen (owned by it; null before it entered the stage).
    tukUIProgressBarClass* getProgressBar_fuc() const { return bar_; }
    eng::Label* getPercentLabel_fuc() const { return percentLabel_; }
    MultiLangLabelTTF* getErrorLabel_fuc(int which) const { return which == 0 ? errorLabel1_ : errorLabel2_; }
    MySprite* getCloseButton_fuc() const { return closeBtn_; }

  protected:
    DownLoadLayerClass() = default;

  private:
    void initView_fuc();
    void addFallingTiles();
    void addGunAndFigures();
    void addTexts();
    void addProgress();
    void onClose_fuc(MySprite* sender);

    std::string song_;
    int id_ = -1;
    Callback finish_;
    Callback close_;
    bool built_ = false;
    float loadTime_ = 0.0f;
    tukUIProgressBarClass* bar_ = nullptr;
    eng::Label* percentLabel_ = nullptr;
    MultiLangLabelTTF* errorLabel1_ = nullptr;
    MultiLangLabelTTF* errorLabel2_ = nullptr;
    MySprite* closeBtn_ = nullptr;
    eng::EventListenerTouchOneByOne* listener_ = nullptr;
};

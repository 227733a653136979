#pragma once

#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace Velloren {

// The screen-space front of the game scene: the level label, the level hint with its tick,
// and three overlays (settings, level selector, rate-us) that open at once and close with a
// short animation. Only the scene's controls call it.
class UIManager : public engine::Component {
public:
    static engine::Ref<UIManager> Instance;

    engine::Ref<engine::Label> levelLabelText;
    engine::Ref<engine::GameObject> hintTick;
    engine::Ref<engine::Animator> levelHintAnimator;
    engine::Ref<engine::Label> levelHintText;
    engine::Ref<engine::GameObject> settingsScreen;
    engine::Ref<engine::GameObject> rateUsScreen;
    engine::Ref<engine::GameObject> levelSelector;
    // True from an overlay's show until its closing starts.
    bool screenIsOpen = false;

    // Game seconds an overlay stays up closing; real seconds since the program started
    // before the rate-us overlay may open.
    static constexpr double kClosingSeconds = 0.5;
    static constexpr double kRateUsDelaySeconds = 5.0;

    UIManager();
    void OnCreate() override;
    // Escape closes the overlay on top (the rate-us one over the settings); Menu (a gamepad's
    // Start) opens the settings when nothing covers the game, and closes them.
    void OnFrame() override;

    void UpdateLevelLabel(int number);
    void UpdateLevelHint(const std::string& hint);
    void HintOnWin();
    void ResetHint();

    void ShowSettingsScreen();
    void HideSettingsScreen();
    void ShowLevelSelector();
    void HideLevelSelector();
    // Does nothing at all until more than kRateUsDelaySeconds of real time have passed.
    void ShowRateUsScreen();
    // Stores "RateLater" = 1, then closes.
    void HideRateUsScreen();
    // Closes the rate-us overlay storing no answer: for its rate button, whose own answer is
    // "AlreadyRated".
    void CloseRateUsScreen();

    engine::Routine HideSettingsScreenCoroutine();
    engine::Routine HideLevelSelectorCoroutine();
    engine::Routine HideRateUsScreenCoroutine();

private:
    // Closings of one overlay still under way (a hide may come twice).
    using Closings = std::vector<engine::RoutineHandle>;
    // Showing an overlay cancels its closings still under way, so the overlay just opened
    // stays open, and plays its animator's default state: the opening look the scene gives it.
    void Show(const engine::Ref<engine::GameObject>& screen, Closings& closings);
    void StartClosing(engine::Routine routine, Closings& closings);
    // Plays the closing state on the overlay's own animator, waits, deactivates it.
    engine::Routine Close(engine::Ref<engine::GameObject> screen, std::string closingState);

    // Plays `state`, or its "...Calm" form where the animator has one and reduced motion is on.
    void PlayState(engine::Animator& animator, const std::string& state) const;
    // Shown and not closing.
    static bool Open(const engine::Ref<engine::GameObject>& screen, const Closings& closings);

    Closings settingsClosings_;
    Closings levelSelectorClosings_;
    Closings rateUsClosings_;
};

}  // namespace Velloren

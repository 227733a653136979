#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"

namespace Velloren {

// The rating prompt: shown on a level schedule; its rate button stores the answer and opens
// the store page, its later button puts it away for the player to go on playing.
class RateGame : public engine::Component {
public:
    static engine::Ref<RateGame> Instance;

    std::string iOS_URL;
    std::string android_URL;
    engine::Ref<engine::GameObject> rateAppCanvas;
    // The defaults of the schedule, for code that plans a level's play without a scene.
    static constexpr int kFirstShowIndex = 20;
    static constexpr int kShowFrequency = 10;
    int firstShowIndex = kFirstShowIndex;
    int showFrequency = kShowFrequency;

    RateGame();
    // Whether the prompt opens when level number `level` starts (a positive showFrequency).
    static bool ShowsAt(int level, int firstShowIndex, int showFrequency) {
        return level == firstShowIndex + 1 || level % showFrequency == 0;
    }
    bool ShowsAt(int level) const { return ShowsAt(level, firstShowIndex, showFrequency); }
    void OnCreate() override;
    // Escape answers the shown prompt "later", as its later button does.
    void OnFrame() override;

    void ShowRateApp();
    void RateUs();
    // Hides the prompt without rating, storing "RateLater" = 1.
    void RateLater();
};

}  // namespace Velloren

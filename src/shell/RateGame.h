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
    int firstShowIndex = 20;
    int showFrequency = 10;

    RateGame();
    void OnCreate() override;

    void ShowRateApp();
    void RateUs();
    // Hides the prompt without rating, storing "RateLater" = 1.
    void RateLater();
};

}  // namespace Velloren

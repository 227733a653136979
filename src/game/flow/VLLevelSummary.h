#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Label.h"
#include "engine/Ref.h"

namespace Velloren {

// The figures of an end screen: what the attempt just ended gave (VLLevelManager::tally),
// written into its labels every frame the screen shows. The coins count up from 0 over
// `countUpSeconds` from the frame the screen first shows; 0 shows them at once.
class VLLevelSummary : public engine::Component {
public:
    engine::Ref<engine::Label> rowsText;
    engine::Ref<engine::Label> coinsText;
    engine::Ref<engine::Label> perfectText;
    engine::Ref<engine::Label> streakText;
    float countUpSeconds = 0;

    void OnFrame() override;

private:
    int64_t lastFrame_ = -2;
    double shownAt_ = 0;
};

}  // namespace Velloren

#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/RoutineHandle.h"

namespace Velloren {

// The tutorial of the first three levels: one overlay in each, shown once the level runs and
// hidden when the player has made a move, then "Onboarding_Finished". The levels play as
// usual; the manager only watches the level number, the running flag and the selection. It
// lives for the whole run with its overlays (they are under its object).
class OnBoardingManager : public engine::Component {
public:
    static engine::Ref<OnBoardingManager> Instance;

    bool isOnboardingActive = false;
    engine::Ref<engine::GameObject> part1;
    engine::Ref<engine::GameObject> part2;
    // Never shown: the third level shows part4.
    engine::Ref<engine::GameObject> part3;
    engine::Ref<engine::GameObject> part4;

    OnBoardingManager();
    void OnCreate() override;
    void OnFirstFrame() override;

    // Starts the tutorial routine; while one is running, nothing (a second run would show the
    // overlays twice and report the end twice).
    void StartOnBoarding();
    bool running() const { return routine_.IsRunning(); }

    engine::Routine OnBoardingCoroutine();

private:
    engine::RoutineHandle routine_;
};

}  // namespace Velloren

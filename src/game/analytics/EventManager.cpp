/*
 * Turns game events into calls on the world's analytics client. Level start, finish and fail go
 * out as progression events, everything else through Design as a named event. OnCreate sets up the
 * client and claims the shared instance, which then survives scene loads.
 */
#include "game/analytics/EventManager.h"

#include "engine/Analytics.h"
#include "engine/SingletonSlot.h"
#include "engine/World.h"

namespace Velloren {

// Shared by all instances, so a copy made by a later scene load finds the slot already claimed.
engine::Ref<EventManager> EventManager::_instance;

void EventManager::OnCreate() {
    // Every instance initialises the client, the duplicate about to go included.
    world().Get<engine::Analytics>().Initialize();
    // Only the instance that wins the slot is kept across loads.
    if (engine::SingletonSlot::Claim(_instance, *this)) world().KeepAcrossLoads(gameObject());
}

void EventManager::LogLevelStartEvent(const std::string& level) {
    world().Get<engine::Analytics>().Progression(engine::ProgressionStatus::Start, level);
}
void EventManager::LogLevelFinishEvent(const std::string& level) {
    world().Get<engine::Analytics>().Progression(engine::ProgressionStatus::Complete, level);
}
void EventManager::LogLevelFailEvent(const std::string& level) {
    world().Get<engine::Analytics>().Progression(engine::ProgressionStatus::Fail, level);
}
void EventManager::Design(const std::string& name) { world().Get<engine::Analytics>().Design(name); }
void EventManager::LogOnboardingFinishedEvent() { Design("Onboarding_Finished"); }
// The level follows a colon, so level "12" sends "Level_Skipped:12".
void EventManager::LogLevelSkipEvent(const std::string& level) { Design("Level_Skipped:" + level); }
void EventManager::LogLevelPerfectEvent(const std::string& level) { Design("PerfectLevel:" + level); }
void EventManager::LogLevelRestartEvent(const std::string& level) { Design("Level_Skipped:" + level); }
void EventManager::LogSoundOnEvent() { Design("Sound_On"); }
void EventManager::LogSoundOffEvent() { Design("Sound_Off"); }
void EventManager::LogVibrationOnEvent() { Design("Vibration_On"); }
void EventManager::LogVibrationOffEvent() { Design("Vibration_Off"); }

}  // namespace Velloren

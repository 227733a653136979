#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Velloren {

// The one place that talks to the analytics client. Lives for the whole run.
class EventManager : public engine::Component {
public:
    static engine::Ref<EventManager> _instance;

    void OnCreate() override;

    void LogLevelStartEvent(const std::string& level);
    void LogLevelFinishEvent(const std::string& level);
    void LogLevelFailEvent(const std::string& level);
    void LogOnboardingFinishedEvent();
    void LogLevelSkipEvent(const std::string& level);
    void LogLevelPerfectEvent(const std::string& level);
    // Sends the skip event's name: there is no separate restart name.
    void LogLevelRestartEvent(const std::string& level);
    void LogSoundOnEvent();
    void LogSoundOffEvent();
    void LogVibrationOnEvent();
    void LogVibrationOffEvent();

private:
    void Design(const std::string& name);
};

}  // namespace Velloren

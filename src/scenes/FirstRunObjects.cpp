#include "scenes/FirstRunObjects.h"

#include "analytics/AttributionManager.h"
#include "engine/World.h"

namespace Velloren {

void FirstRunObjects::Build(engine::World& w) {
    w.CreateObject({.name = "AttributionManager"}).AddComponent<AttributionManager>();
}

}  // namespace Velloren

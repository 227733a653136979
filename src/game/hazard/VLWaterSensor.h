#pragma once

#include "engine/Component.h"

namespace Velloren {

// Sits on a character: when the character first touches the water surface's trigger while a
// row of the board is populated, it sends the character under water, once.
class VLWaterSensor : public engine::Component {
public:
    void OnTriggerEntered(engine::Collider& other) override;

    bool sent() const { return sent_; }

private:
    bool sent_ = false;
};

}  // namespace Velloren

#pragma once

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace engine {

// The class-wide slot of a scene singleton: the first live instance claims it; a later one,
// while the first lives, destroys its own object instead. A slot whose instance was
// destroyed (with its scene) counts as free.
class SingletonSlot {
public:
    // True when `self` holds the slot now.
    template <class T>
    static bool Claim(Ref<T>& slot, T& self) {
        if (slot && slot.get() != &self) {
            self.world().Destroy(self.gameObject());
            return false;
        }
        slot = Ref<T>(self);
        return true;
    }
};

}  // namespace engine

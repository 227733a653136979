#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/Object.h"

namespace engine {

// A weak reference to a scene object or component. It never dangles: once the target has
// been destroyed (at the end of the frame in which it was asked to be), it tests as none.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) token_ = target->lifeToken();
    }
    Ref(T& target) : token_(target.lifeToken()) {}
    template <class U>
    Ref(const Ref<U>& other) : token_(other.token()) {
        static_assert(std::is_base_of_v<T, U>, "Ref converts only towards a base class");
    }

    // The target, or nullptr once it has been destroyed.
    T* get() const {
        if (!token_ || !token_->target) return nullptr;
        return static_cast<T*>(token_->target);
    }
    T* operator->() const {
        T* p = get();
        if (!p) {
            std::fputs("fatal: use of a reference whose object is none\n", stderr);
            std::abort();
        }
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& other) const {
        // Identity: two references to one live object are equal; two dead ones are equal too,
        // because both test as none.
        return get() == other.get();
    }
    bool operator==(const T* other) const { return get() == other; }

    void Reset() { token_.reset(); }
    const std::shared_ptr<LifeToken>& token() const { return token_; }

private:
    std::shared_ptr<LifeToken> token_;
};

// Downcast of a reference; none when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
    return Ref<U>(dynamic_cast<U*>(r.get()));
}

}  // namespace engine

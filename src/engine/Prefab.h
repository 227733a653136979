#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;
class World;

// A template: a function that builds a fresh object tree under a parent and returns its
// root. Instantiating it runs the function and then creates the new components together,
// so each sees its siblings' references already in place.
class Prefab {
public:
    using Build = std::function<GameObject&(World& world, GameObject* parent)>;

    Prefab() = default;
    Prefab(std::string name, Build build)
        : name_(std::move(name)), build_(std::make_shared<Build>(std::move(build))) {}

    const std::string& name() const { return name_; }
    bool valid() const { return build_ && *build_; }
    GameObject& BuildInto(World& world, GameObject* parent) const { return (*build_)(world, parent); }

private:
    std::string name_;
    std::shared_ptr<Build> build_;
};

}  // namespace engine

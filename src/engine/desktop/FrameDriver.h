#pragma once

namespace engine {

class World;

// Runs the world's frames for a desktop loop: tells when the next frame is due at the
// game's frame-rate cap, hands each frame the real time since the last one, and holds game
// time while the window is hidden or out of focus (unless told not to).
class FrameDriver {
public:
    explicit FrameDriver(World& world, bool pauseWhenInactive = true);

    void SetFocused(bool focused) { focused_ = focused; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool focused() const { return focused_; }
    bool visible() const { return visible_; }
    bool paused() const { return pauseWhenInactive_ && (!focused_ || !visible_); }

    // The frame rate paced to while the game sets no cap (the display's, say).
    void SetFallbackRate(double hz) { fallbackRate_ = hz > 0 ? hz : 60; }
    // Seconds between frames at the current cap.
    double period() const;

    // Runs one frame at real time `now` (seconds) unless paused; true when it ran. The frame
    // lasts the real time since the previous one; the first frame after a pause lasts one
    // period, so time spent paused never reaches the game.
    bool Step(double now);
    // Seconds from `now` until the next frame is due; 0 when it is due.
    double TimeToNextFrame(double now) const;

private:
    World& world_;
    bool pauseWhenInactive_;
    bool focused_ = true;
    bool visible_ = true;
    double fallbackRate_ = 60;
    // No frame has run since the start or since a pause.
    bool fresh_ = true;
    double last_ = 0;
    double next_ = 0;
};

}  // namespace engine

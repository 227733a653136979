#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The page's own services, reached from the main thread: its address, its synchronous
// storage, the console, vibration, new tabs and the audio context. Each call is one short
// call into the page's script; none waits on anything.
class Browser {
public:
    // The page address's query, without its "?" ("editor&seed=3"); empty when it has none.
    static std::string Query();

    // Whether the page may use its synchronous storage (a browser may refuse it outright).
    static bool StorageUsable();
    // The record under `key`; none when there is none or the storage cannot be read.
    static std::optional<std::string> GetItem(const std::string& key);
    // Writes the record whole under `key` (one write, which the browser makes at once or not
    // at all). Empty on success, otherwise why not (a full storage, say).
    static std::string SetItem(const std::string& key, const std::string& value);
    // The record under `key` in the page's lasting storage (IndexedDB) as it stood when the
    // page started; none when there was none or that storage cannot be used.
    static std::optional<std::string> LastingItem(const std::string& key);
    // Writes the record under `key` to the lasting storage, made durable on disk as soon as
    // the browser can (it finishes after the call returns); nothing where there is none.
    static void PutLastingItem(const std::string& key, const std::string& value);
    // Milliseconds since 1970 by the page's clock.
    static double WallMilliseconds();

    // Vibrates in `pattern` (on, off, on, ... milliseconds); false where the page cannot.
    static bool Vibrate(const std::vector<int>& pattern);
    // Opens `url` in a new tab that cannot reach back into this page; false when refused.
    static bool OpenTab(const std::string& url);
    // Resumes the page's audio context on the player's first press, click or key, as
    // browsers allow sound only after a gesture.
    static void UnlockSoundOnGesture();
    // Copies the data folder's files to the browser's lasting storage (they live in memory
    // until then); one copy at a time, another asked for meanwhile follows it.
    static void SaveDataFolder();
    // Tells the page the game drew its first frame (for the page's loading screen).
    static void FirstFrameDrawn();
};

}  // namespace engine

#include "engine/web/Browser.h"

#include <emscripten.h>

#include <cstdlib>

// In WebLibrary.js: brings in what SDL's script needs of emcc's library.
extern "C" void velloren_sdl_needs();

namespace engine {

namespace {

// A string made by the page's script for the C++ side; the caller frees it.
std::string Taken(char* text) {
    if (!text) return {};
    std::string out(text);
    std::free(text);
    return out;
}

}  // namespace

// clang-format off
EM_JS(char*, velloren_query, (), {
    var q = (typeof location !== 'undefined' && location.search) ? location.search.substring(1) : "";
    return allocateUTF8(q);
});

EM_JS(int, velloren_storage_usable, (), {
    try {
        var s = window.localStorage;
        if (!s) return 0;
        var probe = 'velloren.probe';
        s.setItem(probe, '1');
        s.removeItem(probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// 1 with *out set, 0 when there is no such record, -1 when the storage cannot be read.
EM_JS(int, velloren_get_item, (const char* key, char** out), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(key));
        if (v === null) return 0;
        HEAPU32[out >> 2] = allocateUTF8(v);
        return 1;
    } catch (e) {
        return -1;
    }
});

EM_JS(char*, velloren_set_item, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return allocateUTF8(String(e && e.name ? e.name + ': ' + e.message : e));
    }
});

EM_JS(char*, velloren_lasting_item, (const char* key), {
    var lasting = Module.vellorenLasting;
    var v = lasting && lasting.items[UTF8ToString(key)];
    return typeof v === "string" ? allocateUTF8(v) : 0;
});

EM_JS(void, velloren_put_lasting_item, (const char* key, const char* value), {
    var lasting = Module.vellorenLasting;
    if (!lasting || !lasting.db) return;
    var k = UTF8ToString(key);
    var v = UTF8ToString(value);
    try {
        // Strict: the write is on the disk when it completes, not only in the browser's memory.
        var t = lasting.db.transaction("records", "readwrite", {durability: "strict"});
        t.objectStore("records").put(v, k);
        t.onerror = function() { console.warn("warning: store: the lasting copy was not written (" + t.error + ")"); };
    } catch (e) {
        console.warn("warning: store: the lasting copy was not written (" + e + ")");
    }
});

EM_JS(double, velloren_wall_ms, (), { return Date.now(); });

EM_JS(int, velloren_vibrate, (const int* pattern, int count), {
    if (typeof navigator === 'undefined' || typeof navigator.vibrate !== 'function') return 0;
    // Before the player's first gesture the browser refuses, with a line of its own.
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return 0;
    var p = [];
    for (var i = 0; i < count; ++i) p.push(HEAP32[(pattern >> 2) + i]);
    try {
        return navigator.vibrate(p) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

EM_JS(int, velloren_open_tab, (const char* url), {
    try {
        // noopener: the new page gets no handle on this one (and window.open returns null).
        window.open(UTF8ToString(url), '_blank', 'noopener,noreferrer');
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, velloren_unlock_sound, (), {
    if (Module.vellorenSoundUnlock) return;
    var unlock = function() {
        var sdl = Module['SDL2'];
        var ctx = sdl && sdl.audioContext;
        if (ctx && ctx.state !== 'running' && typeof ctx.resume === 'function') ctx.resume();
    };
    Module.vellorenSoundUnlock = unlock;
    // Every gesture tries again: the context may be suspended anew (a phone's call, say).
    ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function(name) {
        window.addEventListener(name, unlock, {capture: true, passive: true});
    });
});

EM_JS(void, velloren_save_data_folder, (), {
    if (typeof Module.vellorenSaveData === 'function') Module.vellorenSaveData();
});

EM_JS(void, velloren_first_frame, (), {
    if (typeof Module.onFirstFrame === 'function') {
        try { Module.onFirstFrame(); } catch (e) { console.error(e); }
    }
    if (typeof window !== 'undefined' && typeof window.dispatchEvent === 'function')
        window.dispatchEvent(new Event('velloren-first-frame'));
});
// clang-format on

std::string Browser::Query() { return Taken(velloren_query()); }

bool Browser::StorageUsable() { return velloren_storage_usable() != 0; }

std::optional<std::string> Browser::GetItem(const std::string& key) {
    char* out = nullptr;
    if (velloren_get_item(key.c_str(), &out) != 1) return std::nullopt;
    return Taken(out);
}

std::string Browser::SetItem(const std::string& key, const std::string& value) {
    return Taken(velloren_set_item(key.c_str(), value.c_str()));
}

std::optional<std::string> Browser::LastingItem(const std::string& key) {
    char* text = velloren_lasting_item(key.c_str());
    if (!text) return std::nullopt;
    return Taken(text);
}

void Browser::PutLastingItem(const std::string& key, const std::string& value) {
    velloren_put_lasting_item(key.c_str(), value.c_str());
}

double Browser::WallMilliseconds() { return velloren_wall_ms(); }

bool Browser::Vibrate(const std::vector<int>& pattern) {
    return velloren_vibrate(pattern.data(), static_cast<int>(pattern.size())) != 0;
}

bool Browser::OpenTab(const std::string& url) { return velloren_open_tab(url.c_str()) != 0; }

void Browser::UnlockSoundOnGesture() {
    velloren_sdl_needs();
    velloren_unlock_sound();
}

void Browser::SaveDataFolder() { velloren_save_data_folder(); }

void Browser::FirstFrameDrawn() { velloren_first_frame(); }

}  // namespace engine

// Functions of emcc's own library that SDL's script calls on; emcc adds them by itself only to
// the SDL it downloads, so the game names them here (Browser.cpp calls velloren_sdl_needs).
mergeInto(LibraryManager.library, {
  velloren_sdl_needs__deps: ['$autoResumeAudioContext', '$dynCall'],
  velloren_sdl_needs: function() {},
});

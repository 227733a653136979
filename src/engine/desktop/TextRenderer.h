#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Label.h"
#include "engine/Math.h"
#include "engine/Rect.h"
#include "engine/desktop/SpanImage.h"

struct SDL_Renderer;
struct SDL_Texture;
struct _TTF_Font;

namespace engine {

class DrawList;

// Rich text drawn with SDL_ttf in the DejaVu fonts: laid out in a rect, wrapped at spaces,
// aligned left, centred or right and centred vertically. Pieces of text are rendered once
// in each colour they are shown in; layouts and textures are cached and dropped when they go
// unused for a while.
class TextRenderer {
public:
    struct Style {
        float fontSize = 48;      // in the label's units
        float pixelsPerUnit = 1;  // output pixels per label unit
        Label::Align align = Label::Align::Center;
        Color color;
        bool richText = true;
        bool wrap = true;
        bool shadow = false;  // a soft drop shadow under the text, for text over the game
        bool bold = false;    // the whole text in bold
        bool italic = false;
        float degrees = 0;  // the text turned counter-clockwise about the rect's centre
    };

    // With `keepImages`, each piece of text is also kept as a SpanImage, for a DrawList that
    // composites its copies itself.
    explicit TextRenderer(SDL_Renderer* renderer, bool keepImages = false);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // False when no font could be opened; error() then says why, and Draw draws nothing.
    bool ok() const { return regular_ != nullptr; }
    const std::string& error() const { return error_; }

    // Draws the text in a rect of output pixels (top-left origin).
    void Draw(DrawList& list, std::string_view text, const Rect& outputRect, const Style& style);
    // Where Draw would put the text in that rect: the box of its lines, in output pixels. It
    // reaches past the rect where the text does not fit in it.
    Rect Extent(std::string_view text, const Rect& outputRect, const Style& style);
    // The width in output pixels the text takes on one line.
    float Width(std::string_view text, const Style& style);
    // The text's lines, as it wraps in `maxWidth` output pixels (without its markup).
    std::vector<std::string> Lines(std::string_view text, float maxWidth, const Style& style);
    // Forgets what has gone unused for a while; once per frame.
    void EndFrame();

private:
    struct Piece {
        std::string text;
        int pixels = 0;
        bool bold = false, italic = false;
        Color color;  // white unless the text gives a colour; the label colour multiplies it
        bool hasColor = false;
        float x = 0, y = 0;  // from the layout's top-left corner
    };
    struct Layout {
        std::vector<Piece> pieces;
        float width = 0, height = 0;
        // Each line's start and width, for alignment inside the rect.
        std::vector<std::pair<size_t, float>> lines;
        int64_t used = 0;
    };
    struct Texture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int64_t used = 0;
        // The texture's pixels, when images are kept; the texture is then made only for a copy
        // the list does not composite itself (turned text).
        std::shared_ptr<const SpanImage> image;
    };

    _TTF_Font* Font(int pixels, bool bold, bool italic);
    const Layout& LayoutOf(std::string_view text, const Style& style, float maxWidth);
    // The piece rendered in `ink`, its alpha included: a texture drawn untinted blends by the
    // software renderer's fast path, several times faster than a tinted one.
    Texture* TextureOf(const Piece& piece, Color ink);
    static std::string PieceKey(const Piece& piece);

    SDL_Renderer* renderer_;
    bool keepImages_ = false;
    std::string error_;
    _TTF_Font* regular_ = nullptr;
    _TTF_Font* bold_ = nullptr;
    int regularPixels_ = 16, boldPixels_ = 16;
    bool ttfStarted_ = false;
    std::unordered_map<std::string, Layout> layouts_;
    std::unordered_map<std::string, Texture> textures_;
    int64_t frame_ = 0;
};

}  // namespace engine

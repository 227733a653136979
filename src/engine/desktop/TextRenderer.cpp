/*
 * Turns a string and a style into positioned pieces of text and copies them to a DrawList.
 * LayoutOf parses the markup, measures words with the shared fonts, breaks lines and merges
 * neighbours of one style; Draw then aligns each line and asks TextureOf for the rendered pieces,
 * while Width and Lines read the same layouts without drawing. Layouts and textures sit in maps
 * stamped with the current frame number, and EndFrame advances that number and sweeps out old
 * entries. The regular font must have opened for text to be drawn or measured.
 */
#include "engine/desktop/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/ColorMath.h"
#include "engine/RichText.h"
#include "engine/desktop/DrawList.h"

namespace engine {

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Text beyond this size is drawn from a texture at this size, scaled up.
constexpr int kMaxPixels = 400;
constexpr int kMaxTextureSide = 8192;
// Frames an unused layout or texture is kept.
constexpr int64_t kKeepTextFrames = 300;

// Sizes that make a font at all: a number above 0, not endless.
bool Usable(const TextRenderer::Style& s) {
    // The product is tested, so a view scale of 0 rejects the text whatever its font size; NaN
    // fails the comparison too.
    float pixels = s.fontSize * s.pixelsPerUnit;
    return pixels > 0 && std::isfinite(pixels);
}

bool ReadFile(const char* path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// SDL reads straight from this buffer without copying it, so the data must stay alive and
// unresized until the font is closed. The 1 hands the SDL_RWops to SDL_ttf to close, and the
// opening size of 16 has to match the starting values of regularPixels_ and boldPixels_, or Font
// would skip a size change it needs.
TTF_Font* OpenFont(std::vector<unsigned char>& data) {
    if (data.empty()) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    return rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
}

// Words, runs of spaces and line breaks of one run of text.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> out;
    size_t i = 0;
    // Each pass takes at least one character, and the tokens joined give the text back: "a  b\n"
    // becomes "a", "  ", "b", "\n". Every line break is a token of its own, so two in a row make
    // an empty line.
    while (i < text.size()) {
        size_t j = i;
        if (text[i] == '\n') {
            j = i + 1;
        } else if (text[i] == ' ') {
            while (j < text.size() && text[j] == ' ') ++j;
        } else {
            while (j < text.size() && text[j] != ' ' && text[j] != '\n') ++j;
        }
        out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer, bool keepImages)
    : renderer_(renderer), keepImages_(keepImages) {
    if (TTF_Init() != 0) {
        error_ = std::string("text: SDL_ttf did not start: ") + TTF_GetError();
        return;
    }
    ttfStarted_ = true;
    if (!ReadFile(kRegularFont, regularData_) || !(regular_ = OpenFont(regularData_))) {
        error_ = std::string("text: cannot open the font ") + kRegularFont + "; labels are not drawn";
        return;
    }
    // Without the bold face, bold text is the regular face made bold.
    if (ReadFile(kBoldFont, boldData_)) bold_ = OpenFont(boldData_);
}

// Textures belong to the SDL renderer, so this object has to go before the renderer does. Fonts
// must be closed before TTF_Quit, which is called only if TTF_Init succeeded.
TextRenderer::~TextRenderer() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    if (bold_) TTF_CloseFont(bold_);
    if (regular_) TTF_CloseFont(regular_);
    if (ttfStarted_) TTF_Quit();
}

// Hands out one of two shared fonts, switched to the wanted size and style. The setting lasts only
// until the next call, so callers measure or render before asking for another font.
TTF_Font* TextRenderer::Font(int pixels, bool bold, bool italic) {
    bool useBold = bold && bold_;
    TTF_Font* font = useBold ? bold_ : regular_;
    if (!font) return nullptr;
    // Changing the size drops the font's glyph cache, so only change it when it differs.
    int& size = useBold ? boldPixels_ : regularPixels_;
    if (size != pixels) {
        // On failure the recorded size stays as it was, so the next call tries again.
        if (TTF_SetFontSize(font, pixels) != 0) return nullptr;
        size = pixels;
    }
    // Italics are slanted by SDL_ttf, as no italic face is opened. Bold is synthesised only when
    // the bold face is absent; otherwise the text would be thickened twice.
    int style = (italic ? TTF_STYLE_ITALIC : 0) | (bold && !bold_ ? TTF_STYLE_BOLD : 0);
    if (TTF_GetFontStyle(font) != style) TTF_SetFontStyle(font, style);
    return font;
}

// Bold "Score" at 40 pixels gives "40b-|Score". The position is left out, so the same text shares
// a texture wherever it stands.
std::string TextRenderer::PieceKey(const Piece& p) {
    return std::to_string(p.pixels) + (p.bold ? "b" : "-") + (p.italic ? "i" : "-") + '|' + p.text;
}

// Returns the cached layout, or builds it in steps: measure the tokens, fill lines greedily, mend
// lone last words, then stack the lines and merge pieces. The reference holds only until the next
// call, which may clear the cache.
const TextRenderer::Layout& TextRenderer::LayoutOf(std::string_view text, const Style& style,
                                                   float maxWidth) {
    // Holds what changes the layout: size 24 at 1.5 pixels per unit, wrapped at 300, gives
    // "3600|1.500000|r--|300|" and the text. Alignment, label colour, shadow and turn are applied
    // in Draw, so they are not part of it. The scale is listed besides the size because sizes in
    // the markup are multiplied by it alone. The cap of 1e6 keeps lround in range.
    std::string key =
        std::to_string(std::lround(std::min(style.fontSize * style.pixelsPerUnit, 1e6f) * 100)) + '|' +
        std::to_string(style.pixelsPerUnit) + '|' + (style.richText ? 'r' : '-') + (style.bold ? 'b' : '-') +
        (style.italic ? 'i' : '-') + '|' + std::to_string(style.wrap ? static_cast<long>(maxWidth) : -1L) +
        '|' + std::string(text);
    auto found = layouts_.find(key);
    if (found != layouts_.end()) {
        found->second.used = frame_;
        return found->second;
    }
    Layout layout;
    layout.used = frame_;
    struct Word {
        Piece piece;
        int w = 0, ascent = 0, skip = 0;
        bool space = false, newline = false;
    };
    // Must be complete before lines are built, since the lines hold pointers into this vector and
    // growth would leave them dangling.
    std::vector<Word> words;
    for (const TextRun& run : RichText::Parse(text, style.richText)) {
        float size = run.size > 0 ? run.size : style.fontSize;
        int pixels =
            static_cast<int>(std::clamp(std::round(size * style.pixelsPerUnit), 1.0f, float{kMaxPixels}));
        for (std::string& token : Tokens(run.text)) {
            Word word;
            word.piece.pixels = pixels;
            word.piece.bold = run.bold || style.bold;
            word.piece.italic = run.italic || style.italic;
            word.piece.hasColor = run.hasColor;
            word.piece.color = run.color;
            word.newline = token == "\n";
            // Tokens never mixes spaces with other characters, so the first character tells the
            // kind.
            word.space = !word.newline && token[0] == ' ';
            TTF_Font* font = Font(pixels, word.piece.bold, word.piece.italic);
            if (!font) continue;
            word.ascent = TTF_FontAscent(font);
            // The larger of the two is used, so a line never advances by less than the font's full
            // height.
            word.skip = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
            if (!word.newline) TTF_SizeUTF8(font, token.c_str(), &word.w, nullptr);
            word.piece.text = std::move(token);
            words.push_back(std::move(word));
        }
    }
    // Greedy lines: a word that would cross the right edge starts the next line.
    std::vector<std::vector<Word*>> lines(1);
    std::vector<float> widths(1, 0.0f);
    // Whether each line was begun by a wrap (not by the text's own line break).
    std::vector<bool> wrapped(1, false);
    float x = 0;
    for (Word& word : words) {
        if (word.newline) {
            // An empty line still takes the height of its line break.
            if (lines.back().empty()) lines.back().push_back(&word);
            lines.emplace_back();
            widths.push_back(0);
            wrapped.push_back(false);
            x = 0;
            continue;
        }
        // A wrap needs a word already on the line. One wider than maxWidth therefore stays alone
        // and sticks out, instead of leaving an empty line before it.
        bool hasWord =
            std::any_of(lines.back().begin(), lines.back().end(), [](Word* w) { return !w->space; });
        if (!word.space && style.wrap && hasWord && x + static_cast<float>(word.w) > maxWidth) {
            // Spaces at the wrap are taken off so they don't shift centred or right-aligned text.
            // With maxWidth 100, a word of 60, a space of 5 and a word of 50 reach 115: the line
            // ends at 60 and the last word starts the next at 0.
            while (!lines.back().empty() && lines.back().back()->space) {
                x -= static_cast<float>(lines.back().back()->w);
                lines.back().pop_back();
            }
            widths.back() = x;
            lines.emplace_back();
            widths.push_back(0);
            wrapped.push_back(true);
            x = 0;
        }
        // Spaces are dropped at the start of later lines, but kept on the first, where they indent
        // the text.
        if (word.space && lines.back().empty() && lines.size() > 1) continue;
        word.piece.x = x;
        x += static_cast<float>(word.w);
        lines.back().push_back(&word);
        widths.back() = x;
    }
    // A paragraph does not end on one word alone when the line before can give it its last
    // word and the two still fit: "... earn" / "coins" becomes "..." / "earn coins".
    auto solid = [](const std::vector<Word*>& line) {
        return std::count_if(line.begin(), line.end(), [](Word* w) { return !w->space && !w->newline; });
    };
    for (size_t l = 1; l < lines.size(); ++l) {
        // A paragraph ends at the last line, or where the next line was begun by the text's own
        // line break.
        const bool endsParagraph = l + 1 == lines.size() || !wrapped[l + 1];
        auto& prev = lines[l - 1];
        auto& last = lines[l];
        // The line must come from a wrap and hold one word, and the line before needs two, so that
        // it keeps one after giving the other away.
        if (!wrapped[l] || !endsParagraph || solid(last) != 1 || solid(prev) < 2 || prev.size() < 2) continue;
        Word* moved = prev.back();
        Word* gap = prev[prev.size() - 2];
        // Requires a space before the moved word. Without one, as in a word whose style changes
        // midway, only half of the word would move.
        if (moved->space || !gap->space) continue;
        // A last word of 40 joined by a word of 35 and a space of 5 needs 80, so it moves only if
        // maxWidth is at least that.
        const float lastWidth = widths[l] + static_cast<float>(moved->w + gap->w);
        if (lastWidth > maxWidth) continue;
        prev.resize(prev.size() - 2);
        while (!prev.empty() && prev.back()->space) prev.pop_back();
        last.insert(last.begin(), {moved, gap});
        // Both lines changed, so their offsets and widths are counted again from 0.
        for (size_t k : {l - 1, l}) {
            float at = 0;
            for (Word* w : lines[k]) {
                w->piece.x = at;
                at += static_cast<float>(w->w);
            }
            widths[k] = at;
        }
    }
    float top = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        auto& line = lines[l];
        // The empty line after a final line break adds no height, while a blank line in the middle
        // holds its break and does: "a\n" is one line high, "a\n\nb" three.
        if (line.empty()) continue;
        int ascent = 0, skip = 0;
        for (Word* w : line) {
            ascent = std::max(ascent, w->ascent);
            skip = std::max(skip, w->skip);
        }
        const size_t lineStart = layout.pieces.size();
        // A blank line adds no pieces, so its start equals that of the next line and loops over
        // its range do nothing.
        layout.lines.emplace_back(lineStart, widths[l]);
        for (Word* w : line) {
            if (w->newline) continue;
            // Words of one style on one line are drawn as one piece.
            if (layout.pieces.size() > lineStart) {
                // The merged piece keeps the x of its first word. Colours are compared only when
                // the markup gave one.
                Piece& last = layout.pieces.back();
                if (last.pixels == w->piece.pixels && last.bold == w->piece.bold &&
                    last.italic == w->piece.italic && last.hasColor == w->piece.hasColor &&
                    (!last.hasColor || last.color == w->piece.color)) {
                    last.text += w->piece.text;
                    continue;
                }
            }
            Piece& piece = layout.pieces.emplace_back(w->piece);
            // Aligns baselines within the line: beside a piece of ascent 30, one of ascent 20 is
            // moved down by 10.
            piece.y = top + static_cast<float>(ascent - w->ascent);
        }
        layout.width = std::max(layout.width, widths[l]);
        top += static_cast<float>(skip);
    }
    layout.height = top;
    // Bounds the cache between sweeps when texts change constantly. Clearing comes before the
    // insert, so the returned layout survives.
    if (layouts_.size() > 2000) layouts_.clear();
    return layouts_[key] = std::move(layout);
}

// Returns null when there is nothing to show or rendering fails, and such results are not cached.
// The pointer stays valid while other entries are added, because an unordered_map does not move
// its elements, but not past an EndFrame that drops the entry.
TextRenderer::Texture* TextRenderer::TextureOf(const Piece& piece, Color ink) {
    const SDL_Color color{Channel(ink.r), Channel(ink.g), Channel(ink.b), Channel(ink.a)};
    std::string key = PieceKey(piece);
    // The colour bytes are part of the key because the ink is rendered into the pixels. The suffix
    // has a fixed length, so text containing '#' cannot be confused with it.
    key += {'#', static_cast<char>(color.r), static_cast<char>(color.g), static_cast<char>(color.b),
            static_cast<char>(color.a)};
    auto found = textures_.find(key);
    if (found != textures_.end()) {
        found->second.used = frame_;
        return &found->second;
    }
    TTF_Font* font = Font(piece.pixels, piece.bold, piece.italic);
    if (!font) return nullptr;
    // Trailing spaces render nothing but would still make a texture of their width.
    std::string shown = piece.text;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    if (shown.empty()) return nullptr;
    // No renderer takes a texture wider than this; such a line would not fit a screen anyway.
    int width = 0;
    if (TTF_SizeUTF8(font, shown.c_str(), &width, nullptr) != 0 || width > kMaxTextureSide) return nullptr;
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, shown.c_str(), color);
    if (!surface) return nullptr;
    Texture t;
    t.w = surface->w;
    t.h = surface->h;
    t.used = frame_;
    // Kept as an image, the texture is made only for a copy the list cannot make itself.
    if (keepImages_ && surface->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface))
        t.image = std::make_shared<const SpanImage>(
            SpanImage::FromPixels(static_cast<const uint32_t*>(surface->pixels), surface->w, surface->h,
                                  static_cast<size_t>(surface->pitch), SpanImage::Alpha::Blend));
    else if ((t.texture = SDL_CreateTextureFromSurface(renderer_, surface)))
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(surface);
    if (!t.texture && !t.image) return nullptr;
    // The map entry now owns the SDL texture, which EndFrame or the destructor destroys.
    return &(textures_[key] = t);
}

void TextRenderer::Draw(DrawList& list, std::string_view text, const Rect& r, const Style& style) {
    if (!ok() || text.empty() || !(style.color.a > 0.002f) || !Usable(style)) return;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.w) || !std::isfinite(r.h)) return;
    const Layout& layout = LayoutOf(text, style, r.w);
    // Output space runs y down: a counter-clockwise turn on screen is a clockwise one there.
    const float turn = std::isfinite(style.degrees) ? -style.degrees : 0;
    const float cosT = std::cos(turn * kDegToRad), sinT = std::sin(turn * kDegToRad);
    const Vec2 centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
    auto draw = [&](Texture& texture, Rect dst, Color tint) {
        // Turns the middle of each piece about the rect's centre, so the pieces keep their places
        // relative to each other. For 90 degrees turn is -90: a piece 10 pixels right of the
        // centre lands 10 pixels above it.
        if (turn != 0) {
            Vec2 d{dst.x + dst.w * 0.5f - centre.x, dst.y + dst.h * 0.5f - centre.y};
            dst.x = centre.x + d.x * cosT - d.y * sinT - dst.w * 0.5f;
            dst.y = centre.y + d.x * sinT + d.y * cosT - dst.h * 0.5f;
        }
        // A missing texture implies an image, as TextureOf returns no entry without either. The
        // new texture is stored in the cache entry, so later frames reuse it.
        if (!texture.texture && !list.Composites(dst, turn, texture.image.get()))
            if ((texture.texture = list.MakeTexture(*texture.image, SDL_PIXELFORMAT_ARGB8888)))
                SDL_SetTextureBlendMode(texture.texture, SDL_BLENDMODE_BLEND);
        list.Texture(texture.texture, dst, tint, turn, texture.image);
    };
    // Rounded to whole pixels so that unturned text is not resampled. A layout 36 high in a rect
    // at y 100 and 50 high starts at 107; one taller than the rect sticks out above and below.
    float top = std::round(r.y + (r.h - layout.height) * 0.5f);
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        auto [first, width] = layout.lines[l];
        size_t end = l + 1 < layout.lines.size() ? layout.lines[l + 1].first : layout.pieces.size();
        float left = r.x;
        if (style.align == Label::Align::Center) left = r.x + (r.w - width) * 0.5f;
        if (style.align == Label::Align::Right) left = r.x + r.w - width;
        left = std::round(left);
        for (size_t i = first; i < end; ++i) {
            const Piece& piece = layout.pieces[i];
            Color c = piece.hasColor ? piece.color : Color{1, 1, 1, 1};
            // Pieces without a colour of their own are white here, so they take the label colour
            // unchanged.
            c = Mul(c, style.color);
            Texture* t = TextureOf(piece, c);
            if (!t) continue;
            Rect dst{left + piece.x, top + piece.y, static_cast<float>(t->w), static_cast<float>(t->h)};
            if (style.shadow) {
                // The drop is 5% of the text size and at least one pixel: 2 for 40 pixels, 1 for
                // 8. The shadow is drawn first to lie beneath the piece, fades with its alpha, and
                // turns along with the text.
                float drop = std::max(1.0f, std::round(static_cast<float>(piece.pixels) * 0.05f));
                if (Texture* s = TextureOf(piece, {0.02f, 0.03f, 0.1f, 0.45f * c.a}))
                    draw(*s, {dst.x, dst.y + drop, dst.w, dst.h}, {1, 1, 1, 1});
            }
            draw(*t, dst, {1, 1, 1, 1});
        }
    }
}

// Joins the pieces of each laid-out line. A blank line gives an empty string, and the spaces at a
// wrap are gone.
std::vector<std::string> TextRenderer::Lines(std::string_view text, float maxWidth, const Style& style) {
    std::vector<std::string> out;
    if (!ok()) return out;
    const Layout& layout = LayoutOf(text, style, maxWidth);
    for (size_t l = 0; l < layout.lines.size(); ++l) {
        const size_t end = l + 1 < layout.lines.size() ? layout.lines[l + 1].first : layout.pieces.size();
        std::string line;
        for (size_t p = layout.lines[l].first; p < end; ++p) line += layout.pieces[p].text;
        out.push_back(line);
    }
    return out;
}

// For text with line breaks this is the widest line. Trailing spaces count, so a caret placed by
// it moves when a space is typed.
float TextRenderer::Width(std::string_view text, const Style& style) {
    if (!ok() || text.empty() || !Usable(style)) return 0;
    Style oneLine = style;
    oneLine.wrap = false;
    return LayoutOf(text, oneLine, 0).width;
}

// Sweeps only on every 60th frame. An entry last used in frame 10 survives the sweep at 300 and
// goes at 360, the first one more than 300 frames later.
void TextRenderer::EndFrame() {
    ++frame_;
    if (frame_ % 60 != 0) return;
    std::erase_if(layouts_, [&](const auto& e) { return e.second.used < frame_ - kKeepTextFrames; });
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.used < frame_ - kKeepTextFrames) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine

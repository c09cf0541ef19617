#pragma once

#include <string>

#include "engine/graphics/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle { Normal, Bold };

// A text drawn with a font of the system's DejaVu family, with the rich-text markup of RichText.h.
class Text : public Graphic {
  public:
    Text();

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // What a reader sees: the text without its markup (when rich text is on).
    std::string visibleText() const;

    std::string font{Fonts::kDefaultName};
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // The placed characters at a scale of screen pixels per unit (kept until something changes).
    const TextLayoutResult& layout(float pixelsPerUnit) const;
    // The size the whole text takes, in units, without wrapping.
    float preferredWidth() const;
    float preferredHeight() const;

    void paint(UIPainter& painter) const override;

  private:
    TextSettings settings(float pixelsPerUnit) const;

    std::string text_;
    mutable TextSettings cachedSettings_;
    mutable std::string cachedText_;
    mutable bool cached_ = false;
    mutable TextLayoutResult layout_;
};

}  // namespace engine

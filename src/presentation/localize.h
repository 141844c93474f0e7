// Texts and lettered pictures in the player's language. Scene texts are
// authored in English and carry their Japanese on a LocalizeUGUIText;
// pictures with lettering are authored English and carry the Japanese
// picture on a LocalizeImg. Both show Japanese exactly when the system
// language is Japanese (SystemServices::IsJapanese), as every text the code
// chooses does.
#pragma once

#include <optional>
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"

namespace topple {

enum class FontFace { Regular, Bold };

class LocalizeUGUIText : public Behaviour {
public:
    const char* ClassName() const override { return "LocalizeUGUIText"; }
    explicit LocalizeUGUIText(std::string japanese = {}) : japaneseText(std::move(japanese)) {}

    std::string japaneseText;                 // may span several lines
    std::optional<FontFace> japaneseFont;     // none keeps the authored font
    int japaneseFontSize = 0;                 // 0 keeps the authored size
    float japaneseLineSpacing = 0;            // 0 keeps the authored spacing

    // Applied when the object is created: a scene's objects wake before its
    // first frame, so a Japanese device never shows the English text.
    void Awake() override;

    // Puts the Japanese on the object's text when `japanese`; else nothing.
    void Apply(bool japanese);
    // The same for a text of one's own.
    void ApplyTo(UIText& text, bool japanese) const;
};

class LocalizeImg : public Behaviour {
public:
    const char* ClassName() const override { return "LocalizeImg"; }
    explicit LocalizeImg(std::string japanese = {}) : ImageJP(std::move(japanese)) {}

    std::string ImageJP;  // the Japanese picture

    // At scene start, before its first picture.
    void Start() override;
    // When `japanese`: the image shows ImageJP at the picture's natural
    // size (an unknown picture keeps the rect); else nothing changes.
    void Apply(bool japanese);
};

}  // namespace topple

// Texts and lettered pictures in the player's language. A scene text is
// authored in English and carries its table and id on a LocalizeUGUIText,
// which shows the text in the player's language before the first frame;
// pictures with lettering are authored English and carry the Japanese
// picture on a LocalizeImg. The language is the one the system speaks
// among a table's languages (TextTable::ColumnFor), English otherwise; a
// picture is Japanese exactly when the system language is Japanese.
#pragma once

#include <optional>
#include <string>

#include "platform/behaviour.h"
#include "platform/object.h"
#include "platform/texts.h"

namespace topple {

enum class FontFace { Regular, Bold };

class LocalizeUGUIText : public Behaviour {
public:
    const char* ClassName() const override { return "LocalizeUGUIText"; }
    LocalizeUGUIText() = default;
    // `table` must outlive the object (a scene's table lasts the whole run).
    LocalizeUGUIText(const TextTable& table, std::string textId) : table(&table), id(std::move(textId)) {}

    const TextTable* table = nullptr;         // the scene's texts
    std::string id;                           // this text's id in them
    // How the Japanese text is set where it differs from the authored one.
    std::optional<FontFace> japaneseFont;     // none keeps the authored font
    int japaneseFontSize = 0;                 // 0 keeps the authored size
    float japaneseLineSpacing = 0;            // 0 keeps the authored spacing

    // Applied when the object is created: a scene's objects wake before its
    // first frame, so a Japanese device never shows the English text.
    void Awake() override;

    // Puts the text of the table's `column` on the object's text.
    void Apply(size_t column);
    // The same for a text of one's own.
    void ApplyTo(UIText& text, size_t column) const;
    // The text in the column the system language `language` picks.
    std::string TextIn(std::string_view language) const;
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

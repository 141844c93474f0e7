#include "presentation/localize.h"

#include "platform/engine.h"
#include "platform/render/shapes.h"

namespace topple {

void LocalizeUGUIText::Awake() {
    if (table) Apply(table->ColumnFor(engine().system));
}

void LocalizeImg::Start() { Apply(engine().system.IsJapanese()); }

void LocalizeUGUIText::ApplyTo(UIText& text, size_t column) const {
    if (!table) return;
    text.text = table->Text(id, column);
    if (column >= table->languages().size() || table->languages()[column] != "ja") return;
    if (japaneseFontSize != 0) text.fontSize = static_cast<float>(japaneseFontSize);
    if (japaneseFont) text.bold = *japaneseFont == FontFace::Bold;
    if (japaneseLineSpacing != 0) text.lineSpacing = japaneseLineSpacing;
}

void LocalizeUGUIText::Apply(size_t column) {
    GameObject& o = gameObject();
    if (o.text) ApplyTo(*o.text, column);
}

std::string LocalizeUGUIText::TextIn(std::string_view language) const {
    return table ? table->Text(id, table->ColumnFor(language)) : std::string();
}

void LocalizeImg::Apply(bool japanese) {
    GameObject& o = gameObject();
    if (!japanese || !o.image) return;
    o.image->sprite = ImageJP;
    if (const SpriteArt* art = ArtLibrary::Get().Find(ImageJP)) {
        o.rectWidth = art->width;
        o.rectHeight = art->height;
    }
}

}  // namespace topple

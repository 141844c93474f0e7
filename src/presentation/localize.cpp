/*
 * Switches an object's text or picture to Japanese in place when the system language asks for it.
 * The authored English is overwritten, so a later call with false does not bring it back.
 */
#include "presentation/localize.h"

#include "platform/engine.h"
#include "platform/render/shapes.h"

namespace topple {

void LocalizeUGUIText::Awake() { Apply(engine().system.IsJapanese()); }

void LocalizeImg::Start() { Apply(engine().system.IsJapanese()); }

void LocalizeUGUIText::ApplyTo(UIText& text, bool japanese) const {
    if (!japanese) return;
    text.text = japaneseText;
    if (japaneseFontSize != 0) text.fontSize = static_cast<float>(japaneseFontSize);
    // A given face decides the weight both ways: Regular also clears the bold of a text authored
    // bold.
    if (japaneseFont) text.bold = *japaneseFont == FontFace::Bold;
    if (japaneseLineSpacing != 0) text.lineSpacing = japaneseLineSpacing;
}

void LocalizeUGUIText::Apply(bool japanese) {
    GameObject& o = gameObject();
    if (o.text) ApplyTo(*o.text, japanese);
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

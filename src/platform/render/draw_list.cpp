#include "platform/render/draw_list.h"

#include <cstring>

#include "platform/hash.h"
#include "platform/picture.h"

namespace topple {

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameColorBits(const Color& a, const Color& b) {
    return SameBits(a.r, b.r) && SameBits(a.g, b.g) && SameBits(a.b, b.b) && SameBits(a.a, b.a);
}

bool SameAffineBits(const Affine& a, const Affine& b) {
    return SameBits(a.a, b.a) && SameBits(a.b, b.b) && SameBits(a.c, b.c) && SameBits(a.d, b.d) &&
           SameBits(a.tx, b.tx) && SameBits(a.ty, b.ty);
}

}  // namespace

// A picture by its id, unique for the process: a new picture made where a
// freed one lived is another picture.
static uint64_t PictureId(const DrawItem& item) { return item.picture ? item.picture->id : 0; }

bool SameDrawItem(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && SameAffineBits(a.xf, b.xf) && SameColorBits(a.color, b.color) &&
           a.flipX == b.flipX && SameBits(a.whiten, b.whiten) && SameBits(a.w, b.w) && SameBits(a.h, b.h) && PictureId(a) == PictureId(b) &&
           SameBits(a.fontSize, b.fontSize) && a.align == b.align && a.bold == b.bold &&
           SameBits(a.lineSpacing, b.lineSpacing) && a.sprite == b.sprite && a.text == b.text;
}

uint64_t DrawItemHash(const DrawItem& item) {
    Fnv1a h;
    h.Int(static_cast<int32_t>(item.kind));
    for (float v : {item.xf.a, item.xf.b, item.xf.c, item.xf.d, item.xf.tx, item.xf.ty, item.color.r,
                    item.color.g, item.color.b, item.color.a, item.whiten, item.w, item.h, item.fontSize,
                    item.lineSpacing}) {
        h.Float(v);
    }
    h.Bool(item.flipX);
    h.Bool(item.bold);
    h.Int(static_cast<int32_t>(item.align));
    h.U64(PictureId(item));
    h.Text(item.sprite);
    h.Text(item.text);
    return h.value();
}

}  // namespace topple

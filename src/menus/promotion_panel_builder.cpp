#include "menus/promotion_panel_builder.h"

#include <string>

#include "monetisation/my_app_ad.h"
#include "platform/engine.h"
#include "presentation/panel_fit.h"

namespace topple {

MyAppAd& BuildPromotionPanel(SceneKit& kit, GameObject& owner, GameObject& canvas) {
    // The promotion of another game: its picture in a white frame, with a
    // close button on the frame's corner; sized when the picture arrives.
    GameObject& promo = kit.DimCover("MyAppAdPanel", 20);
    GameObject& frame = kit.Ui("MyAppAdFrame", &promo, 0, 20, 620, 880);
    frame.image.emplace();
    frame.image->raw = true;
    frame.image->color = {1, 1, 1, 1};
    GameObject& picture = kit.Ui("RawImg", &frame, 0, 0, 600, 860);
    picture.image.emplace();
    picture.image->raw = true;
    picture.button.emplace();
    GameObject& promoClose = kit.Image("MyAppAdCloseBtn", &frame, "title_close", 296, 426, 90, 90);
    promoClose.button.emplace();
    promo.SetActive(false);
    MyAppAd& myAppAd = owner.AddBehaviour<MyAppAd>();
    // The tallest picture with its close button above it, kept between the
    // safe area's top and the banner, smaller only where it must be.
    PanelFit& fit = frame.AddBehaviour<PanelFit>();
    fit.above = myAppAd.pictureMaxHeight / 2 + MyAppAd::kCloseGap + promoClose.rectHeight;
    fit.below = myAppAd.pictureMaxHeight / 2 + myAppAd.frameBorder;
    myAppAd.BindButton(picture, &MyAppAd::PushMyAppAd);
    myAppAd.BindButton(promoClose, &MyAppAd::PushCloseBtn);
    myAppAd.ModalPanel = &promo;
    myAppAd.RawImg = &picture;
    myAppAd.Frame = &frame;
    myAppAd.CloseBtn = &promoClose;
    // The icon-style promotion's two places, under the name; nothing in the
    // game starts it.
    for (int i = 0; i < 2; ++i) {
        GameObject& icon = kit.Ui("IconRawImg" + std::to_string(i), &canvas, i == 0 ? -250.f : 250.f, 130, 132, 132);
        icon.image.emplace();
        icon.image->raw = true;
        icon.button.emplace();
        myAppAd.BindButton(icon, &MyAppAd::PushMyAppIconAd, i);
        icon.SetActive(false);
        myAppAd.IconRawImg[i] = &icon;
    }
    return myAppAd;
}

}  // namespace topple

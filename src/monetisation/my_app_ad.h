// The title's promotion of another game: a picture from the promotion
// server that opens that game's store page, and a close button. What to
// show, and whether to show anything, comes from a small JSON document on
// the server, so the promotion changes without an update of the game.
// Every failure (no server set, no answer, a bad document or picture, a
// link the game will not open) ends the promotion quietly for this visit of
// the title, and the next visit tries again. Once the player has closed or
// used the panel it stays away until the game is started again.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/behaviour.h"
#include "platform/picture.h"
#include "platform/services/http_backend.h"

namespace topple {

class GameObject;

// Where the promotion stands in this visit of the title.
enum class PromotionState { Idle, FetchingDocument, FetchingPicture, Shown, Done };
const char* PromotionStateName(PromotionState state);

class MyAppAd final : public Behaviour {
public:
    const char* ClassName() const override { return "MyAppAd"; }

    // Scene references.
    GameObject* ModalPanel = nullptr;  // hidden until its picture has arrived
    GameObject* RawImg = nullptr;      // shows the picture; tapping it opens the store page
    GameObject* Frame = nullptr;       // the picture's border, around RawImg
    GameObject* CloseBtn = nullptr;    // on the frame's top-right corner, above the picture
    float frameBorder = 10;
    // Between the picture's top edge and the close button's bottom.
    static constexpr float kCloseGap = 2;
    std::array<GameObject*, 2> IconRawImg{};
    // The picture is fitted into this box (canvas units), keeping its shape.
    float pictureMaxWidth = 600, pictureMaxHeight = 860;

    // From the documents.
    std::string iosUrl, androidUrl;
    std::array<std::string, 2> iconIosUrl, iconAndroidUrl, iconImgUrl;

    HttpLimits documentLimits{5, 10, 64 * 1024};
    HttpLimits pictureLimits{5, 15, 2 * 1024 * 1024};
    PictureLimits pictureDecodeLimits;

    PromotionState state() const { return state_; }
    // Why the last visit's promotion ended without a panel ("" if it did not).
    const std::string& lastFailure() const { return lastFailure_; }

    MyAppAd();
    void Start() override;

    Seq OpenMyAppAd();
    Seq ShowMyAppIcon();
    // Starts ShowMyAppIcon (the handler "ShowMyAppIcon").
    void StartShowMyAppIcon() { StartSequence(&MyAppAd::ShowMyAppIcon); }
    void PushMyAppAd();
    void PushCloseBtn();
    void PushMyAppIconAd(int key);

    // The server's address for `path` (which starts with '/'), or "" when
    // no server is set.
    std::string ServerUrl(const std::string& path) const;

private:
    // The picture at `url` into `out`, or nullptr with lastFailure_ set.
    Seq FetchPicture(const std::string& url, std::shared_ptr<const Picture>& out);
    void Fail(const std::string& why);
    void ShowPicture(const std::shared_ptr<const Picture>& picture);

    PromotionState state_ = PromotionState::Idle;
    std::string lastFailure_;
};

}  // namespace topple

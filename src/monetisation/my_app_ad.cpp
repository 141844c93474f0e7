#include "monetisation/my_app_ad.h"

#include <algorithm>

#include "monetisation/promotion_documents.h"
#include "platform/dialog_turn.h"
#include "platform/engine.h"
#include "platform/links.h"
#include "platform/services/http_service.h"
#include "state/save_data.h"
#include "state/shared_state.h"

namespace topple {

const char* PromotionStateName(PromotionState state) {
    switch (state) {
        case PromotionState::Idle: return "idle";
        case PromotionState::FetchingDocument: return "fetching-document";
        case PromotionState::FetchingPicture: return "fetching-picture";
        case PromotionState::Shown: return "shown";
        case PromotionState::Done: return "done";
    }
    // Reached only by a value outside the enumerators; the switch names all five and has no
    // default.
    return "";
}

MyAppAd::MyAppAd() {
    RegisterHandler("PushMyAppAd", &MyAppAd::PushMyAppAd);
    RegisterHandler("PushCloseBtn", &MyAppAd::PushCloseBtn);
    RegisterHandler("PushMyAppIconAd", &MyAppAd::PushMyAppIconAd, -1);
    RegisterHandler("ShowMyAppIcon", &MyAppAd::StartShowMyAppIcon);
    RegisterSequence("OpenMyAppAd", &MyAppAd::OpenMyAppAd);
    RegisterSequence("ShowMyAppIcon", &MyAppAd::ShowMyAppIcon);
}

void MyAppAd::Start() {
    if (ModalPanel) ModalPanel->SetActive(false);
    for (GameObject* icon : IconRawImg)
        if (icon) icon->SetActive(false);
    // Not before the tutorial is done, and not again in this run of the game
    // once the player has closed or used the panel.
    if (SaveData::TutorialDone(engine().store) && !Shared().MyAppAd.OpenedAdFlag) StartSequence(&MyAppAd::OpenMyAppAd);
}

// Trailing slashes of the base are dropped because `path` brings its own, so the two join with a
// single slash. Callers test for the empty result before sending a request.
std::string MyAppAd::ServerUrl(const std::string& path) const {
    std::string base = engine().settings.promotionBaseUrl;
    if (base.empty()) return "";
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

// Only records the failure; a sequence that calls this must still end itself with co_return.
void MyAppAd::Fail(const std::string& why) {
    lastFailure_ = why;
    state_ = PromotionState::Done;
    engine().debugLog.Write("promotion: nothing shown: " + why);
}

namespace {
// Why a request's answer is not one to use, for the log.
std::string NotArrived(const char* what, const HttpResult& r) {
    // A transport error is named first; without one the status tells the reason, as in "the
    // picture did not arrive: HTTP status 404".
    return std::string(what) + " did not arrive: " +
           (r.error != HttpError::None ? HttpErrorName(r.error) : "HTTP status " + std::to_string(r.status));
}
}  // namespace

// Both parameters are references used across a wait, so the caller must keep the strings and
// pointers alive until the sequence ends. A null `out` afterwards is the caller's sign of failure.
Seq MyAppAd::FetchPicture(const std::string& url, std::shared_ptr<const Picture>& out) {
    out = nullptr;
    // The address comes from the server: only https (or http to this
    // machine, for a test server) is fetched.
    if (!IsSafeLink(url, LinkRule::HttpsOrLoopbackHttp)) {
        Fail("the picture's address is not an https address");
        co_return;
    }
    HttpRequest request = engine().http.GetPicture(url, pictureLimits, pictureDecodeLimits);
    co_await Arrival(request);
    const HttpResult& r = request.result();
    // BadPicture is tested before ok() so that its own message is logged, not that the picture did
    // not arrive.
    if (r.error == HttpError::BadPicture)
        Fail(r.message);
    else if (!r.ok())
        Fail(NotArrived("the picture", r));
    else
        out = r.picture;
}

Seq MyAppAd::OpenMyAppAd() {
    lastFailure_.clear();
    const std::string url =
        ServerUrl(engine().system.IsJapanese() ? "/myAppAd/zorbelAd?lang=ja" : "/myAppAd/zorbelAd");
    if (url.empty()) {
        Fail("no promotion server is set");
        co_return;
    }
    state_ = PromotionState::FetchingDocument;
    engine().debugLog.Write("promotion: document requested");
    HttpRequest request = engine().http.GetText(url, documentLimits);
    co_await Arrival(request);
    const HttpResult& r = request.result();
    if (!r.ok()) {
        Fail(NotArrived("the document", r));
        co_return;
    }
    PanelDocument doc;
    std::string why;
    if (!ReadPanelDocument(r.text(), doc, why)) {
        Fail(why);
        co_return;
    }
    iosUrl = doc.iosUrl;
    androidUrl = doc.androidUrl;
    if (!doc.adKey) {
        state_ = PromotionState::Done;
        engine().debugLog.Write("promotion: switched off by the server");
        co_return;
    }
    // A panel whose tap could not open anything is not shown.
    if (!IsSafeLink(engine().system.PlatformLink(iosUrl, androidUrl), LinkRule::HttpsOrAppStore)) {
        Fail("the store link is not one the game opens");
        co_return;
    }
    state_ = PromotionState::FetchingPicture;
    std::shared_ptr<const Picture> picture;
    co_await FetchPicture(doc.imgUrl, picture);
    if (!picture) co_return;
    // Not over another dialog or a fade: while the title fades in or shows
    // one of its own, the panel waits; when the title fades out, the scene
    // and this sequence end first.
    co_await DialogTurn(engine());
    ShowPicture(picture);
    state_ = PromotionState::Shown;
    engine().debugLog.Write("promotion: shown");
}

void MyAppAd::ShowPicture(const std::shared_ptr<const Picture>& picture) {
    if (!ModalPanel || !RawImg || !RawImg->image) return;
    RawImg->image->picture = picture;
    // Fitted into the box, keeping the picture's shape.
    const float scale = std::min(pictureMaxWidth / static_cast<float>(picture->width),
                                 pictureMaxHeight / static_cast<float>(picture->height));
    const float w = static_cast<float>(picture->width) * scale, h = static_cast<float>(picture->height) * scale;
    RawImg->rectWidth = w;
    RawImg->rectHeight = h;
    if (Frame) {
        Frame->rectWidth = w + 2 * frameBorder;
        Frame->rectHeight = h + 2 * frameBorder;
    }
    // The close button on the frame's top right corner, standing on the
    // picture's top edge: a tap on it never lands on the picture.
    if (CloseBtn) {
        CloseBtn->localPosition.x = w / 2 + frameBorder - 6;
        CloseBtn->localPosition.y = h / 2 + CloseBtn->rectHeight / 2 + kCloseGap;
    }
    ModalPanel->SetActive(true);
}

void MyAppAd::PushMyAppAd() {
    if (state_ != PromotionState::Shown) return;
    engine().system.OpenUrl(engine().system.PlatformLink(iosUrl, androidUrl));
    PushCloseBtn();
}

void MyAppAd::PushCloseBtn() {
    if (ModalPanel) ModalPanel->SetActive(false);
    if (RawImg && RawImg->image) RawImg->image->picture = nullptr;
    state_ = PromotionState::Done;
    // Start reads this flag from the shared state, which keeps the panel away on later visits.
    Shared().MyAppAd.OpenedAdFlag = true;
}

Seq MyAppAd::ShowMyAppIcon() {
    const std::string url = ServerUrl("/myAppAd/zorbelIconAd");
    if (url.empty()) co_return;
    HttpRequest request = engine().http.GetText(url, documentLimits);
    co_await Arrival(request);
    if (!request.result().ok()) co_return;
    IconDocument doc;
    std::string why;
    if (!ReadIconDocument(request.result().text(), doc, why)) {
        engine().debugLog.Write("promotion icons: nothing shown: " + why);
        co_return;
    }
    for (int i = 0; i < 2; ++i) {
        iconIosUrl[i] = doc.iconIosUrl[i];
        iconAndroidUrl[i] = doc.iconAndroidUrl[i];
        iconImgUrl[i] = doc.iconImgUrl[i];
        // With the flag off the links are still stored, but no picture is fetched and no icon
        // appears.
        if (!doc.iconKey) continue;
        std::shared_ptr<const Picture> picture;
        co_await FetchPicture(iconImgUrl[i], picture);
        GameObject* icon = IconRawImg[i];
        // A picture that failed leaves its icon hidden, and the loop goes on to the next one.
        if (picture && icon && icon->image) {
            icon->image->picture = picture;
            icon->SetActive(true);
        }
    }
}

void MyAppAd::PushMyAppIconAd(int key) {
    if (key < 0 || key > 1) return;
    engine().system.OpenUrl(engine().system.PlatformLink(iconIosUrl[key], iconAndroidUrl[key]));
}

}  // namespace topple

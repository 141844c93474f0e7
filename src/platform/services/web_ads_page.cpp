// The browser's side of WebAdBackend: the page's Ad Placement API and its ad
// elements. Web build only; natively there is no such page.
#include "platform/services/web_ads.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
// The numbers the page passes back for WebBreakEvent.
static_assert(static_cast<int>(topple::WebBreakEvent::BeforeReward) == 0);
// The page passes these events as bare numbers, tell(0) to tell(5), so reordering the enum stops
// the build here instead of turning one callback into another.
static_assert(static_cast<int>(topple::WebBreakEvent::BeforeAd) == 1);
static_assert(static_cast<int>(topple::WebBreakEvent::AfterAd) == 2);
static_assert(static_cast<int>(topple::WebBreakEvent::Dismissed) == 3);
static_assert(static_cast<int>(topple::WebBreakEvent::Viewed) == 4);
static_assert(static_cast<int>(topple::WebBreakEvent::Done) == 5);

// Where page events go. It doesn't own the backend: MakePageAdBackend sets it and the page
// object's destructor clears it.
topple::WebAdBackend* g_backend = nullptr;
}  // namespace

// Problems of the host page's ad script are warnings: the game plays on.
// clang-format off
EM_JS(int, topple_ads_available, (), {
    return (typeof window.adBreak === 'function' && typeof window.adConfig === 'function') ? 1 : 0;
});
EM_JS(void, topple_ads_configure, (), {
    try {
        window.adConfig({ preloadAdBreaks: 'on', sound: 'on' });
    } catch (e) {
        console.warn('topple: adConfig failed: ' + e);
    }
});
EM_JS(void, topple_ads_break, (int id, int reward, const char* name), {
    var shows = Module.toppleAdShows || (Module.toppleAdShows = {});
    var ended = false;
    var tell = function (what, status) {
        if (ended) return;
        // Done ends the break on the page's side: later callbacks of this placement are dropped,
        // and a showAdFn still kept for it is forgotten.
        if (what === 5) { ended = true; delete shows[id]; }
        Module.ccall('topple_web_ad_event', null, ['number', 'number', 'string'], [id, what, status || ""]);
    };
    var placement = {
        type: reward ? 'reward' : 'next',
        name: UTF8ToString(name),
        beforeAd: function () { tell(1); },
        afterAd: function () { tell(2); },
        adBreakDone: function (info) {
            tell(5, info && typeof info.breakStatus === 'string' ? info.breakStatus : "");
        }
    };
    if (reward) {
        // The function is stored before the event is told, so a ShowReward made from inside that
        // event already finds it.
        placement.beforeReward = function (showAdFn) { shows[id] = showAdFn; tell(0); };
        placement.adDismissed = function () { tell(3); };
        placement.adViewed = function () { tell(4); };
    }
    try {
        window.adBreak(placement);
    } catch (e) {
        console.warn('topple: adBreak failed: ' + e);
        // An exception counts as a break that ended with status `error`, so the backend isn't left
        // waiting. If adBreakDone had already come, tell drops this one.
        tell(5, 'error');
    }
});
// Takes showAdFn out of the table before calling it, so a second call for the same id finds
// nothing. A missing function takes the same path as a throwing one: Done with `error`.
EM_JS(void, topple_ads_show_reward, (int id), {
    var shows = Module.toppleAdShows || {};
    var show = shows[id];
    delete shows[id];
    try {
        if (typeof show !== 'function') throw new Error('no video kept');
        show();
    } catch (e) {
        console.warn('topple: showAdFn failed: ' + e);
        Module.ccall('topple_web_ad_event', null, ['number', 'number', 'string'], [id, 5, 'error']);
    }
});
EM_JS(void, topple_ads_slot, (int mrec, int shown), {
    var el = document.getElementById(mrec ? 'topple-mrec' : 'topple-banner');
    if (el) el.hidden = !shown;
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE void topple_web_ad_event(int id, int what, const char* status) {
    // The range is checked before the cast, so a number outside 0 to 5 doesn't become an enum
    // value without a name.
    if (!g_backend || what < 0 || what > 5) return;
    g_backend->OnBreakEvent(id, static_cast<topple::WebBreakEvent>(what), status ? status : "");
}

namespace topple {

namespace {
class BrowserAdPage final : public WebAdPage {
public:
    // The backend owns this page, so destroying the backend ends here, and callbacks the browser
    // still makes afterwards find a null pointer and are dropped.
    ~BrowserAdPage() override { g_backend = nullptr; }
    void Configure() override { topple_ads_configure(); }
    void RequestBreak(int id, WebBreakType type, const std::string& name) override {
        topple_ads_break(id, type == WebBreakType::Reward ? 1 : 0, name.c_str());
    }
    void ShowReward(int id) override { topple_ads_show_reward(id); }
    void SetSlotShown(WebAdSlot slot, bool shown) override {
        topple_ads_slot(slot == WebAdSlot::Mrec ? 1 : 0, shown ? 1 : 0);
    }
};
}  // namespace

std::unique_ptr<WebAdBackend> MakePageAdBackend() {
    // Events carry a break id but no backend, so one backend can exist at a time; a second call
    // returns nullptr until the first is destroyed.
    if (g_backend || !topple_ads_available()) return nullptr;
    auto backend = std::make_unique<WebAdBackend>(std::make_unique<BrowserAdPage>());
    g_backend = backend.get();
    return backend;
}

}  // namespace topple

#else

namespace topple {
std::unique_ptr<WebAdBackend> MakePageAdBackend() { return nullptr; }
}  // namespace topple

#endif

// The boundary to the ad-mediation SDK: the commands the game gives it and
// the events it reports. A backend reports with Report(), from whatever
// thread the SDK calls back on; the engine hands the events to the game at
// the frame's service point (see engine.h), on the main thread, in the
// order they were reported. Game code talks to the engine's AdService, never
// to a backend.
#pragma once

#include <string>

#include "platform/services/report_queue.h"

namespace topple {

enum class AdEventKind {
    Initialised,    // the SDK is ready to load ads (no ad unit)
    Loaded,         // an ad of the unit is ready to show
    LoadFailed,     // errorCode says why
    Displayed,      // a full-screen ad or a banner came on screen
    DisplayFailed,  // errorCode says why
    Hidden,         // a full-screen ad was closed
    Clicked,
    Rewarded,       // a rewarded video earned its reward
    RevenuePaid,    // the ad shown earned `revenue`
};

const char* AdEventName(AdEventKind kind);

// The full-screen ad that covers the game, if any. While one does, the
// front end holds the game: the application pause notification when it
// comes, no game frames, the resume notification once it goes.
enum class AdCover { None, Interstitial, Rewarded };

struct AdEvent {
    AdEventKind kind = AdEventKind::Initialised;
    std::string adUnitId;
    int errorCode = 0;         // LoadFailed, DisplayFailed
    std::string rewardLabel;   // Rewarded
    int rewardAmount = 0;      // Rewarded
    double revenue = 0;        // RevenuePaid, in US dollars
};

class AdBackend {
public:
    virtual ~AdBackend() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    // Reports Initialised when done.
    virtual void Initialise() = 0;

    // Banners and medium rectangles stay on screen while shown.
    virtual void CreateBanner(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void CreateMrec(const std::string& adUnitId) = 0;
    virtual void ShowMrec(const std::string& adUnitId) = 0;
    virtual void HideMrec(const std::string& adUnitId) = 0;

    // Full-screen ads: Load reports Loaded or LoadFailed; Show reports
    // Displayed then Hidden, or DisplayFailed. IsReady is the SDK's own
    // answer at the moment of asking; the engine asks it only at the
    // frame's service point.
    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    virtual void LoadRewarded(const std::string& adUnitId) = 0;
    virtual bool IsRewardedReady(const std::string& adUnitId) = 0;
    virtual void ShowRewarded(const std::string& adUnitId) = 0;

    // What covers the game now; asked by the front end on the main thread.
    virtual AdCover cover() const { return AdCover::None; }

protected:
    // Safe from any thread, at any time, even inside one of the commands.
    void Report(AdEvent event) { reports_.Push(std::move(event)); }

private:
    friend class AdService;
    ReportQueue<AdEvent> reports_;
};

// No SDK: nothing initialises, nothing ever loads, every command is quiet.
class NullAdBackend final : public AdBackend {
public:
    void SetSdkKey(const std::string&) override {}
    void Initialise() override {}
    void CreateBanner(const std::string&) override {}
    void ShowBanner(const std::string&) override {}
    void HideBanner(const std::string&) override {}
    void CreateMrec(const std::string&) override {}
    void ShowMrec(const std::string&) override {}
    void HideMrec(const std::string&) override {}
    void LoadInterstitial(const std::string&) override {}
    bool IsInterstitialReady(const std::string&) override { return false; }
    void ShowInterstitial(const std::string&) override {}
    void LoadRewarded(const std::string&) override {}
    bool IsRewardedReady(const std::string&) override { return false; }
    void ShowRewarded(const std::string&) override {}
};

}  // namespace topple

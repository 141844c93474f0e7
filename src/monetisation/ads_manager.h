// The advertising facade: the one process-wide object through which every
// screen asks for ads. This first form serves no advertisement yet; it
// records what was asked, in order, so that the screens' requests can be
// checked. The ad-mediation SDK is wired in behind these same calls.
#pragma once

#include <string>
#include <vector>

namespace topple {

class AdsManager {
public:
    static AdsManager& Instance();

    void ShowBanner() { requests.push_back("ShowBanner"); }
    void HideBanner() { requests.push_back("HideBanner"); }
    void ShowRectangle() { requests.push_back("ShowRectangle"); }
    void HideRectangle() { requests.push_back("HideRectangle"); }

    // Every request since the last Clear, by method name.
    std::vector<std::string> requests;
    int Count(const std::string& request) const;
    void Clear() { requests.clear(); }
};

}  // namespace topple

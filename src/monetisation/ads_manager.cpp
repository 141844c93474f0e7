#include "monetisation/ads_manager.h"

#include <algorithm>

namespace topple {

AdsManager& AdsManager::Instance() {
    static AdsManager instance;
    return instance;
}

int AdsManager::Count(const std::string& request) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), request));
}

}  // namespace topple

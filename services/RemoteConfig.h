#pragma once
// RemoteConfig: the values one configuration reply carries, read from its JSON body by the
// game's rules: each unit id is the JSON string as sent with double quotes turned to spaces and
// blanks trimmed, "" when its text form is 5 characters or fewer or it is not a string; the
// version text only when the "message" array mentions "web_link" at all.

#include <optional>
#include <string>
#include <string_view>

struct RemoteConfig {
    std::string admob_banner;  // saved as "BanneradUnitId"
    std::string admob_inter;   // saved as "InterstitialadUnitId"
    std::string admob_inter1;  // saved as "InterstitialadUnitId2"
    std::string admob_reward;  // saved as "rewardBasedVideoUnitId"
    std::string admob_appid;   // saved as "appId"
    std::string web_link;      // saved as "Update_avilable"
};

// The values of a reply body; nothing when it is not a JSON object with a non-empty "message"
// array whose element 0 is an object.
std::optional<RemoteConfig> readRemoteConfig(std::string_view body);

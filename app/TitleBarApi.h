#pragma once
// Window titles shortened to what the screen has room for.
#include <string>
#include <string_view>

namespace brivel {

class TitleBarApi {
public:
    TitleBarApi() = delete;

    // Titles of 18 UTF-16 units or more (11 or more on a small screen) become their first 13
    // (6) units, " ... " and their last 3. A screen is small when its known diagonal is under
    // 5 inches (where the platform reports diagonals) or its scale is above 400%. Reads the
    // current view's display, so call it on a UI thread.
    static std::string UserFriendlyTitle(std::string_view title);
};

}  // namespace brivel

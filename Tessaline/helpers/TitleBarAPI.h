#pragma once
// A window title made from a page title and the package's name, shortened for the screen:
// on a small or very dense screen the package's name alone.
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {
class DisplayInformation;
}

namespace Tessaline::Classes {

class TitleBarAPI {
public:
    TitleBarAPI() = delete;

    // On a UI thread. The display is the one of the view this is first called on, for good.
    static std::string UserFriendlyTitle(std::string_view title);

private:
    static const std::shared_ptr<platform::ui::DisplayInformation>& displayInformation();
};

}  // namespace Tessaline::Classes

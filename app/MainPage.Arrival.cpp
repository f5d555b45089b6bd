// The main page's arrival: what every display of the page in its frame does with the
// navigation parameter, and the hooks it makes until the next departure.
#include "app/MainPage.h"

namespace brivel {

void MainPage::OnNavigatedTo(platform::ui::NavigationEventArgs& e) { Page::OnNavigatedTo(e); }

}  // namespace brivel

#pragma once
// A headless test of the views: the main view is on the platform's main dispatcher, whose
// window the test thread is on.
#include <memory>

#include "platform/headless/HeadlessViews.h"
#include "platform/ui/views/CoreApplication.h"
#include "tests/support/HeadlessTest.h"

namespace brivel::testing {

class ViewsTest : public HeadlessTest {
protected:
    static platform::ui::ViewPtr MainView() { return platform::ui::CoreApplication::MainView(); }
};

}  // namespace brivel::testing

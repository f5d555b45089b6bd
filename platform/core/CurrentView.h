#pragma once
// The view of the calling thread as the layers under the element tree know it: by a key, one per
// open view and alive while the view is. The element tree's views (ui::CoreApplicationView) are
// the keys; its view registry says which one is current. Services under the element tree that keep
// one object per view keep it under this key (core::PerView).
#include <memory>

namespace platform::core {

class ViewKey {
public:
    virtual ~ViewKey() = default;
};

// Answers which open view the calling thread belongs to.
class ViewRegistry {
public:
    virtual ~ViewRegistry() = default;
    virtual std::shared_ptr<ViewKey> CurrentView() = 0;
};

// The open view of the calling thread; null on a thread of no view (a pool thread) and while no
// registry is installed.
std::shared_ptr<ViewKey> CurrentViewKey();

void InstallViewRegistry(std::shared_ptr<ViewRegistry> registry) noexcept;
void UninstallViewRegistry(const std::shared_ptr<ViewRegistry>& expected) noexcept;

}  // namespace platform::core

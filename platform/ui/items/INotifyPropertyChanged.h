#pragma once
// Change notification for plain objects (list entries, bookmarks): what bindings follow when
// their source is not a dependency object.
#include <string>
#include <utility>

#include "platform/core/Event.h"

namespace platform::ui {

struct PropertyChangedEventArgs {
    // Empty: every property may have changed.
    std::string PropertyName;
};

class INotifyPropertyChanged {
public:
    virtual ~INotifyPropertyChanged() = default;

    core::Event<INotifyPropertyChanged&, const PropertyChangedEventArgs&> PropertyChanged;

protected:
    INotifyPropertyChanged() = default;
    INotifyPropertyChanged(const INotifyPropertyChanged&) = delete;
    INotifyPropertyChanged& operator=(const INotifyPropertyChanged&) = delete;

    // A handler's failure is reported and the other handlers still run.
    void RaisePropertyChanged(std::string propertyName) {
        PropertyChanged.RaiseGuarded("PropertyChanged", *this, PropertyChangedEventArgs{std::move(propertyName)});
    }
};

}  // namespace platform::ui

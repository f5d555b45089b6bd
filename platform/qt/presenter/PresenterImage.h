#pragma once
// Loads the pictures that images show.
#include <QImage>
#include <QObject>

#include <functional>
#include <string>

#include "platform/core/Uri.h"

namespace platform::qt::presenter {

// Loads the picture at `uri` and calls `done` on the GUI thread, unless `context` is gone by
// then: the picture, or a null one with the reason. Package (ms-appx) and data (ms-appdata)
// addresses are read through the storage layer, which keeps them inside their folders; http and
// https through the net layer, at most MaxImageBytes. Any other address (file: among them) fails.
void LoadImage(const core::Uri& uri, QObject* context, std::function<void(const QImage&, const std::string&)> done);

inline constexpr std::size_t MaxImageBytes = 4u << 20;

}  // namespace platform::qt::presenter

#pragma once
// The one object each page's web channel carries: the shim forwards every call of an exposed
// object and the page's own load milestones through it.
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>

namespace platform::qt::detail {

class QtWebBridge final : public QObject {
    Q_OBJECT
public:
    using Call = std::function<void(const QString& object, const QString& method, const QVariantList& arguments)>;
    using Milestone = std::function<void(const QString& what)>;
    QtWebBridge(Call call, Milestone milestone, QObject* parent)
        : QObject(parent), call_(std::move(call)), milestone_(std::move(milestone)) {}

    Q_INVOKABLE void invoke(const QString& object, const QString& method, const QVariantList& arguments) {
        if (call_) call_(object, method, arguments);
    }
    Q_INVOKABLE void milestone(const QString& what) {
        if (milestone_) milestone_(what);
    }

private:
    Call call_;
    Milestone milestone_;
};

}  // namespace platform::qt::detail

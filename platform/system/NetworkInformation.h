#pragma once
// The network as the program sees it: the profile that connects to the internet, how far it
// reaches and what it costs, and a notice when any of that changes.
#include <memory>

#include "platform/core/Event.h"

namespace platform::system {

enum class NetworkConnectivityLevel { None, LocalAccess, ConstrainedInternetAccess, InternetAccess };

enum class NetworkCostType { Unknown, Unrestricted, Fixed, Variable };

class ConnectionCost {
public:
    explicit ConnectionCost(system::NetworkCostType type) noexcept : type_(type) {}
    system::NetworkCostType NetworkCostType() const noexcept { return type_; }

private:
    system::NetworkCostType type_;
};

// The state of a connection when the profile was taken; a later change gives a new profile.
class ConnectionProfile {
public:
    ConnectionProfile(NetworkConnectivityLevel level, system::NetworkCostType cost) noexcept
        : level_(level), cost_(cost) {}

    NetworkConnectivityLevel GetNetworkConnectivityLevel() const noexcept { return level_; }
    ConnectionCost GetConnectionCost() const noexcept { return ConnectionCost(cost_); }

private:
    NetworkConnectivityLevel level_;
    system::NetworkCostType cost_;
};

class NetworkBackend {
public:
    virtual ~NetworkBackend() = default;
    virtual std::shared_ptr<const ConnectionProfile> GetInternetConnectionProfile() = 0;
};

void InstallNetworkBackend(std::shared_ptr<NetworkBackend> backend) noexcept;
void UninstallNetworkBackend(const std::shared_ptr<NetworkBackend>& expected) noexcept;

class NetworkInformation {
public:
    NetworkInformation() = delete;

    // Null when no connection reaches the internet. Throws HResultError(E_IllegalMethodCall)
    // when no backend is installed.
    static std::shared_ptr<const ConnectionProfile> GetInternetConnectionProfile();

    // Raised by the backend, on a thread other than a UI thread, when a connection comes, goes
    // or changes its level or cost.
    static constinit inline core::Event<> NetworkStatusChanged;
};

}  // namespace platform::system

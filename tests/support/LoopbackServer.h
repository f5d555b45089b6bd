#pragma once
// An httplib server on an ephemeral loopback port for tests; nothing leaves the machine.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "platform/core/Uri.h"

namespace brivel::testing {

// Served from its own thread once started; routes are added before Start.
class LoopbackServer {
public:
    LoopbackServer() : server_(std::make_unique<httplib::Server>()), scheme_("http") {}
    // An https server with the certificate and key in these PEM files.
    LoopbackServer(const std::filesystem::path& certificate, const std::filesystem::path& key)
        : server_(std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str())), scheme_("https") {
        if (!server_->is_valid()) throw std::runtime_error("the TLS server did not take its certificate");
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }

    httplib::Server& Routes() { return *server_; }

    void Start() {
        port_ = server_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("no loopback port to listen on");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    platform::core::Uri At(std::string_view path) const {
        return platform::core::Uri(scheme_ + "://127.0.0.1:" + std::to_string(port_) + std::string(path));
    }

    // For a handler that answers late: holds it until the server goes away.
    void Hold() {
        std::unique_lock lock(mutex_);
        arrived_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, std::chrono::seconds(30), [&] { return released_; });
    }
    bool WaitForHeldRequest() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_; });
    }

private:
    std::unique_ptr<httplib::Server> server_;
    std::string scheme_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool arrived_ = false;
    bool released_ = false;
};

}  // namespace brivel::testing

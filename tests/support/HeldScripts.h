#pragma once
// Web views whose page scripts wait for the test while it holds them, so that a test can act
// while the window awaits a page. Otherwise the installed engine answers. Installed as the web
// engine factory, it makes the engines of the web views created from then on.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Async.h"
#include "platform/web/WebEngine.h"

namespace brivel::testing {

class HeldScripts final : public platform::web::WebEngineFactory {
public:
    explicit HeldScripts(std::shared_ptr<platform::web::WebEngineFactory> inner) : inner_(std::move(inner)) {}

    std::unique_ptr<platform::web::WebEngine> CreateEngine(platform::web::WebView& view) override {
        return std::make_unique<Engine>(*this, inner_->CreateEngine(view));
    }

    bool holding = false;
    // Answers every held script with `answer`, in the order they were asked.
    void Release(const std::string& answer) {
        holding = false;
        auto held = std::move(held_);
        for (const auto& source : held) source.SetResult(answer);
    }
    std::size_t Held() const { return held_.size(); }

private:
    class Engine final : public platform::web::WebEngine {
    public:
        Engine(HeldScripts& owner, std::unique_ptr<platform::web::WebEngine> inner) : owner_(owner), inner_(std::move(inner)) {}
        void Navigate(const platform::core::Uri& uri) override { inner_->Navigate(uri); }
        void NavigateReplacing(const platform::core::Uri& uri) override { inner_->NavigateReplacing(uri); }
        void NavigateToString(const std::string& html) override { inner_->NavigateToString(html); }
        bool CanGoBack() const override { return inner_->CanGoBack(); }
        bool CanGoForward() const override { return inner_->CanGoForward(); }
        void GoBack() override { inner_->GoBack(); }
        void GoForward() override { inner_->GoForward(); }
        void Refresh() override { inner_->Refresh(); }
        void Stop() override { inner_->Stop(); }
        std::optional<platform::core::Uri> Source() const override { return inner_->Source(); }
        std::string DocumentTitle() const override { return inner_->DocumentTitle(); }
        platform::core::IAsyncOperation<std::string> InvokeScriptAsync(const std::string& functionName,
                                                           const std::vector<std::string>& arguments) override {
            if (!owner_.holding) return inner_->InvokeScriptAsync(functionName, arguments);
            platform::core::AsyncSource<std::string> source;
            owner_.held_.push_back(source);
            return source.Operation();
        }
        void AddWebAllowedObject(const std::string& name, std::shared_ptr<platform::web::IWebAllowedObject> object) override {
            inner_->AddWebAllowedObject(name, std::move(object));
        }

    private:
        HeldScripts& owner_;
        std::unique_ptr<platform::web::WebEngine> inner_;
    };

    std::shared_ptr<platform::web::WebEngineFactory> inner_;
    std::vector<platform::core::AsyncSource<std::string>> held_;
};

}  // namespace brivel::testing

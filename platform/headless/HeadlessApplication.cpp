/*
 * Plays the part of the system for an application that runs on a HeadlessPlatform. One Backend
 * object serves as application backend and as jump list backend; Install registers it and the
 * destructor takes it out again. The application reaches its state through the overridden methods
 * and the owner through HeadlessApplication, with the mutex guarding what both sides touch. The
 * first activation is stored until FirstActivation asks for it, while later ones are passed to
 * app::Application::Activate.
 */
#include "platform/headless/HeadlessApplication.h"

#include <mutex>
#include <stdexcept>

#include "platform/app/Application.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Errors.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/Uri.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/system/Launcher.h"

namespace platform::headless {

using core::AsyncSource;
using core::IAsyncAction;

namespace {

std::shared_ptr<app::IActivatedEventArgs> ActivationOf(const std::vector<std::string>& arguments) {
    return app::ParseCommandLine(arguments).Activation;
}

// Runs `answer` on the pool and settles the returned operation with its value or its exception, so
// a throw in `answer` reaches whoever awaits and not the caller here.
template <class T, class Answer>
core::IAsyncOperation<T> AnswerFromPool(Answer answer) {
    AsyncSource<T> source;
    core::ThreadPool::RunAsync([source, answer = std::move(answer)] {
        try {
            if constexpr (std::is_void_v<T>) {
                answer();
                source.SetResult();
            } else {
                source.SetResult(answer());
            }
        } catch (...) {
            source.SetFailure(std::current_exception());
        }
    });
    return source.Operation();
}

}  // namespace

// Has to be held by shared_ptr for shared_from_this to work. Load and Save capture that pointer,
// so the backend outlives the HeadlessApplication while their work is still queued.
struct HeadlessApplication::Backend final : app::ApplicationBackend,
                                            storage::JumpListBackend,
                                            std::enable_shared_from_this<Backend> {
    // Weak, so the backend does not keep the platform alive; Run checks it.
    std::weak_ptr<HeadlessPlatform> platform;
    mutable std::mutex mutex;
    std::shared_ptr<app::IActivatedEventArgs> first;
    // Stays true once set, unlike `stopLoop`, which Run clears before it loops.
    bool exitRequested = false;
    bool stopLoop = false;  // Exit during the current Run
    bool jumpListSupported = true;
    storage::JumpListContent jumpList;
    // One entry for each Save that went through; SetJumpList adds none.
    std::vector<storage::JumpListContent> saves;

    // app::ApplicationBackend

    std::shared_ptr<app::IActivatedEventArgs> FirstActivation() override {
        std::lock_guard lock(mutex);
        return first;
    }

    bool Run() override {
        const auto loop = platform.lock();
        if (!loop) return true;  // no loop is left: the application cannot go on
        {
            std::lock_guard lock(mutex);
            stopLoop = false;
        }
        // Called without the lock: work in the loop may call Exit, which takes the same mutex and
        // would wait for ever.
        loop->RunUntilIdle();
        std::lock_guard lock(mutex);
        // False means that the loop ran out of work without a call to Exit.
        return stopLoop;
    }

    void Exit() override {
        std::lock_guard lock(mutex);
        exitRequested = true;
        stopLoop = true;
    }

    // storage::JumpListBackend

    bool IsSupported() override {
        std::lock_guard lock(mutex);
        return jumpListSupported;
    }

    // Takes and gives back the lock itself, so callers must not hold the mutex, which is not
    // recursive. Load and Save call it inside the pool work, so the error arrives through the
    // operation.
    void RequireSupport() const {
        std::lock_guard lock(mutex);
        if (!jumpListSupported) throw core::HResultError(core::E_NotImpl, "this device has no jump list");
    }

    core::IAsyncOperation<storage::JumpListContent> Load() override {
        return AnswerFromPool<storage::JumpListContent>([self = shared_from_this()] {
            self->RequireSupport();
            std::lock_guard lock(self->mutex);
            return self->jumpList;
        });
    }

    IAsyncAction Save(storage::JumpListContent content) override {
        return AnswerFromPool<void>([self = shared_from_this(), content = std::move(content)] {
            self->RequireSupport();
            std::lock_guard lock(self->mutex);
            self->jumpList = content;
            self->saves.push_back(content);
        });
    }
};

std::shared_ptr<HeadlessApplication> HeadlessApplication::Install() {
    auto platform = std::dynamic_pointer_cast<HeadlessPlatform>(core::BackendPointer());
    // Checked before anything is registered, so a failed Install leaves the backends as they were.
    if (!platform) throw std::logic_error("HeadlessApplication: install a HeadlessPlatform first");
    std::shared_ptr<HeadlessApplication> application(new HeadlessApplication());
    application->backend_ = std::make_shared<Backend>();
    application->backend_->platform = platform;
    app::InstallApplicationBackend(application->backend_);
    storage::InstallJumpListBackend(application->backend_);
    return application;
}

HeadlessApplication::~HeadlessApplication() {
    // The application hears of its end while both backends are still installed.
    if (auto running = app::Application::Current()) running->NotifyEnded();
    storage::UninstallJumpListBackend(backend_);
    app::UninstallApplicationBackend(backend_);
}

void HeadlessApplication::SetCommandLine(std::vector<std::string> arguments) {
    SetFirstActivation(ActivationOf(arguments));
}

void HeadlessApplication::SetFirstActivation(std::shared_ptr<app::IActivatedEventArgs> activation) {
    std::lock_guard lock(backend_->mutex);
    backend_->first = std::move(activation);
}

bool HeadlessApplication::ExitRequested() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->exitRequested;
}

IAsyncAction HeadlessApplication::StartAgain(std::vector<std::string> arguments) {
    auto activation = ActivationOf(arguments);
    // Arguments that give no activation leave the application alone.
    if (!activation) return core::MakeCompletedAction();
    return app::Application::Activate(std::move(activation));
}

IAsyncAction HeadlessApplication::Activate(std::shared_ptr<app::IActivatedEventArgs> activation) {
    return app::Application::Activate(std::move(activation));
}

// `button` counts from 0; without it the toast's own launch text is used, or an empty one. A
// foreground button activates the application, a background one does nothing, and a protocol one
// opens its address.
IAsyncAction HeadlessApplication::ClickToast(const ShownToast& toast, std::optional<std::size_t> button) {
    std::string arguments = toast.View.Launch.value_or("");
    if (button) {
        if (*button >= toast.View.Buttons.size()) throw std::logic_error("HeadlessApplication: the toast has no such button");
        const auto& clicked = toast.View.Buttons[*button];
        arguments = clicked.Arguments;
        switch (clicked.ActivationType) {
        case system::ToastActivationType::Foreground:
            break;
        case system::ToastActivationType::Background:
            // The program has no background task to receive it.
            return core::MakeCompletedAction();
        case system::ToastActivationType::Protocol:
            // The launch is not awaited, so the action returned below is complete even while it
            // runs; text that is no absolute address launches nothing.
            if (auto uri = core::Uri::TryCreate(arguments)) (void)system::Launcher::LaunchUriAsync(*uri);
            return core::MakeCompletedAction();
        }
    }
    return app::Application::Activate(std::make_shared<app::ToastNotificationActivatedEventArgs>(std::move(arguments)));
}

IAsyncAction HeadlessApplication::Suspend() {
    const auto running = app::Application::Current();
    if (!running) throw core::HResultError(core::E_IllegalMethodCall, "HeadlessApplication: no application runs");
    return running->NotifySuspending();
}

void HeadlessApplication::SetJumpListSupported(bool supported) {
    std::lock_guard lock(backend_->mutex);
    backend_->jumpListSupported = supported;
}

// Replaces the list without asking for support, unlike Save.
void HeadlessApplication::SetJumpList(storage::JumpListContent content) {
    std::lock_guard lock(backend_->mutex);
    backend_->jumpList = std::move(content);
}

storage::JumpListContent HeadlessApplication::CurrentJumpList() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->jumpList;
}

// Returns a copy made under the lock, oldest save first.
std::vector<storage::JumpListContent> HeadlessApplication::JumpListSaves() const {
    std::lock_guard lock(backend_->mutex);
    return backend_->saves;
}

}  // namespace platform::headless

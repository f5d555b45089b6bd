#pragma once
// The application's jump list: the entries a desktop offers in the menu of the program's
// launcher icon, and which system group (recent or frequent files) it adds to them.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Async.h"

namespace platform::storage {

enum class JumpListSystemGroupKind { None = 0, Frequent = 1, Recent = 2 };

enum class JumpListItemKind { Arguments = 0, Separator = 1 };

struct JumpListItem {
    JumpListItemKind Kind = JumpListItemKind::Arguments;
    // What the program is launched with from the entry.
    std::string Arguments;
    std::string DisplayName;
    std::string Description;
    std::string GroupName;

    static JumpListItem CreateWithArguments(std::string arguments, std::string displayName);
    static JumpListItem CreateSeparator();
    friend bool operator==(const JumpListItem&, const JumpListItem&) = default;
};

// What a jump list holds; what a backend loads and saves.
struct JumpListContent {
    JumpListSystemGroupKind SystemGroupKind = JumpListSystemGroupKind::Recent;
    std::vector<JumpListItem> Items;
    friend bool operator==(const JumpListContent&, const JumpListContent&) = default;
};

class JumpListBackend {
public:
    virtual ~JumpListBackend() = default;
    virtual bool IsSupported() = 0;
    virtual core::IAsyncOperation<JumpListContent> Load() = 0;
    virtual core::IAsyncAction Save(JumpListContent content) = 0;
};

// Process-wide; a null backend uninstalls.
void InstallJumpListBackend(std::shared_ptr<JumpListBackend> backend) noexcept;
void UninstallJumpListBackend(const std::shared_ptr<JumpListBackend>& expected) noexcept;

class JumpList {
public:
    explicit JumpList(JumpListContent content = {}) : content_(std::move(content)) {}

    // False without a backend.
    static bool IsSupported();
    // The list as last saved. Fails with HResultError(E_IllegalMethodCall) without a backend.
    static core::IAsyncOperation<std::shared_ptr<JumpList>> LoadCurrentAsync();

    JumpListSystemGroupKind SystemGroupKind() const noexcept { return content_.SystemGroupKind; }
    void SystemGroupKind(JumpListSystemGroupKind kind) noexcept { content_.SystemGroupKind = kind; }
    std::vector<JumpListItem>& Items() noexcept { return content_.Items; }
    const std::vector<JumpListItem>& Items() const noexcept { return content_.Items; }

    // Makes the list as it stands now the application's. Fails as LoadCurrentAsync does.
    core::IAsyncAction SaveAsync() const;

private:
    JumpListContent content_;
};

}  // namespace platform::storage

/*
 * Keeps one user agent for the process and a default behind it, both as immutable shared strings.
 * A set stores the cleaned text and raises the change event if the effective agent differs.
 * Readers copy a pointer under valueMutex; sets run one at a time under setMutex, which is taken
 * before valueMutex where both are held.
 */
#include "platform/web/UrlMonikerSession.h"

#include <memory>
#include <mutex>
#include <optional>

#include "platform/core/Text.h"

namespace platform::web {

namespace {

constexpr std::string_view InitialDefaultAgent =
    "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 Safari/537.36";

// Values are swapped whole under valueMutex, which is never held across a raise, so readers
// never wait on a set that is busy raising Changed.
struct Session {
    mutable std::mutex valueMutex;
    // Null until the first set and again after Reset; the default is in force then.
    std::shared_ptr<const std::string> agent;
    std::shared_ptr<const std::string> defaultAgent = std::make_shared<const std::string>(InitialDefaultAgent);

    // Held across store and raise so raises come in the order of the stores; recursive so a
    // handler may set again.
    std::recursive_mutex setMutex;
    std::optional<core::HResult> nextFailure;

    core::Event<const std::string&> changed;
};

Session& TheSession() {
    static Session session;
    return session;
}

// The returned pointer keeps its string alive after the lock is released, even if a set replaces
// it meanwhile.
std::shared_ptr<const std::string> EffectiveAgent(const Session& session) {
    std::lock_guard lock(session.valueMutex);
    return session.agent ? session.agent : session.defaultAgent;
}

void Store(std::shared_ptr<const std::string>& field, std::shared_ptr<const std::string> value, Session& session) {
    std::lock_guard lock(session.valueMutex);
    // The old string ends up in the parameter, so it is released after the lock.
    field.swap(value);
}

}  // namespace

core::HResult UrlMkSetSessionOption(std::uint32_t option, std::string_view value) {
    if (option != URLMON_OPTION_USERAGENT) return core::E_InvalidArg;
    Session& session = TheSession();
    std::lock_guard lock(session.setMutex);
    // Checked before the empty value, so a set with an empty agent also uses up the pending
    // failure; an unknown option does not.
    if (session.nextFailure) {
        const core::HResult code = *session.nextFailure;
        session.nextFailure.reset();
        return code;
    }
    if (value.empty()) return core::E_InvalidArg;

    auto next = std::make_shared<const std::string>(core::SanitizeUtf8(value));
    // Must be compared before the store. A first set equal to the default is stored but raises
    // nothing.
    const bool changed = *EffectiveAgent(session) != *next;
    Store(session.agent, next, session);
    // Passes the local string, which stays valid when a handler sets another agent during the
    // raise.
    if (changed) session.changed.RaiseGuarded("UrlMonikerSession.Changed", *next);
    return core::S_Ok;
}

core::HResult UrlMkGetSessionOption(std::uint32_t option, std::string& value) {
    if (option != URLMON_OPTION_USERAGENT) return core::E_InvalidArg;
    value = *EffectiveAgent(TheSession());
    return core::S_Ok;
}

core::Event<const std::string&>& UrlMonikerSession::Changed() { return TheSession().changed; }

// Raises no event, and shows in reads only while no agent has been set.
void UrlMonikerSession::SetDefaultUserAgent(std::string agent) {
    Session& session = TheSession();
    Store(session.defaultAgent, std::make_shared<const std::string>(std::move(agent)), session);
}

std::string UrlMonikerSession::DefaultUserAgent() {
    const Session& session = TheSession();
    std::lock_guard lock(session.valueMutex);
    return *session.defaultAgent;
}

void UrlMonikerSession::FailNextSet(core::HResult code) {
    Session& session = TheSession();
    std::lock_guard lock(session.setMutex);
    session.nextFailure = code;
}

void UrlMonikerSession::Reset() {
    Session& session = TheSession();
    std::lock_guard lock(session.setMutex);
    session.nextFailure.reset();
    Store(session.agent, nullptr, session);
    Store(session.defaultAgent, std::make_shared<const std::string>(InitialDefaultAgent), session);
}

}  // namespace platform::web

#pragma once
// Drives the desktop automation in-process, as a test program's stand-in for standard input:
// each command runs to its answer, which is read from the event log.
#include <QApplication>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/EventLog.h"
#include "platform/qt/core/QtAutomationInternal.h"
#include "tests/support/QtTestSupport.h"

namespace brivel::testing {

class AutomationDriver {
public:
    AutomationDriver() {
        platform::core::EventLog::Enable(
            [this](std::string_view line) { lines.push_back(nlohmann::json::parse(line)); });
    }
    ~AutomationDriver() { platform::core::EventLog::Disable(); }
    AutomationDriver(const AutomationDriver&) = delete;
    AutomationDriver& operator=(const AutomationDriver&) = delete;

    // The answer to one command: "done", or the automation-error's text.
    std::string Do(const nlohmann::json& command) {
        bool finished = false;
        const std::size_t from = lines.size();
        platform::qt::HandleAutomationCommand(command.dump(), [&] { finished = true; });
        if (!PumpUntil([&] { return finished; })) return "no answer in time";
        QApplication::processEvents();
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (lines[i].value("event", "") == "done") return "done";
            if (lines[i].value("event", "") == "automation-error") return lines[i].value("text", "");
        }
        return "no answer";
    }

    // Every line the program logged, in order.
    std::vector<nlohmann::json> lines;
};

}  // namespace brivel::testing

/*
 * Turns the model's UTF-8 text into Qt strings.
 */
#include <QKeyEvent>

#include "platform/qt/presenter/PresenterSupport.h"

namespace platform::qt::presenter {

QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Qt reads a single & as a mnemonic mark: "A&B" becomes "A&&B" and shows as "A&B".
QString ToQLiteral(const std::string& text) { return ToQ(text).replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace platform::qt::presenter

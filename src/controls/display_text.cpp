/*
 * Decodes UTF-8 program text into a QString and gives every line break the single "\n" form Qt
 * displays.
 */
#include "controls/display_text.h"

namespace verda {

QString ToDisplayText(std::string_view text) {
    QString result = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Pairs go first: replacing lone "\r" first would turn each "\r\n" into two line breaks.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

} // namespace verda

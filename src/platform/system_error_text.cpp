/*
 * Turns a system error number or a system cause into French or English words, taken from the
 * reasons systemReasonOf gives.
 */
#include "platform/system_error_text.h"

#include <cstring>

namespace zephrune {

namespace {
namespace system_error_text {

QString wordsOf(const SystemReason& reason, Language language) {
    return QString::fromUtf8(language == Language::French ? reason.fr : reason.en);
}

} // namespace system_error_text
} // namespace

QString systemErrorText(Language language, int errorNumber) {
    if (const SystemReason* reason = systemReasonOf(errorNumber)) {
        return system_error_text::wordsOf(*reason, language);
    }
    // A number without a known reason still gets text: "system error %1 (%2)", the number, then
    // strerror's words read in the local encoding.
    const bool french = language == Language::French;
    return (french ? QStringLiteral("erreur système %1 (%2)")
                   : QStringLiteral("system error %1 (%2)"))
        .arg(errorNumber)
        .arg(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

QString systemCauseText(Language language, SystemCause cause) {
    const SystemReason* reason = systemReasonOf(cause);
    // A cause without a known reason gives an empty string, not a fallback.
    return reason != nullptr ? system_error_text::wordsOf(*reason, language) : QString();
}

} // namespace zephrune

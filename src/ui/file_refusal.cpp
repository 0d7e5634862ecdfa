#include "ui/file_refusal.h"

#include "ui/text_pair.h"

namespace zephrune {

namespace {

constexpr TextPair kNotRegular = {
    "« %1 » n'est pas un fichier ordinaire mais un périphérique, un tube ou une prise : il n'est "
    "pas lu.",
    "\"%1\" is not a plain file but a device, a pipe or a socket: it is not read."};

constexpr TextPair kTooLarge = {
    "« %1 » est plus grand que ne peut l'être un fichier de ce genre : il n'est pas lu.",
    "\"%1\" is larger than a file of its kind can be: it is not read."};

} // namespace

bool isFileRefusal(ErrorCode error) {
    return error == ErrorCode::FileNotRegular || error == ErrorCode::FileTooLarge;
}

QString fileRefusalText(Language language, ErrorCode error, const QString& path) {
    switch (error) {
    case ErrorCode::FileNotRegular:
        return kNotRegular.in(language).arg(path);
    case ErrorCode::FileTooLarge:
        return kTooLarge.in(language).arg(path);
    default:
        return {};
    }
}

} // namespace zephrune

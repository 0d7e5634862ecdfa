#pragma once

#include "engine/language.h"

#include <QString>

namespace zephrune {

// One user-visible text in French and in English, both UTF-8. Every window keeps its texts in
// constant tables of these pairs and picks the language of the moment with `in`.
struct TextPair {
    const char* fr;
    const char* en;

    QString in(Language language) const {
        return QString::fromUtf8(language == Language::French ? fr : en);
    }
};

// `fr` or `en`, both UTF-8, as the language of the moment asks: a text of a table whose rows
// hold their two languages apart from a `TextPair`.
inline QString pickText(Language language, const char* fr, const char* en) {
    return TextPair{fr, en}.in(language);
}

} // namespace zephrune

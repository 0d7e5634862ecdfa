#pragma once

#include <QString>

#include <ostream>

// A QString in a failed expectation, printed as its text.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

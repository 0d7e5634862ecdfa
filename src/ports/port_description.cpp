/*
 * Formats text for the port description panel and the constants listing. positionText turns
 * degrees into degrees, minutes and tenths with a hemisphere letter, and portDescriptionLines
 * builds fixed-label lines in French or English. wrapDescriptionLines folds those lines to a
 * column width, indenting continuation lines under the text after " : ". listingValueText prints a
 * float using its shortest digits that read back exactly. constantsListingLines applies it to Zo
 * and to each constituent's amplitude and phase, and the report and clipboard functions pass those
 * lines on.
 */
#include "ports/port_description.h"

#include "engine/constituents.h"
#include "engine/numeric.h"
#include "platform/clipboard_service.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zephrune {

namespace {
namespace port_description {

bool french(Language language) {
    return language == Language::French;
}

// The shortest "%.*e" form that reads back as `value`: 1 to 9 significant digits (9 always
// suffice for a finite single).
std::string shortestScientific(float value) {
    char buffer[32];
    // Tries 1 to 8 significant digits; if none reads back exactly, the fallback below uses 9.
    for (int digits = 1; digits < 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, static_cast<double>(value));
        // For example, 0.1f printed as "%.0e" gives "1e-01", and strtof reads that back as 0.1f,
        // so one digit is enough.
        if (std::strtof(buffer, nullptr) == value) {
            return buffer;
        }
    }
    std::snprintf(buffer, sizeof buffer, "%.8e", static_cast<double>(value));
    return buffer;
}

} // namespace port_description
} // namespace

QString positionText(float degrees, PositionAxis axis) {
    const bool latitude = axis == PositionAxis::Latitude;
    // Zero and positive values give N for latitude and W for longitude; negative values give S and
    // E.
    const QChar hemisphere =
        degrees >= 0.0f ? QChar(latitude ? u'N' : u'W') : QChar(latitude ? u'S' : u'E');
    const float a = std::fabs(degrees);
    // This test also fails for NaN, because every comparison with NaN is false.
    if (!(a <= 360.0f)) {
        return QStringLiteral("--"); // not a number or off the earth: nothing to convert
    }
    int wholeDegrees = static_cast<int>(a);
    // Single arithmetic, as the value is stored.
    const float minutesTenths = (a - static_cast<float>(wholeDegrees)) * 600.0f;
    // The fraction of a degree is rounded to whole tenths of a minute. For example, 47.5 gives 47
    // and 0.5 × 600 = 300, shown as 30,0.
    int tenths = static_cast<int>(roundHalfEven(static_cast<double>(minutesTenths)));
    // Carries into the next degree when rounding reaches 60 minutes. For example, 12.99995 gives
    // about 599.97, which rounds to 600 and is shown as 13° 00,0'.
    if (tenths >= 600) {
        tenths = 0;
        ++wholeDegrees;
    }
    // Pads tenths to three digits, so 5 becomes "005" and is shown as "00,5".
    const QString t = QString::number(tenths).rightJustified(3, u'0');
    const QString minutes = t.left(2) + u',' + t.mid(2, 1);
    // Latitude gets a leading blank and two digits, longitude three digits, so both fields have
    // the same width: " 47" and "003".
    const QString degreesText =
        latitude ? QStringLiteral(" ") + QString::number(wholeDegrees).rightJustified(2, u'0')
                 : QString::number(wholeDegrees).rightJustified(3, u'0');
    // For example, latitude 47.5 gives " 47° 30,0' N" and longitude -3.25 gives "003° 15,0' E".
    return degreesText + QStringLiteral("° ") + minutes + QStringLiteral("' ") + hemisphere;
}

QString databaseDisplayName(PortDatabaseId database, Language language) {
    switch (database) {
    case PortDatabaseId::BuiltIn:
        return QStringLiteral("Zephrune");
    case PortDatabaseId::Wxtide32:
        return QStringLiteral("Wxtide32");
    case PortDatabaseId::Own:
        return port_description::french(language) ? QStringLiteral("Base de donnée personnelle")
                                                  : QStringLiteral("Owner's data base");
    case PortDatabaseId::Fourth:
        return QStringLiteral("Oremill");
    case PortDatabaseId::Unknown:
        break;
    }
    // Unknown gives an empty name, which leaves out the source field.
    return QString();
}

// Only the codes -1 to 4 have a text; any other number gives an empty string.
QString reliabilityText(int reliability, Language language) {
    switch (reliability) {
    case -1:
        return port_description::french(language) ? QStringLiteral("N.C.") : QStringLiteral("N.A.");
    case 0:
        return QStringLiteral("+++");
    case 1:
        return QStringLiteral("++");
    case 2:
        return QStringLiteral("+");
    case 3:
        return QStringLiteral("-");
    case 4:
        return QStringLiteral("FES 2004");
    default:
        return QString();
    }
}

QStringList portDescriptionLines(const PortListEntry& port, const QString& zoneText,
                                 Language language) {
    const bool fr = port_description::french(language);
    const QString name = QString::fromStdString(port.name).trimmed();
    const QString database = databaseDisplayName(port.database, language);
    // One blank, then the display name left-aligned in 26 characters.
    const QString sourceField =
        database.isEmpty() ? QString() : QStringLiteral(" ") + database.leftJustified(26, u' ');
    const QString reliability = reliabilityText(port.reliability, language);

    QStringList lines;
    lines << (fr ? QStringLiteral("PORT SELECTIONNE : ")
                 : QStringLiteral("STATION SELECTED    : ")) +
                 name;
    lines << (fr ? QStringLiteral("FUSEAU HORAIRE   : ") : QStringLiteral("TIMEZONE         : ")) +
                 zoneText;
    lines << QStringLiteral("LATITUDE         : ") +
                 positionText(port.latitude, PositionAxis::Latitude);
    lines << QStringLiteral("LONGITUDE        : ") +
                 positionText(port.longitude, PositionAxis::Longitude);
    // A main port gets a flag line; any other port names its reference port instead.
    if (port.kind == PortRecordKind::Main) {
        lines << (fr ? QStringLiteral("PORT PRINCIPAL") : QStringLiteral("MAIN STATION"));
    } else {
        lines << (fr ? QStringLiteral("RATTACHE A       : ")
                     : QStringLiteral("SUBORDINATED TO  : ")) +
                     QString::fromStdString(port.referenceName).trimmed();
    }
    lines << (fr ? QStringLiteral("SOURCE           :") + sourceField +
                       QStringLiteral("    FIABILITE : ") + reliability
                 : QStringLiteral("PROVENANCE       :") + sourceField +
                       QStringLiteral("  RELIABILITY : ") + reliability);
    return lines;
}

QStringList wrapDescriptionLines(const QStringList& lines, int columns) {
    // Widths below 8 are raised to 8.
    columns = std::max(columns, 8);
    QStringList fitted;
    for (const QString& line : lines) {
        if (line.size() <= columns) {
            fitted << line;
            continue;
        }
        // Continuation lines start under the text after " : ". For "LATITUDE         : " the
        // separator is at 16, so the indent is 19.
        const qsizetype separator = line.indexOf(QStringLiteral(" : "));
        qsizetype indent = separator < 0 ? 0 : separator + 3;
        // An indent wider than half the width is dropped. With 30 columns, 19 exceeds 15, so
        // continuation lines start at column 0.
        if (indent > columns / 2) {
            indent = 0;
        }
        const QString margin(indent, u' ');
        QString rest = line;
        bool first = true;
        // Every pass takes at least one character, so the loop ends.
        while (!rest.isEmpty()) {
            // The indent is at most half of at least 8 columns, so the room is always 4 or more.
            const qsizetype room = first ? columns : columns - indent;
            if (rest.size() <= room) {
                fitted << (first ? rest : margin + rest);
                break;
            }
            // Break at the last blank within the room, but never inside the label.
            qsizetype cut = rest.lastIndexOf(u' ', room);
            // When there is no blank past the label, or none at all, the line is cut hard at the
            // room.
            if (cut <= (first ? indent : 0)) {
                cut = room;
            }
            fitted << (first ? QString() : margin) + rest.left(cut).trimmed();
            // Trimming drops the blank at the cut, so the next piece starts with text.
            rest = rest.mid(cut).trimmed();
            first = false;
        }
    }
    return fitted;
}

QString noPortDescriptionText(Language language) {
    return port_description::french(language)
               ? QStringLiteral("\n\n            PAS DE PORT SELECTIONNE")
               : QStringLiteral("\n\n                NO STATION SELECTED");
}

QString listingValueText(float value) {
    // Minus zero compares equal to zero, so it also prints "0".
    if (value == 0.0f) {
        return QStringLiteral("0");
    }
    if (!std::isfinite(value)) {
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf"));
    }
    // Digits and exponent of the shortest form: "d.ddde+XX".
    const std::string sci = port_description::shortestScientific(value);
    // The sign is handled separately, so the digit loop starts after it.
    const bool negative = sci.front() == '-';
    const std::size_t ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i) {
        if (sci[i] != '.') {
            digits += sci[i];
        }
    }
    const int exponent = std::atoi(sci.c_str() + ePos + 1);
    QString text = negative ? QStringLiteral("-") : QString();
    const QString d = QString::fromStdString(digits);
    // Large and tiny exponents use a two-digit E form. For example, 12345678 gives "1.2345678E+07"
    // and 0.000001 gives "1E-06".
    if (exponent < -5 || exponent >= 7) {
        text += d.left(1);
        if (d.size() > 1) {
            text += u'.' + d.mid(1);
        }
        text += exponent < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
        text += QString::number(std::abs(exponent)).rightJustified(2, u'0');
        return text;
    }
    if (exponent < 0) {
        // No zero before the point: .5, .0001
        text += u'.' + QString(-exponent - 1, u'0') + d;
        return text;
    }
    // For example, 1500 is "1.5e+03", so d is "15" with 4 integer digits and pads to "1500". 12.5
    // has d "125" and 2 integer digits, giving "12.5".
    const int integerDigits = exponent + 1;
    if (d.size() <= integerDigits) {
        text += d + QString(integerDigits - d.size(), u'0');
    } else {
        text += d.left(integerDigits) + u'.' + d.mid(integerDigits);
    }
    return text;
}

QStringList constantsListingLines(const ConstituentSet& constituents) {
    QStringList lines;
    // One line for Zo, then two lines for each constituent.
    lines.reserve(1 + 2 * kConstituentCount);
    lines << QStringLiteral("Zo       : ") + listingValueText(constituents.z0);
    for (int i = 0; i < kConstituentCount; ++i) {
        const QString name =
            QString::fromLatin1(ConstituentDefinitions[static_cast<std::size_t>(i)].name.data(),
                                ConstituentDefinitions[static_cast<std::size_t>(i)].name.size());
        const ConstituentPair& pair = constituents.pairs[static_cast<std::size_t>(i)];
        // The phase of SSa is labelled in capitals.
        const QString phaseName = name == QLatin1String("SSa") ? QStringLiteral("SSA") : name;
        // Labels are padded to 9 characters, so amplitude "AM2" becomes "AM2      : ".
        lines << (QStringLiteral("A") + name).leftJustified(9, u' ') + QStringLiteral(": ") +
                     listingValueText(pair.amplitude);
        lines << (QStringLiteral("G") + phaseName).leftJustified(9, u' ') + QStringLiteral(": ") +
                     listingValueText(pair.phase);
    }
    return lines;
}

RichReport constantsListingReport(const ConstituentSet& constituents) {
    RichReport report;
    report.fontName = QStringLiteral("Courier New");
    // The lines are joined with newlines, a final newline is added, and the text is set at size
    // 8.25 in the report's fixed-width font.
    report.add(constantsListingLines(constituents).join(u'\n') + u'\n', 8.25);
    return report;
}

void CopyConstituentsToClipboard(const ConstituentSet& constituents, ClipboardService& clipboard) {
    publishReport(clipboard, constantsListingReport(constituents));
}

} // namespace zephrune
